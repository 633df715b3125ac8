# The live clock: the machine moved on by the sound device as it asks for its buffers (SDL2
# audio, resampled with libsoxr) or, without one, by a machine thread paced by the wall clock.
list(APPEND HOST_SOURCES
  live/live_clock.cpp
  live/register_log_player.cpp
  live/resampler.cpp
  live/sdl_output.cpp
  live/wake_flag.cpp
  live/wall_clock_output.cpp)
list(APPEND HOST_DEPS PkgConfig::SDL2 PkgConfig::SOXR)
