# Fixtures shared by the test programs and the benchmarks: a scripted loopback HTTP server and raw
# exchanges with it. Included by whoever needs them; defines noravi_test_support once.
if(NOT TARGET noravi_test_support)
    add_library(noravi_test_support STATIC
        ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpServer.h ${CMAKE_CURRENT_LIST_DIR}/LoopbackHttpServer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/RawHttpExchange.h ${CMAKE_CURRENT_LIST_DIR}/RawHttpExchange.cpp)
    target_include_directories(noravi_test_support PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(noravi_test_support PUBLIC noravi_http_server Qt6::Core Qt6::Network Qt6::Test)
endif()
