# Shared helpers for the rooms' CMakeLists.

set(VANDREL_ASSETS_DIR ${CMAKE_SOURCE_DIR}/assets)

# Warnings as errors for our own code only.
function(vandrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Werror
    # g++ 12 reports false positives of these inside the standard library's string code at -O3.
    -Wno-restrict -Wno-stringop-overflow -Wno-array-bounds)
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
# Unit tests carry the label "unit" and also run in the sanitizer tree.
function(vandrel_test name)
  cmake_parse_arguments(A "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT A_LABELS)
    set(A_LABELS unit)
  endif()
  # The sanitizer tree runs unit tests only; it leaves the others out of its build.
  set(skip OFF)
  if(VANDREL_SANITIZE AND NOT "unit" IN_LIST A_LABELS)
    set(skip ON)
  endif()
  if(skip)
    add_executable(${name} EXCLUDE_FROM_ALL ${A_SOURCES})
  else()
    add_executable(${name} ${A_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  vandrel_warnings(${name})
  vandrel_unshipped(${name})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(skip)
    return()
  endif()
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

# The hardening Debian builds its own packages with (dpkg-buildflags): fortified libc calls, the
# stack protector, and relocations made read-only at start. The sanitizer tree has its own checks.
option(VANDREL_HARDEN "Build with Debian's hardening flags" ON)
if(VANDREL_HARDEN AND NOT VANDREL_SANITIZE)
  add_compile_options(-fstack-protector-strong $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

# cpp-httplib, found once: the game server and the tests' loopback servers use it.
find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
