# The dialogs sources of the tracker library.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dialog_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/confirmations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_shell.cpp)
