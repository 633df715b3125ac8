#pragma once
// The song of the soak: one melodic pattern played in a loop at CI speed 16, made so that every
// pass through the pattern sounds exactly like every other. Each note is struck afresh (a key-on
// resets the operators' phases) and released to silence before the pass ends; the instruments
// use neither tremolo nor vibrato (whose counters run through the whole run) and only rates that
// step every sample or never, so that the envelope timer's position does not matter either.

#include "engine/song/song.h"

namespace soak {

inline constexpr int SoakTempo = 23;  // 24 interrupts a line, 1536 a pass
inline constexpr int SoakCiSpeed = 16;

// Fills `song` (own storage, freed by the Song) with the soak's pattern, instruments and order.
void buildSoakSong(Song& song);

}  // namespace soak
