#pragma once
// Song sources: a plain text form of a song that a person writes and reads in an editor, and its
// compiler into a Song, which saveSong then writes as a native song file (version 8).
//
// The text is read line by line. A ';' starts a comment that runs to the end of the line (except
// inside a quoted text); blank lines are ignored. Keywords are lower case. Numbers in the header
// and in instrument definitions are decimal; everything a tracker shows in hexadecimal (pattern
// numbers, line numbers, instrument numbers, effect codes) is written in hexadecimal here too.
//
// Header (any order, each at most once except `text`):
//
//   song "Ode to Joy"          the song name, at most 32 characters
//   mode melodic               melodic: 9 melodic tracks; percussive: tracks 0..5 melodic,
//                              6..10 bass drum, snare drum, tom-tom, top cymbal, hi-hat
//   tempo 8                    0..31: a line lasts tempo + 1 ticks        (default 1)
//   ci-speed 4                 1..16: ticks run at 18.2 Hz x CI speed      (default 1)
//   slides every-tick          portamento on every tick, or once-per-line  (default every-tick)
//   track-instruments 00 01 .. the instrument each track starts with, one per track (9 or 11,
//                              hexadecimal); without it every track starts with instrument 00
//   text "A message"           the song's message, which the player scrolls; several `text`
//                              lines are joined with single spaces
//
// `mode` comes before the first instrument, pattern or `track-instruments`.
//
// Instruments: a block per instrument, numbered from 00 within its kind in the order written
// (the number in the block is checked against that). The quoted name is for the reader only:
// song files carry no instrument names.
//
//   instrument melodic 00 "Warm bass"
//     op1 multi 1 level 18 ksl 0 attack 15 decay 4 sustain 6 release 7 wave 0 sustained on
//     op2 multi 1 level 0 attack 15 decay 2 sustain 3 release 6
//     feedback 5 connection fm finetune 0
//   end
//
// Kinds and their lines: `melodic` (op1 and op2, and a channel line if wanted), `bass-drum` (op1
// and op2), `snare-drum`, `tom-tom`, `top-cymbal`, `hi-hat` (one `op` line). op1 is the modulator,
// op2 the carrier. Every field is optional and 0 (off) when left out; each register bit field has
// a name:
//
//   register  field       values  meaning
//   0x20      tremolo     on/off  amplitude modulation (bit 7)
//             vibrato     on/off  frequency modulation (bit 6)
//             sustained   on/off  hold the sustain level until the note is released (bit 5);
//                                 off: after the decay the sound goes on into its release
//             ksr         on/off  envelope faster for higher notes (bit 4)
//             multi       0..15   frequency multiplier (0 = one half)
//   0x40      ksl         0..3    key-scale level, the register's two bits as they stand
//             level       0..63   attenuation in 0.75 dB steps, 0 = loudest
//   0x60      attack      0..15   attack rate, 15 = fastest
//             decay       0..15   decay rate
//   0x80      sustain     0..15   sustain level as attenuation in 3 dB steps, 0 = loudest
//             release     0..15   release rate
//   0xE0      wave        0..3    sine, half sine, absolute sine, quarter sine
//   0xC0      feedback    0..7    feedback of op1 onto itself (melodic only)
//             connection  fm/additive  op1 modulates op2, or both sound (melodic only)
//             finetune    -128..127    pitch correction in 19ths of the note's step
//
// Patterns: a block per pattern, any pattern number 00..3F once. A line is its line number
// 00..3F, then the cells of tracks 0, 1, ... each after a '|'. Lines are written in rising order;
// lines left out are empty, cells left out at the end of a line are empty.
//
//   pattern 00
//   00 | C-4 01 ... | E-4 .. C30 | --- .. 4A4 | rel
//   04 | D#5 .. 301 |            | ...
//   end
//
// A melodic cell: the note (C-4, C#4 .. B-7 from C-0; `rel` releases the sounding note; --- or
// ... none), then optionally the instrument (2 hexadecimal digits or ..), then optionally the
// effect code (3 hexadecimal digits or ...). A percussion cell (tracks 6..10 of a percussive
// song): `*` for a hit or - / . for none, then instrument and effect the same way. An instrument
// in a cell is the set-instrument effect 9: it is written as effect 9 with that parameter, so a
// cell names an instrument or an effect, not both.
//
// Order list: `order` lines with the pattern numbers (hexadecimal) in playing order; several
// lines are joined. At most 127 entries, every pattern named must be defined. Patterns that are
// defined but not ordered are kept; numbers left free below the highest are empty patterns.
//
// Every instrument that a cell or track-instruments names must be defined, and every track that
// plays a note or a hit needs at least one instrument of its kind. The song name is empty and the
// song has no text unless the header gives them.

#include "engine/song/song.h"

#include <string>
#include <string_view>

struct SourceError {
    int line = 0;  // 1-based line of the source; 0 for the source as a whole
    std::string message;
};

// Compiles `text` into `song`, which must be empty (cleared or just constructed): the song
// allocates its own storage for the instruments, patterns and text. False at the first error,
// which `error` then describes; the song may hold part of the source then.
bool compileSongSource(std::string_view text, Song& song, SourceError& error);
