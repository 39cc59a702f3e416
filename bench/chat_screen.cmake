# The chat screen in the real window: opening a conversation of 500 messages, scrolling through it, and
# the frames of a long reply being revealed.
add_executable(bench_chat_screen
    ${CMAKE_CURRENT_LIST_DIR}/chat_screen/ChatScreenBench.cpp
    ${CMAKE_CURRENT_LIST_DIR}/chat_screen/StoredConversation.h
    ${CMAKE_CURRENT_LIST_DIR}/chat_screen/StoredConversation.cpp
    ${CMAKE_CURRENT_LIST_DIR}/render/LongReply.h
    ${CMAKE_CURRENT_LIST_DIR}/render/LongReply.cpp)
target_include_directories(bench_chat_screen PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/chat_screen
    ${CMAKE_CURRENT_LIST_DIR}/render)
target_link_libraries(bench_chat_screen PRIVATE benchmark::benchmark noravi_ui Qt6::Quick
    Qt6::QuickControls2 Qt6::Test)
