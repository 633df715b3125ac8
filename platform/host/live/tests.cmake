# Tests of the live clock (dummy SDL driver, wall clock, test outputs) and its tools.
quell_test(host_live_tests
  SOURCES live/tests/live_clock_test.cpp live/tests/sound_output_test.cpp
  DEPS host)
quell_program(opl2-play SOURCES live/tools/opl2_play.cpp DEPS host)
