# The text screen toolkit.
list(APPEND TRACKER_SOURCES ${CMAKE_CURRENT_LIST_DIR}/toolkit.cpp)
