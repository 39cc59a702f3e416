# What every window test and window benchmark drives the program with: its window or one of its screens
# loaded as the program loads them, the search for items by name, the gestures, the stored history and
# the files a student picks. Included by the tests and the benchmarks; defines the library once.
include(${CMAKE_CURRENT_LIST_DIR}/../TestSupport.cmake)
if(NOT TARGET noravi_window_test_support)
    set(dir ${CMAKE_CURRENT_LIST_DIR})
    add_library(noravi_window_test_support STATIC
        ${dir}/ProgramSetup.h ${dir}/ProgramSetup.cpp
        ${dir}/ProgramWindow.h ${dir}/ProgramWindow.cpp
        ${dir}/ScreenWindow.h ${dir}/ScreenWindow.cpp
        ${dir}/ItemSearch.h ${dir}/ItemSearch.cpp
        ${dir}/Gestures.h ${dir}/Gestures.cpp
        ${dir}/StoredHistory.h ${dir}/StoredHistory.cpp
        ${dir}/TestFiles.h ${dir}/TestFiles.cpp)
    target_include_directories(noravi_window_test_support PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(noravi_window_test_support PUBLIC noravi_ui noravi_test_support Qt6::Quick Qt6::Test)
endif()
