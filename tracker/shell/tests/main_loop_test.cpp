// QUELL from the title screen to the main loop: the prompt's choice, the new song, the global
// keys and the way out.

#include "tracker/tests/quell_fixture.h"

#include "platform/bios/boot.h"
#include "tracker/shell/tracker_state.h"

#include <string>

namespace tracker {
namespace {

using pc::PcKey;
using quelltest::QuellTest;

TEST_F(QuellTest, TitleScreenUnderThePrompt) {
    // No key is typed, so the prompt is still open when the run ends and the title screen can be
    // checked.
    endAt(100);
    runQuell({});
    EXPECT_EQ(text(1, 2, 6), "QUELL");
    EXPECT_NE(text(1).find("1.45"), std::string::npos) << text(1);
    for (int x = 1; x <= 80; ++x) ASSERT_EQ(attributeAt(x, 1), 0x4E) << x;
    EXPECT_EQ(text(50, 3, 77), "F1=Help F2=Pattern F3=Ins F4=Quit F5=Play F7=Order F8=Stop F9=Load F10=Save");
    // The logo: eight rows of blocks from column 7.
    for (int y = 36; y <= 43; ++y) {
        // Each row needs at least one full block (0xDB) or upper half block (0xDF); the exact
        // shape of the letters is left open.
        bool blocks = false;
        for (int x = 7; x <= 80; ++x) blocks = blocks || characterAt(x, y) == 0xDB || characterAt(x, y) == 0xDF;
        EXPECT_TRUE(blocks) << y;
        EXPECT_EQ(attributeAt(7, y), 0x1B) << y;
    }
    // The rows just above and below must be empty, which limits the logo to rows 36 to 43.
    EXPECT_EQ(characterAt(7, 35), 0);
    EXPECT_EQ(characterAt(7, 44), 0);
    EXPECT_EQ(attributeAt(3, 10), 0x10);
}

// The prompt starts on melodic and either arrow switches, so an even number of arrows ends on
// melodic and an odd number on percussive. Escape changes nothing, and the keypad's Enter accepts
// like the main one.
TEST_F(QuellTest, ThePromptChoosesTheSongType) {
    struct Case {
        std::initializer_list<PcKey> keys;
        SongMode mode;
    };
    const Case cases[] = {
        {{PcKey::Enter}, SongMode::Melodic},
        {{PcKey::Right, PcKey::Enter}, SongMode::Percussive},
        {{PcKey::Left, PcKey::Left, PcKey::Enter}, SongMode::Melodic},
        {{PcKey::Escape, PcKey::Escape, PcKey::Enter}, SongMode::Melodic},
        {{PcKey::Left, PcKey::Escape, PcKey::KeypadEnter}, SongMode::Percussive},
    };
    for (const Case& c : cases) {
        rebuildMachine();
        int ms = 10;
        // The keys come 10 ms apart, the first at 20 ms, so the prompt receives them one by one.
        for (PcKey key : c.keys) typeAt(ms += 10, key);
        EXPECT_EQ(runQuell({}), pc::ScriptedEnd::WaitingForKey) << "the pattern editor waits";
        SCOPED_TRACE(int(&c - cases));
        EXPECT_EQ(headerCopy.songMode, c.mode);
        // song has to agree with headerCopy, which shows that newSong copied the header over after
        // the choice.
        EXPECT_EQ(song.songMode, c.mode);
        EXPECT_EQ(editor.trackCount, c.mode == SongMode::Melodic ? 9 : 11);
        const bool percussionHeaders = text(3).find("BD   SD   TT   TC   HH") != std::string::npos;
        EXPECT_EQ(percussionHeaders, c.mode == SongMode::Percussive) << text(3);
        EXPECT_EQ(editor.activeEditor, PatternEditor);
        // The new song: empty, every track on, the engine's clock hooked.
        EXPECT_EQ(headerCopy.tempo, 1);
        EXPECT_EQ(headerCopy.patternCount, 0);
        // 0xFF marks the end of the order list, so the song has no order to play.
        EXPECT_EQ(headerCopy.orders[0], 0xFF);
        EXPECT_EQ(editor.octave, 4);
        EXPECT_TRUE(engine.clockInstalled);
        EXPECT_NE(machine().vectors.get(bios::TimerVector), pc::InterruptHandler{});
    }
}

// Alt with F1 to F11 stands for tracks 0 to 10, so the key's number is one above the track's. The
// song here is melodic with 9 tracks, yet track 10 can be switched as well, because the switches
// cover MaxTracks.
TEST_F(QuellTest, AltFunctionKeysToggleTheTracks) {
    typeAt(20, PcKey::Enter);
    typeAt(40, PcKey::F3, {.alt = true});   // track 2
    typeAt(50, PcKey::F11, {.alt = true});  // track 10
    typeAt(60, PcKey::F10, {.alt = true});  // track 9 ...
    typeAt(70, PcKey::F10, {.alt = true});  // ... and back on
    typeAt(80, PcKey::F1, {.alt = true});   // track 0
    EXPECT_EQ(runQuell({}), pc::ScriptedEnd::WaitingForKey);
    const uint16_t expected[MaxTracks] = {0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 0};
    for (int track = 0; track < MaxTracks; ++track) {
        // The editor and the engine each keep their own switches; a toggle has to change both, or
        // the screen and the sound would disagree.
        EXPECT_EQ(editor.trackOn[size_t(track)], expected[track]) << track;
        EXPECT_EQ(engine.trackEnabled[size_t(track)], expected[track]) << track;
    }
}

TEST_F(QuellTest, KeysWithoutACommandYetLeaveThePatternEditorWorking) {
    typeAt(20, PcKey::Enter);
    for (PcKey key : {PcKey::F3})
        typeAt(30 + int(key) * 5, key);
    typeAt(200, PcKey::F8, {.shift = true});
    typeAt(210, PcKey::F2);
    // With the octave of 4 that newSong sets, this key enters C-5. The note arrives only if the
    // pattern editor is active again after the keys before it.
    typeTextAt(250, "q");
    EXPECT_EQ(runQuell({}), pc::ScriptedEnd::WaitingForKey);
    EXPECT_EQ(patternBlock(0)[0], 0x15) << "C-5 entered after all those keys";
    EXPECT_EQ(text(10, 5, 7), "C-5") << "on the line above the cursor's";
}

TEST_F(QuellTest, AConfirmedQuitEndsWithTheNoticeAndEveryHookUndone) {
    // The handlers are read before QUELL starts, so the checks at the end compare with the state
    // it found.
    const pc::InterruptHandler clock = machine().vectors.get(bios::TimerVector);
    const pc::InterruptHandler keyboard = machine().vectors.get(bios::KeyboardVector);
    const pc::InterruptHandler tick = machine().vectors.get(bios::UserTimerVector);
    typeAt(20, PcKey::Enter);
    typeTextAt(40, "qwe");
    typeAt(60, PcKey::F4);
    typeTextAt(70, "y");  // the quit confirmed
    // quellMain has no normal return, so Returned means that exitProgram was reached; a quit that
    // was not confirmed would leave the run waiting for a key. The -f switch matters only when the
    // chip is not found.
    EXPECT_EQ(runQuell({"-f"}), pc::ScriptedEnd::Returned);
    EXPECT_EQ(exitCode, 0);
    // The notice is drawn on the screen, and a quit has no message, so nothing goes to the
    // standard output.
    EXPECT_EQ(standardOutput, "");
    EXPECT_EQ(machine().vectors.get(bios::TimerVector), clock);
    EXPECT_EQ(machine().vectors.get(bios::KeyboardVector), keyboard);
    EXPECT_EQ(machine().vectors.get(bios::UserTimerVector), tick);
    EXPECT_EQ(machine().video.rows(), 25);
    EXPECT_EQ(text(10, 30, 72), "Read the README for additional information.");
}

}  // namespace
}  // namespace tracker
