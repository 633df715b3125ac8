// The compiler's output: register bit fields in their places, cells in their entry bytes, the
// header in the song's fields, the order list and the patterns.

#include "tools/songc/song_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies out the records of one instrument kind, laid end to end: record count times record size.
// A kind without an array gives an empty result, which lets a test check that nothing was stored
// for it.
Bytes bank(const Song& song, InstrumentKind kind) {
    const auto* bytes = static_cast<const uint8_t*>(song.instruments[static_cast<int>(kind)]);
    const size_t size = song.instrumentCounts[static_cast<int>(kind)] * instrumentRecordSize(kind);
    return bytes ? Bytes(bytes, bytes + size) : Bytes{};
}

// Returns nothing because ASSERT_TRUE leaves a function with a plain return. A failed compile
// therefore ends only this helper; the calling test goes on and its checks run on whatever the
// song then holds.
void compile(const std::string& text, Song& song) {
    SourceError error;
    ASSERT_TRUE(compileSongSource(text, song, error)) << error.line << ": " << error.message;
}

// Unpacks the whole pattern and cuts out one cell. The width depends on the track: three bytes for
// a melodic cell, two for a percussion cell.
Bytes entry(const Song& song, int slot, int line, int track) {
    const bool percussive = isPercussive(song.songMode);
    Bytes pattern(patternBytes(percussive));
    // An EXPECT, since the ASSERT forms cannot be used in a function that returns a value.
    EXPECT_TRUE(song.unpackPattern(slot, pattern.data()));
    const size_t at = entryOffset(percussive, line, track);
    return Bytes(pattern.begin() + long(at), pattern.begin() + long(at + size_t(entryWidth(percussive, track))));
}

TEST(CompilerTest, MelodicInstrumentFieldsLandInTheirRegisterBits) {
    Song song;
    compile(R"(mode melodic
instrument melodic 00 "every field"
  op1 tremolo on vibrato off sustained on ksr on multi 3 ksl 2 level 40 attack 12 decay 5 sustain 7 release 9 wave 2
  op2 vibrato on multi 1 level 0 attack 15 decay 2 sustain 3 release 6 wave 1
  feedback 5 connection additive finetune -3
end
instrument melodic 01
  op1 multi 15
  op2 level 63
end
pattern 00
end
order 00
)",
            song);
    // Operator 1 and operator 2 bytes alternate. The first byte is tremolo 0x80 + sustained 0x20 +
    // ksr 0x10 + multi 3 = 0xB3, with vibrato (0x40) off. Level 40 with ksl 2 gives 0x80 + 0x28 =
    // 0xA8, and attack 12 with decay 5 gives 0xC5. Feedback 5 is shifted up one bit and additive
    // sets bit 0: 0x0B. Finetune -3 is stored as 0xFD. The second record shows that fields left
    // out become 0.
    EXPECT_EQ(bank(song, InstrumentKind::Melodic),
              (Bytes{0xB3, 0x41, 0xA8, 0x00, 0xC5, 0xF2, 0x79, 0x36, 0x0B, 0x02, 0x01, 0xFD,  //
                     0x0F, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(CompilerTest, DrumInstrumentsTakeTheirOwnRecordLayouts) {
    Song song;
    compile(R"(mode percussive
instrument bass-drum 00
  op1 multi 2 level 10 attack 15 decay 6 sustain 8 release 5 wave 1
  op2 multi 1 attack 15 decay 7 sustain 9 release 4 wave 3
end
instrument hi-hat 00
  op multi 7 ksl 1 level 3 attack 14 decay 8 sustain 15 release 8 wave 2
end
instrument hi-hat 01
  op sustained on
end
pattern 00
end
order 00
)",
            song);
    // Ten bytes: the operator pairs as in a melodic record, without the feedback and finetune
    // bytes.
    EXPECT_EQ(bank(song, InstrumentKind::BassDrum), (Bytes{0x02, 0x01, 0x0A, 0x00, 0xF6, 0xF7, 0x85, 0x94, 0x01, 0x03}));
    // Five bytes a record, for a single operator: ksl 1 with level 3 gives 0x40 + 3 = 0x43. The
    // second record has just the sustained bit, 0x20.
    EXPECT_EQ(bank(song, InstrumentKind::HiHat), (Bytes{0x07, 0x43, 0xE8, 0xF8, 0x02, 0x20, 0, 0, 0, 0}));
    EXPECT_TRUE(bank(song, InstrumentKind::Melodic).empty());
    EXPECT_TRUE(bank(song, InstrumentKind::SnareDrum).empty());
}

TEST(CompilerTest, MelodicCellsBecomeEntryBytes) {
    Song song;
    compile(R"(mode melodic
instrument melodic 00
  op1
  op2
end
instrument melodic 01
  op1
  op2
end
instrument melodic 02
  op1
  op2
end
pattern 00
05 | C#4 .. C30 | --- 02 | rel | B-7 .. 4A4 | c-0 | ... .. ... | | D-3 ... | G#2 01 ...
3F | --- .. F05 |
end
order 00
)",
            song);
    // The high half of the first byte is the note counted from C = 1, the low half the octave: C#4
    // is 0x24 and B-7 is 0xC7. The effect code and its parameter follow, so C30 becomes 0x0C,
    // 0x30.
    EXPECT_EQ(entry(song, 0, 5, 0), (Bytes{0x24, 0x0C, 0x30}));
    EXPECT_EQ(entry(song, 0, 5, 1), (Bytes{0x00, 0x09, 0x02}));  // an instrument is effect 9
    // A release takes the note value after B, 13, hence 0xD0.
    EXPECT_EQ(entry(song, 0, 5, 2), (Bytes{0xD0, 0x00, 0x00}));
    EXPECT_EQ(entry(song, 0, 5, 3), (Bytes{0xC7, 0x04, 0xA4}));
    EXPECT_EQ(entry(song, 0, 5, 4), (Bytes{0x10, 0x00, 0x00}));
    EXPECT_EQ(entry(song, 0, 5, 5), (Bytes{0x00, 0x00, 0x00}));
    EXPECT_EQ(entry(song, 0, 5, 7), (Bytes{0x33, 0x00, 0x00}));
    EXPECT_EQ(entry(song, 0, 5, 8), (Bytes{0x92, 0x09, 0x01}));
    EXPECT_EQ(entry(song, 0, 63, 0), (Bytes{0x00, 0x0F, 0x05}));
    // A line that the source does not mention stays zero.
    EXPECT_EQ(entry(song, 0, 4, 0), (Bytes{0x00, 0x00, 0x00}));
}

TEST(CompilerTest, PercussionCellsBecomeHitsWithTheirEffects) {
    Song song;
    compile(R"(mode percussive
instrument melodic 00
  op1
  op2
end
instrument bass-drum 00
  op1
  op2
end
instrument top-cymbal 00
  op
end
instrument hi-hat 00
  op
end
instrument hi-hat 01
  op
end
pattern 00
10 | E-2 | | | | | | * | | | - .. C20 | * 01
end
order 00
)",
            song);
    EXPECT_EQ(entry(song, 0, 16, 0), (Bytes{0x52, 0x00, 0x00}));
    EXPECT_EQ(entry(song, 0, 16, 6), (Bytes{0x10, 0x00}));
    EXPECT_EQ(entry(song, 0, 16, 7), (Bytes{0x00, 0x00}));
    // An effect without a hit: bit 0x10 stays clear and the effect code sits in the low half of
    // the first byte.
    EXPECT_EQ(entry(song, 0, 16, 9), (Bytes{0x0C, 0x20}));
    // Hit bit 0x10 plus effect 9 for the instrument gives 0x19, with instrument 01 in the second
    // byte.
    EXPECT_EQ(entry(song, 0, 16, 10), (Bytes{0x19, 0x01}));
}

TEST(CompilerTest, HeaderFillsTheSongFields) {
    Song song;
    compile(R"(; a comment line
song "Ode; to Joy"   ; the ';' inside the quotes belongs to the name
mode melodic
tempo 8
ci-speed 4
slides once-per-line
text "First part,"
text "second part."
track-instruments 00 01 01 00 00 00 00 00 01
instrument melodic 00
  op1
  op2
end
instrument melodic 01
  op1
  op2
end
pattern 02
end
pattern 00
end
order 00 02
order 02 00
)",
            song);
    EXPECT_STREQ(song.name(), "Ode; to Joy");
    EXPECT_EQ(song.songMode, SongMode::Melodic);
    EXPECT_EQ(song.tempo, 8);
    EXPECT_EQ(song.ciSpeed, 4);
    EXPECT_EQ(song.slideEveryTick, 0);
    // The two text lines are joined with one blank.
    EXPECT_STREQ(song.songText(), "First part, second part.");
    EXPECT_EQ(song.useTrackInstruments, 1);
    EXPECT_EQ(song.trackInstruments[1], 1);
    EXPECT_EQ(song.trackInstruments[8], 1);
    EXPECT_EQ(song.trackInstruments[0], 0);
    EXPECT_EQ(song.patternCount, 3);  // pattern 01 is an empty one
    // The slot filled in for the unmentioned pattern 01 holds a real packed pattern: 36 bytes,
    // which is 4 for each of the nine tracks.
    EXPECT_EQ(song.patterns[1].packedSize, 36);
    EXPECT_EQ(song.orders[0], 0);
    EXPECT_EQ(song.orders[1], 2);
    EXPECT_EQ(song.orders[3], 0);
    // The two order lines run on into one list 0, 2, 2, 0, so the end mark lands at index 4 and
    // the last order is 3.
    EXPECT_EQ(song.orders[4], OrderEnd);
    EXPECT_EQ(song.lastOrder, 3);
}

TEST(CompilerTest, DefaultsAreThoseOfANewSong) {
    Song song;
    compile("mode percussive\npattern 00\nend\norder 00\n", song);
    EXPECT_EQ(song.songMode, SongMode::Percussive);
    EXPECT_EQ(song.tempo, 1);
    EXPECT_EQ(song.ciSpeed, 1);
    EXPECT_EQ(song.slideEveryTick, 1);
    EXPECT_EQ(song.useTrackInstruments, 0);
    // Without a text line there is no text at all (null), whereas a missing name reads as an empty
    // string.
    EXPECT_EQ(song.songText(), nullptr);
    EXPECT_STREQ(song.name(), "");
    // Eleven tracks at 4 bytes make 44, against 36 for an empty melodic pattern.
    EXPECT_EQ(song.patterns[0].packedSize, 44);
}

}  // namespace
