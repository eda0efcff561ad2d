# Helpers that keep the folders' CMakeLists short and alike.
#
# A test binary given the keyword TSAN also runs in the ThreadSanitizer build:
# it gets the ctest label "tsan" and the target tsan_tests builds it. Adding a
# binary to that run is this one keyword.
add_custom_target(tsan_tests)

# In the ThreadSanitizer build, `target` carries the one race model
# (tests/tool/support/QtRaceSuppressions.cpp: what Qt hands over between
# threads, and the suppressions): every TSAN test binary is judged by the same
# model. It is compiled once; the binary exports the functions of it that the
# X11 plugin, loaded at run time, must call instead of Qt's and libxcb's own.
if(CAMVANE_TSAN)
  find_package(Qt5 5.15 REQUIRED COMPONENTS Core)
  add_library(camvane_tsan_model OBJECT ${CMAKE_SOURCE_DIR}/tests/tool/support/QtRaceSuppressions.cpp)
  target_link_libraries(camvane_tsan_model PRIVATE Qt5::Core Qt5::CorePrivate camvane_warnings)
  # Binaries without Qt carry it too: it may need nothing of Qt at link time.
  target_compile_definitions(camvane_tsan_model PRIVATE QT_NO_VERSION_TAGGING)
endif()
function(camvane_tsan_suppressions target)
  if(CAMVANE_TSAN)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:camvane_tsan_model>)
    target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
    target_link_options(${target} PRIVATE
      -Wl,--export-dynamic-symbol=_ZN24QAbstractEventDispatcher17filterNativeEventERK10QByteArrayPvPl
      -Wl,--export-dynamic-symbol=xcb_wait_for_event
      -Wl,--export-dynamic-symbol=xcb_poll_for_queued_event)
  endif()
endfunction()

# When `tsan` is true: tsan_tests builds the binary, and its cases get the
# label "tsan" besides `labels`. The cases are only known once listed from the
# binary, so a script that ctest reads after the listing sets the labels
# (gtest_discover_tests would flatten a list of labels to its first entry).
function(_camvane_tsan_test name tsan labels)
  if(NOT tsan)
    return()
  endif()
  add_dependencies(tsan_tests ${name})
  camvane_tsan_suppressions(${name})
  list(APPEND labels tsan)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${script}
    "foreach(t IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${labels}\")\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# camvane_add_gtest(<name> SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT VAR=value ...] [TSAN])
# A GoogleTest binary whose cases ctest runs one by one (and so in parallel),
# each with the given environment (GUI tests: QT_QPA_PLATFORM=offscreen).
function(camvane_add_gtest name)
  cmake_parse_arguments(A "TSAN" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock camvane_gtest_main camvane_warnings)
  # One label and one variable each: GoogleTest's discovery flattens lists.
  set(_properties LABELS "${A_LABELS}")
  if(A_ENVIRONMENT)
    list(APPEND _properties ENVIRONMENT "${A_ENVIRONMENT}")
  endif()
  include(GoogleTest)
  # Listing the cases starts the binary, which on a busy machine under the
  # sanitizers takes longer than GoogleTest's 5 s default.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${_properties})
  _camvane_tsan_test(${name} "${A_TSAN}" "${A_LABELS}")
endfunction()

# camvane_add_sandbox_gtest(<name> SOURCES ... [LIBS ...] [CAMERA_NETNS n] [TIMEOUT s] [TSAN])
# A GoogleTest binary that talks to simulated cameras: every case runs on its
# own inside a fresh private network sandbox with the camera simulator. The
# cases are listed from the binary itself (inside a sandbox too), so a case
# that is added or renamed is run under its own name without editing this list.
function(camvane_add_sandbox_gtest name)
  cmake_parse_arguments(A "TSAN" "CAMERA_NETNS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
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
  target_link_libraries(${name} PRIVATE ${A_LIBS} camvane_test_support GTest::gtest GTest::gmock camvane_gtest_main camvane_warnings)
  # GoogleTest's discovery runs the binary, and then each case, through the
  # target's emulator: here the sandbox launcher.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CAMVANE_PYTHON};${CAMVANE_SANDBOX};--camera-netns;${A_CAMERA_NETNS};--sim;--")
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_PREFIX "${name}."
    PROPERTIES LABELS sandbox TIMEOUT ${A_TIMEOUT})
  _camvane_tsan_test(${name} "${A_TSAN}" sandbox)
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

# camvane_export_only(<shared library> <version script>)
# The library shows exactly what the script lists: symbols of the static cores
# it is made of, and standard-library templates they instantiate, stay inside.
# (No --exclude-libs: it would hide, against the script, the callbacks that the
# SDK must hand the shared gSOAP runtime from its static binding.)
function(camvane_export_only target script)
  target_link_options(${target} PRIVATE -Wl,--version-script=${script})
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${script}
                        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
