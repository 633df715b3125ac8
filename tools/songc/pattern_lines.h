#pragma once
// The lines of a pattern block: "LL | cell | cell ..." into the entries of that line of an
// unpacked pattern. The cell forms are listed in song_source.h.

#include <cstdint>
#include <string>
#include <string_view>

// Reads the line number (00..3F) and the cells of one pattern line and writes the line's
// entries into `lineEntries` (lineBytes() bytes, every entry of the line; cells left out stay
// empty). An empty result means success; otherwise it says what is wrong, naming the track.
std::string parsePatternLine(std::string_view text, bool percussive, int& lineNumber, uint8_t* lineEntries);

// One cell into its entry: 3 bytes on a melodic track, 2 on a percussion track.
std::string parseCell(std::string_view cell, bool percussionTrack, uint8_t* entry);
