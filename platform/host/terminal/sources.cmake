# The terminal front end: the text page on the terminal's screen, the terminal's keys as the
# PC's scan codes, and the terminal given back intact on every way out.
list(APPEND HOST_SOURCES
  terminal/code_page.cpp
  terminal/cursor_style.cpp
  terminal/dos_hooks.cpp
  terminal/front_end.cpp
  terminal/key_decoder.cpp
  terminal/key_event.cpp
  terminal/key_feed.cpp
  terminal/key_prefix.cpp
  terminal/key_sequences.cpp
  terminal/scan_code_encoder.cpp
  terminal/screen_renderer.cpp
  terminal/screen_snapshot.cpp
  terminal/size_notice.cpp
  terminal/terminal_modes.cpp
  terminal/terminal_profile.cpp
  terminal/terminal_restore.cpp)
list(APPEND HOST_DEPS dos)
