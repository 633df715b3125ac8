#pragma once
// The layout of a song file (".QSG"), version 8, as written; the reader also takes every older
// version back to 1. Multi-byte numbers are little-endian.
//
//   offset  size        content
//   0       15          signature: "QUELL" 1A 20 1E 20 A1 20 E1 20 5E 00
//   15      1           0
//   16      32          song name (zero-terminated when shorter)
//   48      11          trackInstruments, tracks 0..10
//   59      5           0
//   64      32          header block (below)
//   96      128         order list
//   224     12 x count  melodic instruments, then 10 x count bass drum, then 5 x count for each
//                       of snare drum, tom-tom, top cymbal, hi-hat
//           ...         patterns 0..patternCount-1: 16-bit packed size S, then S bytes
//           2 + L       text length L (0 without text), then the text without its zero
//
// Header block:  64 patternCount  65 tempo  66..71 instrument counts by kind  72 songMode
//                73 version  74 bit 0 useTrackInstruments  75 bit 0 slideEveryTick  76 ciSpeed
//                77 bit 0 a text block follows  78..95 zero
//
// Older files start with the text "Velmora Quellarion File Copyright (C) 1993" instead of the
// signature and differ by version: v < 2 bytes 74/75 carry no meaning; v < 4 patterns are stored
// unpacked (1728 or 1792 bytes, no size word); v < 5 each hi-hat record is stored as its bytes
// 1..4; v < 6 byte 76 carries no meaning (CI speed 1); v < 7 no name at 16..47.

#include <cstddef>
#include <cstdint>

namespace songfile {

inline constexpr size_t SignatureSize = 15;
inline constexpr uint8_t Signature[SignatureSize] = {'Q', 'U', 'E', 'L', 'L', 0x1A, 0x20, 0x1E,
                                                      0x20, 0xA1, 0x20, 0xE1, 0x20, 0x5E, 0x00};
// The reader looks only at bytes 7..14 of the signature.
inline constexpr size_t SignatureCheckedFrom = 7;
inline constexpr char OldSignature[] = "Velmora Quellarion File Copyright (C) 1993";
inline constexpr size_t OldSignatureSize = sizeof(OldSignature) - 1;  // 42, no zero

inline constexpr size_t IdentificationSize = 48;
inline constexpr size_t NameOffset = 16;
inline constexpr size_t NameSize = 32;
inline constexpr size_t TrackInstrumentsOffset = 48;
inline constexpr size_t TrackBlockSize = 16;   // 11 track instruments and 5 zeros
inline constexpr size_t HeadSize = 64;         // signature, name and track block
inline constexpr size_t HeaderSize = 32;
inline constexpr size_t OrdersOffset = 96;
inline constexpr size_t InstrumentsOffset = 224;

// Offsets within the header block.
inline constexpr size_t PatternCountAt = 0;
inline constexpr size_t TempoAt = 1;
inline constexpr size_t CountsAt = 2;
inline constexpr size_t SongModeAt = 8;
inline constexpr size_t VersionAt = 9;
inline constexpr size_t TrackInstrumentsFlagAt = 10;
inline constexpr size_t SlideEveryTickAt = 11;
inline constexpr size_t CiSpeedAt = 12;
inline constexpr size_t TextFlagAt = 13;

// First versions with a feature.
inline constexpr uint16_t FlagsFrom = 2;
inline constexpr uint16_t PackedPatternsFrom = 4;
inline constexpr uint16_t FullHiHatFrom = 5;
inline constexpr uint16_t CiSpeedFrom = 6;
inline constexpr uint16_t NameFrom = 7;

inline constexpr size_t OldHiHatRecordSize = 4;

inline uint16_t readWord(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
inline void writeWord(uint8_t* bytes, uint16_t value) {
    bytes[0] = static_cast<uint8_t>(value & 0xFF);
    bytes[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace songfile
