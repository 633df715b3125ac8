quell_test(host_terminal_tests
  SOURCES
    terminal/tests/code_page_test.cpp
  DEPS host)
