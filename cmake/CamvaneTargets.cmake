# Helpers that keep the folders' CMakeLists short and alike.

# camvane_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT VAR=value ...])
# A GoogleTest binary whose cases ctest runs one by one (and so in parallel),
# each with the given environment (GUI tests: QT_QPA_PLATFORM=offscreen).
function(camvane_add_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main camvane_warnings)
  # One label and one variable each: GoogleTest's discovery flattens lists.
  set(_properties LABELS "${A_LABELS}")
  if(A_ENVIRONMENT)
    list(APPEND _properties ENVIRONMENT "${A_ENVIRONMENT}")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${_properties})
endfunction()

# camvane_add_sandbox_gtest(<name> SOURCES ... [LIBS ...] [CAMERA_NETNS n] [TIMEOUT s])
# A GoogleTest binary that talks to simulated cameras: every case runs on its
# own inside a fresh private network sandbox with the camera simulator. The
# cases are listed from the binary itself (inside a sandbox too), so a case
# that is added or renamed is run under its own name without editing this list.
function(camvane_add_sandbox_gtest name)
  cmake_parse_arguments(A "" "CAMERA_NETNS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(A_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "camvane_add_sandbox_gtest(${name}): unknown arguments ${A_UNPARSED_ARGUMENTS}")
  endif()
  find_package(GTest REQUIRED)
  if(NOT A_CAMERA_NETNS)
    set(A_CAMERA_NETNS 1)
  endif()
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 120)
  endif()
  # The guard environment is compiled in (not taken from the support library),
  # so that the linker can never drop it.
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/SandboxEnvironment.cpp)
  target_link_libraries(${name} PRIVATE ${A_LIBS} camvane_test_support GTest::gtest GTest::gmock GTest::gtest_main camvane_warnings)
  # GoogleTest's discovery runs the binary, and then each case, through the
  # target's emulator: here the sandbox launcher.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CAMVANE_PYTHON};${CAMVANE_SANDBOX};--camera-netns;${A_CAMERA_NETNS};--sim;--")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${name}."
    PROPERTIES LABELS sandbox TIMEOUT ${A_TIMEOUT})
endfunction()

# camvane_add_fuzzer(<name> SOURCES ... [LIBS ...])
# A libFuzzer target, built only with CAMVANE_FUZZ; scripts/fuzz.sh runs every
# executable in build/fuzz for a bounded time, seeded from tests/fuzz/corpus/<name>.
function(camvane_add_fuzzer name)
  if(NOT CAMVANE_FUZZ)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_LIBS} camvane_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CAMVANE_PYTHON ${Python3_EXECUTABLE})
set(CAMVANE_SANDBOX ${CMAKE_SOURCE_DIR}/tests/sandbox/netsandbox.py)
