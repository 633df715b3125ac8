# The window front end (SDL2): the text page in a window of its own with the PC's font (the
# Linux console fonts, read through zlib), the keyboard's physical keys as the PC's.
find_package(ZLIB REQUIRED)
list(APPEND HOST_SOURCES
  window/dos_hooks.cpp
  window/front_end.cpp
  window/page_painter.cpp
  window/pc_font.cpp
  window/png_file.cpp
  window/window_keyboard.cpp)
list(APPEND HOST_DEPS PkgConfig::SDL2 ZLIB::ZLIB)
