// The live display box: its frame and rows in either song mode and either play mode, the meters
// by level, muted tracks while a song plays, and the box drawn from the user tick while the main
// program writes into a window.

#include "tracker/play/play_control.h"

#include "platform/pc/cpu.h"
#include "tracker/play/tests/play_fixture.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/shell/user_tick.h"

#include <cstdio>
#include <string>

namespace tracker {
namespace {

using playtest::Ms;
using playtest::PcKey;
using playtest::PlayTest;
using playtest::SongPlan;

// One value goes into the pattern. snprintf cuts at 31 characters, more than the 19 columns of any
// row compared here.
std::string format(const char* pattern, int value) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Each case runs the main loop for a second and reads the box at 900 ms, while the engine still
// plays. F5 has to show an order and F6 must not. The bottom row follows the track count: 9 tracks
// give 9 + 37 = 46 and 11 give 48.
TEST_F(PlayTest, TheBoxShowsThePositionTempoAndCiSpeedInEitherSongMode) {
    struct Case {
        SongMode mode;
        PcKey key;
        // The tempo appears as two hexadecimal digits and the CI speed in decimal, padded with a
        // space: 0x1A reads "1A", 16 reads "16" and 1 reads " 1".
        int tempo, ciSpeed;
        const char* title;
        int bottom;
        const char* tempoText;
        const char* ciSpeedText;
    };
    const Case cases[] = {
        {SongMode::Melodic, PcKey::F5, 0, 1, "Playing song...    ", 46, "00", " 1"},
        {SongMode::Percussive, PcKey::F5, 0, 1, "Playing song...    ", 48, "00", " 1"},
        {SongMode::Melodic, PcKey::F6, 0x0B, 16, "Playing pattern... ", 46, "0B", "16"},
        {SongMode::Percussive, PcKey::F6, 0x1A, 12, "Playing pattern... ", 48, "1A", "12"},
    };
    for (const Case& c : cases) {
        // The title is the same in both song modes, so the bottom row is added to tell the cases
        // apart.
        SCOPED_TRACE(c.title + std::to_string(c.bottom));
        rebuildMachine();
        const bool songMode = c.key == PcKey::F5;
        typeAt(50, c.key);
        // Nothing runs yet: the check is only put into the script, and runLoop at the end of the
        // loop body carries it out. It may therefore use c by reference.
        checkAt(900, [&] {
            EXPECT_EQ(editor.playMode, songMode ? PlayingSong : PlayingPattern);
            // The double frame in light red on black.
            EXPECT_EQ(characterAt(60, 28), 0xC9);
            EXPECT_EQ(characterAt(80, 28), 0xBB);
            EXPECT_EQ(characterAt(60, c.bottom), 0xC8);
            EXPECT_EQ(characterAt(80, c.bottom), 0xBC);
            EXPECT_EQ(characterAt(60, 40), 0xBA);
            EXPECT_EQ(attributeAt(80, c.bottom), 0x0C);
            // A box with the height for 11 tracks would still have its side on row 47 in melodic
            // mode, where it has to end on row 46.
            EXPECT_NE(characterAt(60, c.bottom + 1), 0xBA) << "the box ends there";

            EXPECT_EQ(boxText(29), c.title);
            EXPECT_EQ(attributeAt(61, 29), 0x0A);
            // While a pattern plays alone there is no order to show, and the row has to be 19
            // blanks, the full width from column 61 to 79.
            EXPECT_EQ(boxText(31), songMode ? format("Current order:   %02X", engine.getOrder())
                                            : std::string(19, ' '));
            EXPECT_EQ(boxText(32), format("Current pattern: %02X", engine.getPattern()));
            // The label takes 17 columns, 61 to 77, and the number stands in 78 and 79. Only the
            // label is compared at every CI speed.
            EXPECT_EQ(boxText(33).substr(0, 17), "Current line:    ");
            if (c.ciSpeed == 1) {  // every interrupt a tick: the display is as fresh as the engine
                EXPECT_EQ(boxText(33), format("Current line:    %02d", engine.getLine()));
            }
            EXPECT_EQ(boxText(34), std::string("Current tempo:   ") + c.tempoText);
            EXPECT_EQ(boxText(35), std::string("Current CI speed:") + c.ciSpeedText);
            EXPECT_EQ(attributeAt(61, 32), 0x02) << "label";
            EXPECT_EQ(attributeAt(78, 32), 0x0A) << "value";
            for (int track = 0; track < editor.trackCount; ++track) {
                // Mind the argument order: text takes the row first and then the columns, while
                // characterAt and attributeAt take the column first.
                EXPECT_EQ(text(37 + track, 78, 79), format("%2d", track));
                EXPECT_EQ(attributeAt(78, 37 + track), 0x0F);
            }
        });
        endAt(1000);
        // The main loop does not return by itself. EndedByScript shows that it was still running
        // when endAt stopped it at 1000 ms.
        EXPECT_EQ(runLoop({c.mode, {0, 1}, c.tempo, c.ciSpeed}), pc::ScriptedEnd::EndedByScript);
    }
}

// A meter of level n fills n cells from column 61: the last is "-", the one before it "=", and
// those further left 0xF0. The colour belongs to the cell's place and not to the level: 0x0A up to
// the 7th cell, 0x0E from the 8th to the 13th, 0x0C from the 14th. The cases sit on both sides of
// each change.
TEST_F(PlayTest, AMeterHasOneCellALevelInTheColoursOfItsPositions) {
    struct Case {
        int level;
        const char* cells;  // 17 cells
        uint8_t lastAttribute;  // of the level's last cell
    };
    const Case cases[] = {
        {0, "                 ", 0x00},
        {1, "-                ", 0x0A},
        {2, "=-               ", 0x0A},
        {3, "\xF0=-              ", 0x0A},
        {7, "\xF0\xF0\xF0\xF0\xF0=-          ", 0x0A},
        {8, "\xF0\xF0\xF0\xF0\xF0\xF0=-         ", 0x0E},
        {13, "\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0=-    ", 0x0E},
        {14, "\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0=-   ", 0x0C},
        {16, "\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0\xF0=- ", 0x0C},
    };
    typeAt(50, PcKey::F6);
    checkAt(300, [&] {
        // The sequencer held: the meters keep the levels given.
        engine.running = false;
        // Case t becomes the level of track t, so the nine cases fill the nine melodic tracks and
        // are all read from one picture. Another case would need a tenth track.
        for (size_t t = 0; t < std::size(cases); ++t) engine.meterLevel[t] = int16_t(cases[t].level);
    });
    // The 200 ms since the levels were set give the user tick time to draw them.
    checkAt(500, [&] {
        for (size_t t = 0; t < std::size(cases); ++t) {
            const Case& c = cases[t];
            const int row = 37 + int(t);
            SCOPED_TRACE(c.level);
            std::string cells;
            // A blank cell may hold character 0 or a space. Both are taken as a space, which is
            // what the expected cells use.
            for (int x = 61; x <= 77; ++x) cells += char(characterAt(x, row) ? characterAt(x, row) : ' ');
            EXPECT_EQ(cells, c.cells);
            if (c.level > 0) {
                // Level 1 is column 61, so the last lit cell is at 60 + level: level 8 ends in
                // column 68.
                EXPECT_EQ(attributeAt(60 + c.level, row), c.lastAttribute);
            }
            // The first cell keeps its colour however high the level: at level 16 the bar ends in
            // 0x0C and still starts in 0x0A.
            if (c.level > 0) {
                EXPECT_EQ(attributeAt(61, row), 0x0A);
            }
            // For level 16 this is column 77, the last one left of the track number. A level of 17
            // would make it column 78, which holds the number.
            if (c.level < 17) {
                EXPECT_EQ(attributeAt(61 + c.level, row), 0x00) << "blank after the meter";
            }
        }
    });
    endAt(600);
    runLoop({SongMode::Melodic, {0}});
}

TEST_F(PlayTest, ATrackSwitchedOffWhilePlayingIsKeyedOffAndShownMuted) {
    struct Case {
        SongMode mode;
        PcKey key;
        int track;
        bool beforePlaying;  // switched off first, then F6
    };
    const Case cases[] = {
        {SongMode::Melodic, PcKey::F3, 2, false},
        {SongMode::Melodic, PcKey::F4, 3, true},
        {SongMode::Percussive, PcKey::F1, 0, false},
        {SongMode::Percussive, PcKey::F11, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.track);
        rebuildMachine();
        const int row = 37 + c.track;
        // In percussive mode tracks 6 and up are rhythm sounds, which the OPL2 does not key
        // through a voice's own register, so the key bit says nothing about them.
        const bool melodicVoice = c.track < 6 || c.mode == SongMode::Melodic;
        // Registers 0xB0 to 0xB8 of the OPL2 hold the key-on bit, 0x20, of its nine voices. For
        // track 10 the result, 0xBA, is no such register, and the checks that use it are left out.
        const uint8_t keyRegister = uint8_t(0xB0 + c.track);
        // Both start with the value that fails below, so a callback that never ran cannot pass for
        // a good result.
        bool keyedBefore = false, keyedAfter = true;
        if (c.beforePlaying) {
            typeAt(30, c.key, {.alt = true});
            typeAt(50, PcKey::F6);
        } else {
            typeAt(50, PcKey::F6);
            // Read one millisecond before the key is typed, to show that there was a sounding note
            // to cut off.
            checkAt(399, [&] { keyedBefore = (opl2Register(keyRegister) & 0x20) != 0; });
            typeAt(400, c.key, {.alt = true});
            whenFirst([&] { return editor.trackOn[size_t(c.track)] == 0; },
                      [&] { keyedAfter = (opl2Register(keyRegister) & 0x20) != 0; });
        }
        // Past line 32 of the pattern, whose note the track does not play.
        checkAt(2500, [&] {
            EXPECT_GT(engine.getLine(), 33);
            EXPECT_EQ(engine.trackEnabled[size_t(c.track)], 0);
            EXPECT_EQ(text(row, 61, 76), "------MUTE------");
            EXPECT_EQ(attributeAt(61, row), 0x07);
            EXPECT_EQ(text(row, 78, 79), format("%2d", c.track));
            // Track 0 or 1 is a melodic voice in either song mode, so its key bit can be checked
            // in every case.
            const int other = c.track == 0 ? 1 : 0;
            EXPECT_NE(text(37 + other, 61, 76), "------MUTE------");
            if (melodicVoice) {
                EXPECT_EQ(opl2Register(keyRegister) & 0x20, 0) << "silent";
            }
            EXPECT_NE(opl2Register(uint8_t(0xB0 + other)) & 0x20, 0) << "the others play";
        });
        endAt(2600);
        runLoop({c.mode, {0}});
        // The two key states were only recorded when the track was switched off during playing,
        // and they mean something only for a melodic voice.
        if (!c.beforePlaying && melodicVoice) {
            EXPECT_TRUE(keyedBefore);
            EXPECT_FALSE(keyedAfter) << "keyed off at once";
        }
    }
}

// The user tick draws the box in the middle of the main program's own output. If it moved the
// toolkit's text position or window, the question would come out scattered or in the wrong place.
// No main loop runs here, so the test itself starts the engine, the tick and the box.
TEST_F(PlayTest, TheBoxAndAWindowDrawnAtTheSameTimeLeaveEachOtherIntact) {
    const std::string question = "Do you want to quit Quellarion (Y/N)?";
    std::string before, during, after, windowText;
    ToolkitState state;
    int drawnLines = 0;
    // A picture of the page that can be compared at different times: the box's interior, which
    // changes with the music, is replaced by dots. With 9 tracks it ends on row 45.
    auto page = [this] {
        std::string cells;
        for (int y = 1; y <= 50; ++y)
            for (int x = 1; x <= 80; ++x) {
                const bool inBox = x >= 61 && x <= 79 && y >= 29 && y <= 45;
                cells += inBox ? '.' : char(characterAt(x, y));
                cells += inBox ? '.' : char(attributeAt(x, y));
            }
        return cells;
    };
    runInNewSong(SongMode::Melodic, [&] {
        buildSong({SongMode::Melodic, {0}, 0, 1});
        installUserTick();
        engine.startPlaying(song, 0, true, false);
        // This has to follow startPlaying, because the box is drawn only while the engine plays.
        showPlayBox(PlayingSong);
        before = page();
        // The main program writes a window's text a character at a time, and the ticks come in
        // between the characters.
        openWindow(20, 23, 60, 26, 14, 5, DoubleFrame);
        setTextPosition(22, 24);
        const int firstLine = engine.getLine();
        for (char ch : question) {
            if (!ch) break;
            // putText takes a string ending in zero, so each character is wrapped in one. The next
            // call goes on where this one left the text position, which is the state a tick might
            // disturb.
            const char one[2] = {ch, 0};
            putText(0x5E, one);
            // Machine time passes here and lets the ticks in: 37 characters at 40 ms each make
            // about 1.5 s.
            pc::waitPoint(pc::WaitReason::Sleep, 40 * Ms);
        }
        drawnLines = engine.getLine() - firstLine;
        // Taken before closeWindow, which sets the window back to the whole page.
        state = saveToolkitState();
        during = page();
        windowText = text(24, 22, 21 + int(question.size()));
        closeWindow();
        after = page();
    });
    // Without this the test could pass with no tick at all between the characters.
    EXPECT_GT(drawnLines, 20) << "many ticks came while the window was written";
    EXPECT_EQ(windowText, question) << "the window's text in one piece";
    EXPECT_EQ(state.windowLeft, 20);
    EXPECT_EQ(state.windowTop, 23);
    EXPECT_EQ(state.windowRight, 60);
    EXPECT_EQ(state.windowBottom, 26);
    // The text starts in column 22 and has 37 characters, so the position has to be column 59,
    // still on row 24.
    EXPECT_EQ(state.textX, 22 + int(question.size()));
    EXPECT_EQ(state.textY, 24);
    EXPECT_NE(during, before);
    EXPECT_EQ(after, before) << "outside its interior the box wrote nothing; the window restored the rest";
    EXPECT_EQ(boxText(29), "Playing song...    ");
    EXPECT_EQ(boxText(32), "Current pattern: 00");
    EXPECT_EQ(text(37, 78, 79), " 0");
}

}  // namespace
}  // namespace tracker
