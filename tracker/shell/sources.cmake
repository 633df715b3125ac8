# Start-up, command line, main loop and global keys, new song, the exit path.
list(APPEND TRACKER_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/buffers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/global_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/new_song.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_exit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quell_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/song_type_prompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/title_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/track_toggle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tracker_state.cpp
  ${CMAKE_CURRENT_LIST_DIR}/user_tick.cpp)
