# The screen sources of the tracker library.
list(APPEND TRACKER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp)
