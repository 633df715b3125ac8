quell_test(host_terminal_tests
  SOURCES
    terminal/tests/code_page_test.cpp
    terminal/tests/fake_terminal.cpp
    terminal/tests/key_decoder_test.cpp
    terminal/tests/scan_code_encoder_test.cpp
    terminal/tests/screen_renderer_test.cpp
  DEPS host)
