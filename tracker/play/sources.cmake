# The play sources of the tracker library.
list(APPEND TRACKER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_control.cpp)
