# The live clock: the machine thread paced by the sound device (SDL2 audio, resampled with
# libsoxr) or, without one, by the wall clock.
list(APPEND HOST_SOURCES
  live/buffer_schedule.cpp
  live/live_clock.cpp
  live/register_log_player.cpp
  live/resampler.cpp
  live/sample_ring.cpp
  live/sdl_output.cpp
  live/wake_flag.cpp
  live/wall_clock_output.cpp)
list(APPEND HOST_DEPS PkgConfig::SDL2 PkgConfig::SOXR)
