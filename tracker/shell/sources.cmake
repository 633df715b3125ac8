list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_song.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracker_state.cpp)
