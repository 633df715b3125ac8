// The status screen while a song plays: track rows with meters, notes and effect names, the
// status panel, the pattern view, the help panel, the scroller, the song name line.

#include "player/player_state.h"
#include "player/tests/player_fixture.h"

#include <fstream>

namespace quirotest {
namespace {

using pc::PcKey;

class ScreenTest : public PlayerTest {
protected:
    // A line number counts only while the engine plays, so a value from before the start cannot
    // set off a whenFirst check.
    bool atLine(int line) const { return player::engine.playing && player::engine.getLine() == line; }
};

TEST_F(ScreenTest, TrackRowsShowTheFrameAndTheFieldsOfTheEntryPlayed) {
    SongPlan plan = slowSong();
    // Effect F has two names: a parameter of 0x20 sets the clock interrupt speed, 0x10 the tempo.
    // One entry on each side tests the choice.
    plan.cells = {{0, 0, 0, {note(1, 4), 0x0F, 0x20}}, {0, 0, 1, {note(11, 2), 0x0F, 0x10}}};
    writeSong("song.qsg", plan);
    checkAt(300, [&] {
        // Column 1 lies outside the track rows and keeps the blue background.
        EXPECT_EQ(characterAt(1, 2), 0);
        EXPECT_EQ(attributeAt(1, 2), 0x11);
        EXPECT_EQ(characterAt(2, 2), 0xDD);
        EXPECT_EQ(attributeAt(2, 2), 0x7F);
        EXPECT_EQ(text(2, 3, 18), " 00 \xB3 C-4 \xB3 64 \xB3");
        // The values and the frame around them have different colours, so a field written one
        // column off would be noticed.
        for (int x : {4, 5, 9, 10, 11, 15, 16}) EXPECT_EQ(attributeAt(x, 2), 0x7E) << x;
        for (int x : {3, 7, 8, 18}) EXPECT_EQ(attributeAt(x, 2), 0x7F) << x;
        EXPECT_EQ(characterAt(19, 2), ' ');
        EXPECT_EQ(attributeAt(19, 2), 0x78);
        // The meter has 15 squares, columns 20 to 34. They are drawn even at level 0, in the unlit
        // colour.
        for (int x = 20; x <= 34; ++x) {
            EXPECT_EQ(characterAt(x, 2), 0xFE) << x;
            EXPECT_EQ(attributeAt(x, 2), 0x78) << "nothing sounds yet, column " << x;
        }
        EXPECT_EQ(attributeAt(35, 2), 0x78);
        EXPECT_EQ(characterAt(36, 2), 0xB3);
        EXPECT_EQ(text(2, 38, 59), "set clock int. speed  ");
        EXPECT_EQ(attributeAt(38, 2), 0x75);
        // The name starts at column 38, so 20 cells end at column 57 and column 58 keeps the
        // colour it had before.
        EXPECT_EQ(attributeAt(58, 2), 0x7F) << "effect F writes 20 cells";
        // Track 1 is on row 3. Note 11 is A#, as the numbering starts with C at 1.
        EXPECT_EQ(text(3, 9, 11), "A#2");
        EXPECT_EQ(text(3, 38, 59), "set tempo             ");
        EXPECT_EQ(text(4, 9, 11), "   ") << "no note yet";
        EXPECT_EQ(characterAt(63, 10), 0xDE);
        EXPECT_EQ(attributeAt(63, 10), 0x78);
        // The last track, 8, is on row 10, and the row below it stays background.
        EXPECT_EQ(characterAt(2, 11), 0) << "a 9-track song has rows 2 to 10";
        EXPECT_EQ(attributeAt(2, 11), 0x11);
    });
    play({"song"}, 400);
}

// Steps through six lines of one pattern and compares the names on each. Some cases depend on
// earlier lines of the same track, so the order of lines matters.
TEST_F(ScreenTest, EffectNamesFollowTheEffectTheParameterAndTheRememberedFunction) {
    struct Case {
        int line, track;
        uint8_t effect, param;
        // The name field spans columns 38 to 59, so shorter names are padded to 22 to prove that
        // the rest of an older name is wiped.
        const char* name;  // 22 characters
    };
    const Case cases[] = {
        {0, 0, 0xE, 0xF2, "set replaceable func. "},
        {0, 1, 0x8, 0x00, "set general volume    "},
        {0, 2, 0x4, 0x11, "vibrato               "},
        {0, 3, 0x1, 0x05, "portamento up         "},
        {0, 4, 0x2, 0x05, "portamento down       "},
        {0, 5, 0x3, 0x05, "portamento to note    "},
        {0, 6, 0x9, 0x01, "set instrument        "},
        {0, 7, 0xA, 0x10, "volume slide          "},
        {0, 8, 0xC, 0x20, "set volume            "},
        {1, 0, 0x8, 0x10, "set op. 2 level (fine)"},
        {1, 1, 0xE, 0xF3, "set replaceable func. "},
        {1, 2, 0xE, 0x12, "vibrato               "},  // E1 with another low digit keeps the field
        {1, 3, 0xD, 0x00, "break pattern         "},
        {1, 4, 0xE, 0x00, "hit release           "},
        {1, 5, 0xE, 0x10, "unfreeze sound        "},
        {1, 6, 0xE, 0x11, "freeze sound          "},
        {1, 7, 0xE, 0x80, "set depth             "},
        {1, 8, 0xE, 0x90, "note retrigger        "},
        {2, 0, 0xE, 0xA0, "set op. 1 level       "},
        {2, 1, 0x8, 0x00, "fade                  "},
        {2, 2, 0xE, 0xB0, "set op. 2 level       "},
        {2, 3, 0xE, 0xD0, "delay note            "},
        {2, 4, 0xE, 0xE0, "delay pattern         "},
        {2, 5, 0x5, 0x00, "                      "},
        {2, 6, 0xB, 0x00, "                      "},
        {2, 7, 0xE, 0x20, "set depth             "},  // E2 keeps the field
        {2, 8, 0x0, 0x00, "                      "},
        {3, 0, 0xE, 0xF1, "set replaceable func. "},
        {3, 1, 0xE, 0xC0, "fade                  "},  // EC keeps the field
        {3, 2, 0xF, 0x1F, "set tempo             "},  // 20 cells over the last name
        {3, 3, 0x7, 0x00, "                      "},
        {3, 4, 0x6, 0x00, "                      "},
        {4, 0, 0x8, 0x00, "set op. 1 level (fine)"},
        {4, 1, 0xE, 0xF5, "set replaceable func. "},
        {5, 1, 0x8, 0x00, "set replaceable func. "},  // functions 4-15 keep the field
    };
    SongPlan plan = slowSong();
    // Note byte 0 keeps the notes out of it; pattern 0 carries all the cases.
    for (const Case& c : cases) plan.cells.push_back({0, c.line, c.track, {0, c.effect, c.param}});
    writeSong("song.qsg", plan);
    for (int line = 0; line <= 5; ++line) {
        if (line > 0) typeAt(200 + 50 * line, PcKey::Down);
        // The line is copied because the loop variable is gone when the check runs; cases is a
        // local of the test and lives until play has returned.
        whenFirst([this, line] { return atLine(line); },
                  [this, line, &cases] {
                      for (const Case& c : cases) {
                          if (c.line != line) continue;
                          // Rows begin at 2, so track 8 is compared on row 10.
                          EXPECT_EQ(text(c.track + 2, 38, 59), c.name) << "line " << c.line << " track " << c.track;
                      }
                  });
    }
    play({"song"}, 600);
}

TEST_F(ScreenTest, MetersLightTheirSquaresInThreeColours) {
    // The meters fall in the clock part of every CI speed interrupts; a full meter is seen when
    // the line step falls between them (31 ticks a line, every fourth interrupt a clock part).
    SongPlan plan = slowSong();
    plan.tempo = 30;
    plan.ciSpeed = 4;
    plan.cells = {{0, 0, 0, {note(1, 4), 0, 0}}};
    writeSong("song.qsg", plan);
    // Collects the colours of the 15 squares, from left to right. The characters are the same for
    // lit and unlit squares, so colour alone carries the level.
    auto meterAttributes = [this] {
        std::vector<int> attributes;
        for (int x = 20; x <= 34; ++x) attributes.push_back(attributeAt(x, 2));
        return attributes;
    };
    // The meter falls with time, so the check waits for a level and not for a moment. Level 16
    // lights all 15 squares: ten in the first colour, four in the second and the last in the
    // third.
    whenFirst([] { return player::engine.getMeterLevel(0) == 16; },
              [&] {
                  EXPECT_EQ(meterAttributes(), (std::vector<int>{0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A,
                                                                 0x7A, 0x7E, 0x7E, 0x7E, 0x7E, 0x7C}));
              });
    // On the way down, level 10 lights exactly the ten squares of the first colour and leaves the
    // other five unlit.
    whenFirst([] { return player::engine.getMeterLevel(0) == 10; },
              [&] {
                  EXPECT_EQ(meterAttributes(), (std::vector<int>{0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A,
                                                                 0x7A, 0x78, 0x78, 0x78, 0x78, 0x78}));
              });
    play({"song"}, 3000);
}

// The line played stays on row 19 of rows 15 to 23, and line n is shown on row 19 + n - current
// line.
TEST_F(ScreenTest, ThePatternViewCentresTheLinePlayed) {
    SongPlan plan = slowSong();
    plan.cells = {{0, 0, 0, {note(1, 4), 0x0F, 0x20}}, {0, 1, 1, {ReleaseNote, 0x0C, 0x3F}},
                  {0, 2, 8, {note(12, 7), 0x0A, 0x0F}}};
    writeSong("song.qsg", plan);
    // A row has 3 characters for the line number, 9 tracks of 8 and 3 for the number again: 3 + 72
    // + 3 = 78, columns 2 to 79.
    const std::string line0 = "00 C-4 F20 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 00 ";
    const std::string line1 = "01 --- 000 rel C3F --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 01 ";
    const std::string line2 = "02 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 B-7 A0F 02 ";
    checkAt(300, [&] {
        for (int row = 15; row <= 18; ++row) {
            EXPECT_EQ(text(row, 2, 79), std::string(78, ' ')) << row;
            EXPECT_EQ(attributeAt(2, row), 0x00);
            EXPECT_EQ(attributeAt(4, row), 0x11) << "separators";
            EXPECT_EQ(attributeAt(5, row), 0x00);
            EXPECT_EQ(attributeAt(12, row), 0x11);
            EXPECT_EQ(attributeAt(79, row), 0x11);
        }
        EXPECT_EQ(text(19, 2, 79), line0);
        // The centre row is highlighted with 0x7F, while the other lines have 0x07.
        EXPECT_EQ(attributeAt(2, 19), 0x7F);
        EXPECT_EQ(attributeAt(4, 19), 0x11);
        EXPECT_EQ(attributeAt(8, 19), 0x7F);
        EXPECT_EQ(text(20, 2, 79), line1);
        EXPECT_EQ(attributeAt(2, 20), 0x07);
        EXPECT_EQ(text(21, 2, 79), line2);
        EXPECT_EQ(characterAt(80, 19), 0) << "a 9-track row ends at column 79";
    });
    typeAt(400, PcKey::Down);
    checkAt(500, [&] {
        EXPECT_EQ(text(19, 2, 79), line1);
        EXPECT_EQ(text(18, 2, 79), line0);
        EXPECT_EQ(text(2, 9, 11), "C-4") << "a line without a note leaves the note of the track row";
    });
    typeAt(600, PcKey::Down);
    checkAt(700, [&] {
        EXPECT_EQ(text(15, 2, 79), std::string(78, ' '));
        EXPECT_EQ(text(16, 2, 79), std::string(78, ' '));
        EXPECT_EQ(text(17, 2, 79), line0);
        EXPECT_EQ(text(19, 2, 79), line2);
        EXPECT_EQ(attributeAt(2, 19), 0x7F);
        EXPECT_EQ(text(3, 9, 11), "rel");
        EXPECT_EQ(text(10, 9, 11), "B-7");
    });
    play({"song"}, 800);
}

TEST_F(ScreenTest, APercussiveSongHasElevenTrackRowsAndHitsInThePatternView) {
    SongPlan plan = slowSong();
    plan.percussive = true;
    // A percussion entry has two bytes instead of three: the hit flag shares the first one with
    // the effect, and the second is the parameter. The entry on track 10 has an effect but no hit.
    plan.cells = {{0, 0, 0, {note(5, 3), 0x00, 0x00}}, {0, 0, 6, {PercussionHit | 0x09, 0x01}},
                  {0, 0, 10, {0x0C, 0x20}}};
    writeSong("drums.qsg", plan);
    checkAt(300, [&] {
        // Melodic tracks take 8 characters and percussion tracks 5, with a star for a hit: 3 + 6 *
        // 8 + 5 * 5 + 3 = 79, which fills columns 2 to 80.
        EXPECT_EQ(text(19, 2, 80),
                  "00 E-3 000 --- 000 --- 000 --- 000 --- 000 --- 000 *901 -000 -000 -000 -C20 00 ");
        EXPECT_EQ(text(8, 9, 11), " * ") << "the bass drum's hit";
        // Track 7 has no hit, so its note field stays blank.
        EXPECT_EQ(text(9, 9, 11), "   ");
        EXPECT_EQ(text(8, 38, 59), "set instrument        ");
        EXPECT_EQ(text(12, 38, 59), "set volume            ");
        EXPECT_EQ(characterAt(2, 12), 0xDD) << "track 10 on row 12";
        // Eleven tracks end on row 12, and row 13 stays untouched.
        EXPECT_EQ(characterAt(2, 13), 0);
    });
    play({"drums"}, 400);
}

TEST_F(ScreenTest, TheHelpPanelReplacesThePatternViewUntilHAgain) {
    writeSong("song.qsg", slowSong());
    typeAt(300, PcKey::H);
    checkAt(400, [&] {
        // The panel has two halves of 39 columns, from 2 to 40 and from 41 to 79. Comparing the
        // whole row shows that nothing of the pattern view is left between them.
        EXPECT_EQ(text(15, 2, 79), " " + std::string("  S    Shell to DOS") + std::string(19, ' ') +
                                       "  M    Start/stop message scroller" + std::string(5, ' '));
        // Keys and their descriptions have separate colours, and a description starts 7 columns
        // after its key text: 3 + 7 = 10 on the left, 41 + 7 = 48 on the right.
        EXPECT_EQ(attributeAt(3, 15), 0x0D);
        EXPECT_EQ(attributeAt(10, 15), 0x05);
        EXPECT_EQ(attributeAt(48, 15), 0x05);
        EXPECT_EQ(attributeAt(2, 15), 0x0D);
        // These codes are the arrow characters of code page 437, here left and right, on the next
        // row up and down.
        EXPECT_EQ(text(18, 41, 47), " \x1B \x1A   ");
        EXPECT_EQ(text(19, 41, 47), " \x18 \x19   ");
        EXPECT_EQ(text(17, 41, 77), "Sh+1-5 Toggle percussive chan. on/off");
        EXPECT_EQ(text(22, 41, 51), " ESC   Quit");
        EXPECT_EQ(text(23, 3, 27), "  A    Toggle AM high/low");
        // The right half has no entry on this row, but is still cleared and coloured.
        EXPECT_EQ(text(23, 41, 79), std::string(39, ' '));
        EXPECT_EQ(attributeAt(60, 23), 0x0D);
    });
    typeAt(500, PcKey::H);
    checkAt(600, [&] { EXPECT_EQ(text(19, 2, 4), "00 "); });
    play({"song"}, 700);
}

TEST_F(ScreenTest, TheScrollerMovesOneCharacterATickAndStandsStillWithM) {
    SongPlan plan = slowSong();
    plan.text = "ABCDEFGHIJ";
    writeSong("song.qsg", plan);
    pc::Ticks entered = 0;
    // The text comes in at the right edge, column 79, while the rest of the row is still blank.
    whenFirst([this] { return characterAt(79, 14) == 'A'; },
              [&] {
                  // Kept for the next whenFirst, which measures the time from this moment.
                  entered = machine().now();
                  EXPECT_EQ(text(14, 2, 78), std::string(77, ' '));
                  EXPECT_EQ(attributeAt(2, 14), 0x1F);
                  EXPECT_EQ(attributeAt(79, 14), 0x1F);
                  EXPECT_EQ(characterAt(80, 14), 0);
              });
    whenFirst([this] { return characterAt(74, 14) == 'A'; },
              [&] {
                  EXPECT_EQ(text(14, 74, 79), "ABCDEF");
                  // A timer tick is 65536 timer counts, with 12 steps of the machine's clock to
                  // each count. From column 79 to 74 the A moves 5 columns, so about 5 ticks must
                  // have passed.
                  const double ticks = double(machine().now() - entered) / double(65536 * 12);
                  EXPECT_NEAR(ticks, 5.0, 1.0) << "one column a timer tick";
              });
    // J enters 9 ticks after A and needs 77 more to reach column 2, so the whole text has crossed
    // the row after 86 ticks.
    whenFirst([this] { return characterAt(2, 14) == 'J'; }, [] {});
    typeAt(7000, PcKey::M);
    std::string stopped;
    checkAt(7100, [&] { stopped = text(14); });
    // The 900 ms between the two looks are about 16 timer ticks, so a moving text would have
    // shifted.
    checkAt(8000, [&] { EXPECT_EQ(text(14), stopped) << "M stops the text where it is"; });
    play({"song"}, 8100);
}

TEST_F(ScreenTest, WithoutTextRow14StaysBlue) {
    writeSong("song.qsg", slowSong());
    checkAt(1000, [&] {
        // Character 0 with the background colour shows that the row was never written, unlike row
        // 24 below, which is filled with spaces.
        for (int x = 1; x <= 80; ++x) {
            EXPECT_EQ(characterAt(x, 14), 0);
            EXPECT_EQ(attributeAt(x, 14), 0x11);
        }
        EXPECT_EQ(text(24), std::string(80, ' ')) << "a song without a name";
    });
    play({"song"}, 1100);
}

TEST_F(ScreenTest, SongNameAndVersionWarning) {
    SongPlan plan = slowSong();
    plan.name = "Dance of the Operators";
    const std::string path = writeSong("newer.qsg", plan);
    {
        // Opened for reading and writing, as output alone would empty the file. The inner block
        // closes the stream, so the changed byte is on the disk before the player reads it.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(73);
        file.put(char(9));  // a version above the player's
    }
    checkAt(300, [&] {
        EXPECT_EQ(text(24, 1, 32), "Songname: Dance of the Operators");
        EXPECT_EQ(attributeAt(1, 24), 0x17);
        // The label takes 10 columns, so the name starts at column 11 in its own colour.
        EXPECT_EQ(attributeAt(11, 24), 0x1F);
        EXPECT_EQ(text(24, 66, 80), "VERSION WARNING");
        EXPECT_EQ(attributeAt(66, 24), 0x9C);
        EXPECT_EQ(text(25, 1, 17), "Playing NEWER.QSG");
        EXPECT_EQ(attributeAt(1, 25), 0x4E);
        EXPECT_EQ(attributeAt(80, 25), 0x4E);
    });
    play({"newer"}, 400);
}

TEST_F(ScreenTest, TheStatusPanelShowsThePositionTheVolumeAndTheDepths) {
    SongPlan plan = slowSong();
    plan.ciSpeed = 4;
    plan.patternCount = 3;
    // Four orders over three patterns, beginning with pattern 2, so that order and pattern show
    // different numbers and cannot be mixed up unnoticed.
    plan.orders = {2, 1, 0, 1};
    writeSong("song.qsg", plan);
    checkAt(300, [&] {
        EXPECT_EQ(text(2, 64, 80), "   Tempo: 31     ");
        EXPECT_EQ(text(3, 64, 80), "CI Speed: 04     ");
        // The first number counts from 0 and the one in brackets is the total: order 00 of 4, and
        // below it pattern 02 of 3.
        EXPECT_EQ(text(4, 64, 80), "   Order: 00 (04)");
        EXPECT_EQ(text(5, 64, 80), " Pattern: 02 (03)");
        EXPECT_EQ(text(6, 64, 80), "    Line: 00     ");
        EXPECT_EQ(text(7, 64, 80), "  Volume: 64     ");
        EXPECT_EQ(text(8, 64, 80), " Vibrato: Low    ");
        EXPECT_EQ(text(9, 64, 80), "      AM: Low    ");
        EXPECT_EQ(attributeAt(64, 2), 0x12);
        EXPECT_EQ(attributeAt(74, 2), 0x1A);
        EXPECT_EQ(attributeAt(74, 8), 0x1A);
        EXPECT_EQ(text(7, 77, 80), "    ");
        EXPECT_EQ(attributeAt(77, 7), 0x11) << "no fade";
    });
    typeAt(400, PcKey::V);
    checkAt(500, [&] {
        EXPECT_EQ(text(8, 74, 77), "High");
        EXPECT_EQ(text(9, 74, 77), "Low ");
        // In this register of the FM chip bit 6 is the vibrato depth and bit 7 the tremolo depth.
        // The mask drops the percussion bits.
        EXPECT_EQ(opl2Register(0xBD) & 0xC0, 0x40) << "deep vibrato";
    });
    typeAt(600, PcKey::A);
    // V is pressed a second time, so vibrato goes back to low while AM turns high; each key must
    // leave the other's bit alone.
    typeAt(650, PcKey::V);
    checkAt(700, [&] {
        EXPECT_EQ(text(8, 74, 77), "Low ");
        EXPECT_EQ(text(9, 74, 77), "High");
        EXPECT_EQ(opl2Register(0xBD) & 0xC0, 0x80) << "deep tremolo";
    });
    play({"song"}, 800);
}

TEST_F(ScreenTest, AnEmptyOrderListPlaysPatternZeroAloneAndShowsOneOrder) {
    SongPlan plan = slowSong();
    plan.orders = {};
    plan.cells = {{0, 0, 0, {note(1, 4), 0, 0}}};
    writeSong("song.qsg", plan);
    // A late check, because a slow song has not sounded its first note yet at 300 ms.
    checkAt(2500, [&] {
        EXPECT_EQ(text(4, 64, 80), "   Order: 00 (01)");
        EXPECT_EQ(text(5, 64, 80), " Pattern: 00 (01)");
        // Bit 5 of register 0xB0 is the key-on bit of the first channel.
        EXPECT_NE(opl2Register(0xB0) & 0x20, 0) << "the note of pattern 0 sounds";
    });
    play({"song"}, 2600);
}

TEST_F(ScreenTest, OctavesOfADamagedSongKeepToTheNoteField) {
    // Octaves 10 to 15 in the note bytes: each note shows its octave as one hexadecimal digit,
    // and the widest pattern view row (11 tracks, to column 80) does not run into the next.
    SongPlan plan = slowSong();
    plan.percussive = true;
    // The note byte holds the note in its high half and the octave in the low half. Track 0 gets
    // 0x1A, a C in octave 10, and track 5 gets 0x1F.
    for (int track = 0; track < 6; ++track)
        plan.cells.push_back({0, 0, track, {uint8_t(1 << 4 | (10 + track)), 0x00, 0x00}});
    writeSong("damaged.qsg", plan);
    checkAt(300, [&] {
        // The row already fills columns 2 to 80, so an octave of two digits would push its end
        // into row 20.
        EXPECT_EQ(text(19, 2, 80), "00 C-A 000 C-B 000 C-C 000 C-D 000 C-E 000 C-F 000 -000 -000 -000 -000 -000 00 ");
        EXPECT_EQ(characterAt(1, 20), 0) << "nothing wrapped into the next row";
        EXPECT_EQ(attributeAt(1, 20), 0x11);
        EXPECT_EQ(text(20, 2, 4), "01 ");
        EXPECT_EQ(text(2, 9, 11), "C-A");
        // The note field has three characters, columns 9 to 11, and the separator at column 13
        // must survive.
        EXPECT_EQ(text(7, 9, 13), "C-F \xB3") << "the frame after the field is untouched";
    });
    play({"damaged"}, 400);
}

TEST_F(ScreenTest, AnOrderOfAPatternTheFileDoesNotStoreShowsAnEmptyPattern) {
    SongPlan plan = slowSong();
    plan.orders = {0, 7};  // pattern 7 is not stored
    for (int line = 0; line < 5; ++line) plan.cells.push_back({0, line, 0, {note(1, 4), 0x0C, 0x20}});
    writeSong("song.qsg", plan);
    const std::string emptyLine = " --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 --- 000 ";
    checkAt(300, [&] { EXPECT_EQ(text(19, 2, 16), "00 C-4 C20 --- "); });
    typeAt(400, PcKey::Right);
    checkAt(500, [&] {
        // The number of the missing pattern is shown as the order gives it, even though it is
        // above the stored count of 1.
        EXPECT_EQ(text(5, 64, 80), " Pattern: 07 (01)");
        // Columns 4 to 76 leave out the line numbers at both ends, which differ from row to row.
        for (int row = 19; row <= 23; ++row) EXPECT_EQ(text(row, 4, 76), emptyLine) << "row " << row;
    });
    play({"song"}, 600);
}

TEST_F(ScreenTest, WithoutASoundDeviceTheScreenSaysSo) {
    SongPlan plan = slowSong();
    // The longest name that the test needs: 10 columns of label and 32 of name end at column 42,
    // just before the area of the message.
    plan.name = "A name of thirty-two characters.";
    writeSong("song.qsg", plan);
    checkAt(200, [&] { EXPECT_EQ(text(24, 43, 80), std::string(38, ' ')); });
    // The device goes away while the song plays.
    checkAt(300, [&] { machine().setSoundDeviceMissing(true); });
    checkAt(400, [&] {
        EXPECT_EQ(text(24, 1, 42), "Songname: A name of thirty-two characters.");
        EXPECT_EQ(text(24, 43, 80), "       NO SOUND DEVICE                ");
        EXPECT_EQ(attributeAt(50, 24), 0x1C);
    });
    typeAt(500, PcKey::H);  // a full redraw keeps it
    typeAt(600, PcKey::P);
    // Ends the pause, so the message has to outlast both the pause and the return to playing.
    typeAt(700, PcKey::Space);
    checkAt(800, [&] { EXPECT_EQ(text(24, 50, 64), "NO SOUND DEVICE"); });
    play({"song"}, 900);
}

}  // namespace
}  // namespace quirotest
