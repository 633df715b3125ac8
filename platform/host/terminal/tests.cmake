# A tmux server of a test's own, for the terminal tests, and the programs' tests of the real
# binaries started in it.
add_library(tmux_test_support STATIC terminal/tests/tmux_session.cpp terminal/tests/tmux_program.cpp)
target_link_libraries(tmux_test_support PUBLIC quell_options GTest::gtest)

quell_test(host_terminal_tests
  SOURCES
    terminal/tests/code_page_test.cpp
    terminal/tests/fake_terminal.cpp
    terminal/tests/front_end_test.cpp
    terminal/tests/key_decoder_test.cpp
    terminal/tests/key_feed_test.cpp
    terminal/tests/key_prefix_test.cpp
    terminal/tests/scan_code_encoder_test.cpp
    terminal/tests/screen_renderer_test.cpp
    terminal/tests/size_notice_test.cpp
    terminal/tests/terminal_demo_test.cpp
    terminal/tests/terminal_keys_test.cpp
  DEPS host tmux_test_support)

# The front end on a machine of its own, for people and for the tests in tmux.
quell_program(terminal-demo SOURCES terminal/demo/terminal_demo.cpp DEPS host bios dos)
add_dependencies(host_terminal_tests terminal-demo)
