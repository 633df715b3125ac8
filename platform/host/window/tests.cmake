# Tests of the window front end: the font, the painter and the keys on their own, and the
# programs in a window under Xvfb (skipped where Xvfb or xdotool is missing).
quell_test(host_window_tests
  SOURCES
    window/tests/front_end_choice_test.cpp
    window/tests/page_painter_test.cpp
    window/tests/pc_font_test.cpp
    window/tests/window_keyboard_test.cpp
  DEPS host)

pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
quell_test(host_window_program_tests
  SOURCES window/tests/window_programs_test.cpp window/tests/xvfb_session.cpp
  DEPS host PkgConfig::X11)
add_dependencies(host_window_program_tests quiro quell)
