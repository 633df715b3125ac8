# Help, menu, confirmations and the DOS shell.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/dialog_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_viewer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/confirmations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dos_shell.cpp)

# File dialogs: load, save, change directory, the song name.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/file_directory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_load.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_messages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_save.cpp
  ${CMAKE_CURRENT_LIST_DIR}/song_name.cpp)
