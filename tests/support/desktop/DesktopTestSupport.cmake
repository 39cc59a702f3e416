# Keys and clicks sent through the X server to the program's window, for the tests that run under
# run-on-desktop. Defines the library once.
include(${CMAKE_CURRENT_LIST_DIR}/../window/WindowTestSupport.cmake)
if(NOT TARGET noravi_desktop_test_support)
    add_library(noravi_desktop_test_support STATIC
        ${CMAKE_CURRENT_LIST_DIR}/DesktopInput.h ${CMAKE_CURRENT_LIST_DIR}/DesktopInput.cpp)
    target_link_libraries(noravi_desktop_test_support PUBLIC noravi_window_test_support)
endif()
