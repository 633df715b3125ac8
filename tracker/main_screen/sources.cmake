# The areas of the main screen.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/main_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/panels.cpp)
