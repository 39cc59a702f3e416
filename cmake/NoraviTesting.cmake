# The environment every test program runs in: the offscreen platform, a cache folder of this build tree
# (Qt keeps compiled QML there under the test's name, and another tree's entries for the same resource
# paths must never be loaded), and under -DNORAVI_SANITIZE=ON the sanitizers' options, so that ctest in a
# sanitizer tree needs nothing from the caller.
set(NORAVI_TEST_ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;QT_LOGGING_RULES=qt.qpa.*=false;NORAVI_SOURCE_DIR=${PROJECT_SOURCE_DIR};XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-cache")
set(NORAVI_SANITIZER_ENVIRONMENT)
if(NORAVI_SANITIZE)
    set(sanitizers ${PROJECT_SOURCE_DIR}/cmake/sanitizers)
    set(NORAVI_ASAN_OPTIONS
        "suppressions=${sanitizers}/asan.supp:detect_stack_use_after_return=0:strict_string_checks=1")
    set(NORAVI_SANITIZER_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${sanitizers}/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=suppressions=${sanitizers}/ubsan.supp:print_stacktrace=1:halt_on_error=1")
    list(APPEND NORAVI_TEST_ENVIRONMENT "ASAN_OPTIONS=${NORAVI_ASAN_OPTIONS}" ${NORAVI_SANITIZER_ENVIRONMENT})
endif()

# Under the sanitizers, records whole stacks at every allocation for these tests (about four times
# slower), so that suppressions can name a leak that happens inside Qt, whose libraries have no frame
# pointers for the fast unwinder to follow.
function(noravi_test_full_leak_stacks)
    if(NOT NORAVI_SANITIZE)
        return()
    endif()
    foreach(test ${ARGN})
        get_test_property(${test} ENVIRONMENT environment)
        list(FILTER environment EXCLUDE REGEX "^ASAN_OPTIONS=")
        list(APPEND environment "ASAN_OPTIONS=${NORAVI_ASAN_OPTIONS}:fast_unwind_on_malloc=0")
        set_tests_properties(${test} PROPERTIES ENVIRONMENT "${environment}")
    endforeach()
endfunction()

# noravi_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test program, run by CTest on the offscreen platform.
function(noravi_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${NORAVI_TEST_ENVIRONMENT}" TIMEOUT 300)
endfunction()

# noravi_add_desktop_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test program run on the xcb platform under an X server and a window manager of its own, for
# what depends on the keyboard focus as a desktop gives it: which window is active, which item has the
# focus, keys and clicks sent through the X server. Every other test stays offscreen.
function(noravi_add_desktop_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/desktop/run-on-desktop $<TARGET_FILE:${name}>)
    set(environment ${NORAVI_TEST_ENVIRONMENT})
    list(FILTER environment EXCLUDE REGEX "^QT_QPA_PLATFORM=")
    list(APPEND environment "QT_QPA_PLATFORM=xcb")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
endfunction()
