#pragma once
// Songs of the HSC tracker format: 9-channel FM songs with 128 instruments, read only.
//
//   offset  size          content
//   0       1536          128 instrument records of 12 bytes
//   1536    50            order list: pattern numbers, a byte with bit 7 set ends it
//   1586    1             skipped
//   1587    1152 each     patterns up to the end of the file: 64 lines x 9 channels, each cell a
//                         note byte and an effect byte
//
// An HSC instrument holds the same register values as an Instrument, but every operator pair is
// stored operator 2 first, and byte 11 is a pitch value 24 times finer than our finetune.

#include "engine/song/instruments.h"
#include "engine/song/pattern.h"

#include <cstddef>
#include <cstdint>

namespace hsc {

inline constexpr int InstrumentCount = 128;
inline constexpr size_t InstrumentRecordSize = 12;
inline constexpr size_t InstrumentsSize = InstrumentCount * InstrumentRecordSize;  // 1536
inline constexpr size_t OrderCount = 50;
inline constexpr size_t PatternsOffset = InstrumentsSize + OrderCount + 1;       // 1587
inline constexpr size_t PatternSize = PatternLines * MelodicTracks * 2;          // 1152

inline constexpr uint8_t SetInstrumentNote = 0x80;  // the cell sets an instrument
inline constexpr uint8_t ReleaseNoteByte = 0x7F;

// The melodic entry for one HSC cell (note byte n, effect byte e).
TrackEntry convertCell(uint8_t note, uint8_t effect);

// Converts one instrument record in place: operator pairs turned round, finetune divided by 24
// (truncated toward zero).
void convertInstrument(uint8_t* record);

// Converts one 1152-byte HSC pattern into an unpacked melodic pattern of 1728 bytes.
void convertPattern(const uint8_t* cells, uint8_t* unpacked);

}  // namespace hsc
