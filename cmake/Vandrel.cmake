# Shared helpers for the rooms' CMakeLists.

set(VANDREL_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)

# Warnings as errors for our own code only (not in the fuzz tree, whose compiler is clang).
function(vandrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference
    # g++ 12 reports false positives of these inside the standard library's string code at -O3.
    -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
  if(VANDREL_FUZZ)
    target_compile_options(${target} PRIVATE -Wno-unknown-warning-option)
  elseif(VANDREL_WEB)
    # clang (emscripten) knows not the g++ names above.
    target_compile_options(${target} PRIVATE -Wno-unknown-warning-option -Wno-unused-private-field
      -Wno-ambiguous-reversed-operator -Wno-unused-lambda-capture -Werror)
  else()
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Tests and benchmarks are never shipped: they keep plain libc calls (see the hardening below).
function(vandrel_unshipped target)
  target_compile_options(${target} PRIVATE -U_FORTIFY_SOURCE)
endfunction()

# vandrel_library(NAME SOURCES ... DEPS ...)
function(vandrel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  vandrel_warnings(${name})
endfunction()

# vandrel_test(NAME SOURCES ... DEPS ... [LABELS ...])
# Unit tests carry the label "unit"; end-to-end tests "e2e". Both run in the sanitizer tree too,
# against its own sanitized binaries (the window's tests are not built there).
function(vandrel_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  vandrel_warnings(${name})
  vandrel_unshipped(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}" TIMEOUT ${A_TIMEOUT}
    ENVIRONMENT "VANDREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VANDREL_ASSETS=${VANDREL_ASSETS_DIR};VANDREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# vandrel_benchmark(NAME SOURCES ... DEPS ...): built in the Release tree, run by `make bench`.
function(vandrel_benchmark name)
  if(NOT VANDREL_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  vandrel_warnings(${name})
  vandrel_unshipped(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# vandrel_fuzz(NAME SOURCES ... DEPS ... CORPUS DIR): a fuzz target, LLVMFuzzerTestOneInput in
# SOURCES, seeds in DIR. The fuzz tree (VANDREL_FUZZ, clang) links it with libFuzzer for
# `make fuzz`; the other trees link it with a replayer and run it over DIR as a unit test, so an
# input that once crashed it, kept in DIR, stays fixed.
function(vandrel_fuzz name)
  cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(VANDREL_FUZZ)
    add_executable(${name} ${A_SOURCES})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY VANDREL_FUZZ_TARGETS ${name})
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${name}.corpus "${A_CORPUS}\n")
  else()
    add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/testkit/FuzzReplay.cpp)
    add_test(NAME ${name} COMMAND ${name} ${A_CORPUS})
    set_tests_properties(${name} PROPERTIES LABELS "unit;fuzz" TIMEOUT 600
      ENVIRONMENT "VANDREL_BIN_DIR=${CMAKE_BINARY_DIR}/bin;VANDREL_ASSETS=${VANDREL_ASSETS_DIR};VANDREL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  vandrel_warnings(${name})
  vandrel_unshipped(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# The hardening Debian builds its own packages with (dpkg-buildflags): fortified libc calls, the
# stack protector, and relocations made read-only at start. The sanitizer and fuzz trees have their own checks.
option(VANDREL_HARDEN "Build with Debian's hardening flags" ON)
if(VANDREL_HARDEN AND NOT VANDREL_SANITIZE AND NOT VANDREL_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# cpp-httplib, found once: the game server and the tests' loopback servers use it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
# vandrel_test_again(NAME SUFFIX VAR=VALUE...): the test NAME once more as NAME_SUFFIX, with more
# environment (its game servers on PostgreSQL, say). Nothing where NAME is not a test of this tree.
function(vandrel_test_again name suffix)
  if(NOT TEST ${name})
    return()
  endif()
  get_test_property(${name} LABELS labels)
  get_test_property(${name} TIMEOUT timeout)
  get_test_property(${name} ENVIRONMENT environment)
  add_test(NAME ${name}_${suffix} COMMAND ${name})
  set_tests_properties(${name}_${suffix} PROPERTIES LABELS "${labels};postgres" TIMEOUT ${timeout}
    ENVIRONMENT "${environment};${ARGN}")
endfunction()
