# Writes a binary's manual page from its --help and --version: cmake -P ManPage.cmake with
# HELP2MAN, PROGRAM, SECTION, NAME (one line for the page's NAME section), INCLUDE (extra sections),
# HELP_OPTION and OUTPUT (.1.gz).
execute_process(
  COMMAND ${HELP2MAN} --no-info --no-discard-stderr "--section=${SECTION}" "--name=${NAME}" "--include=${INCLUDE}"
          "--help-option=${HELP_OPTION}" ${PROGRAM}
  COMMAND gzip -9n
  OUTPUT_FILE ${OUTPUT}.tmp
  RESULT_VARIABLE results
  ERROR_VARIABLE errors)
foreach(result ${results})
  if(NOT result EQUAL 0)
    file(REMOVE ${OUTPUT}.tmp)
    message(FATAL_ERROR "manual page of ${PROGRAM}: ${errors}")
  endif()
endforeach()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
