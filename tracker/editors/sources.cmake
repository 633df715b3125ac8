# The pattern editor, and the keys that end every editor.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/exit_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern_editing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_sound.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pattern_editor.cpp)

# The instrument editor, the detailed instrument editor and the order editor.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/instrument_editor_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrument_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrument_details.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instrument_details_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_editor_commands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/order_editor.cpp)
