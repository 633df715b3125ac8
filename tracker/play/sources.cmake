# Play control and the live display box.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/play_control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/live_display.cpp)
