# The chat screen in the real window: opening a conversation of 500 messages, scrolling through it, and
# the frames of a long reply being revealed.
include(${PROJECT_SOURCE_DIR}/tests/support/window/WindowTestSupport.cmake)
add_executable(bench_chat_screen
    ${CMAKE_CURRENT_LIST_DIR}/chat_screen/ChatScreenBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chat_screen/StoredConversation.h
    ${CMAKE_CURRENT_LIST_DIR}/chat_screen/StoredConversation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render/LongReply.h
    ${CMAKE_CURRENT_LIST_DIR}/render/LongReply.cpp)
target_include_directories(bench_chat_screen PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/chat_screen
    ${CMAKE_CURRENT_LIST_DIR}/render)
target_link_libraries(bench_chat_screen PRIVATE benchmark::benchmark noravi_window_test_support
    noravi_bench_shared Qt6::QuickControls2)

# A reply of many thousand lines: opening it, the longest stretch of the window's thread, peak memory and
# the PDF export.
add_executable(bench_long_reply ${CMAKE_CURRENT_LIST_DIR}/chat_screen/LongReplyBench.cpp)
target_include_directories(bench_long_reply PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_long_reply PRIVATE noravi_window_test_support noravi_bench_shared Qt6::QuickControls2)
