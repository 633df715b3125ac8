// The keys of the main loop: volume and fades, tempo and CI speed, the parameter field, track
// switches, moves in the song, pause, the DOS shell, next song and quit.

#include "player/player_state.h"
#include "player/tests/player_fixture.h"
#include "platform/dos/environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quirotest {
namespace {

using pc::PcKey;
using pc::ScriptedEnd;

// Passed to typeAt as its third argument for the shifted digits that switch percussion tracks.
constexpr pc::Modifiers Shift{.shift = true};

// The readers take what the user would see on the screen, while the engine's own values are
// compared separately where a test needs both. Mind the argument order: text takes the row first
// and then the columns, numberAt and attributeAt take the column first.
class KeysTest : public PlayerTest {
protected:
    // Read from the status panel, so it proves the display as well as the level. A panel without a
    // digit at column 74 would read as 0.
    int volume() const { return numberAt(74, 7); }
    // The four cells behind the volume hold spaces when no fade runs.
    bool fading() const { return text(7, 77, 80) == "FADE"; }
    // Columns 67 to 80 make 14 characters, so a closed field equals 14 spaces.
    std::string field() const { return text(25, 67, 80); }
    // Puts a check into the script and returns at once. The lambda runs later, inside play, so it
    // must copy ms, value and fade; references to these parameters would dangle by then.
    void expectVolume(int ms, int value, bool fade) {
        checkAt(ms, [this, ms, value, fade] {
            EXPECT_EQ(volume(), value) << "at " << ms << " ms";
            EXPECT_EQ(fading(), fade) << "at " << ms << " ms";
        });
    }
};

// Nothing runs until play at the end: the calls before it fill the script, ordered by their times.
// This order holds for all the tests here, and locals captured by reference stay alive because
// play returns before the test body does.
TEST_F(KeysTest, VolumeStepsAndQuickFades) {
    writeSong("song.qsg", slowSong());
    // The volume starts at its maximum of 64, so this step must change nothing.
    typeTextAt(200, "+");
    expectVolume(250, 64, false);
    // Each minus takes one off: 64 - 4 = 60.
    typeTextAt(300, "----");
    expectVolume(400, 60, false);
    // A quick fade covers 8 steps, and 60 + 8 = 68 is held at 64.
    typeTextAt(500, "*");  // a quick fade to 64
    checkAt(510, [&] { EXPECT_TRUE(fading()); });
    checkAt(511, [&] { EXPECT_EQ(attributeAt(77, 7), 0x9F); });
    expectVolume(800, 64, false);
    // One quick fade down: 64 - 8 = 56.
    typeTextAt(900, "/");
    expectVolume(1200, 56, false);
    // Each step counts from the volume the engine has reached, so give each quick fade its time.
    for (int i = 0; i < 8; ++i) typeTextAt(1300 + 200 * i, "/");  // at least 0
    // Seven of the eight fades bring 56 to 0 and the eighth meets the lower limit. The last key
    // comes at 1300 + 200 * 7 = 2700 ms, which leaves it 300 ms to finish.
    expectVolume(3000, 0, false);
    typeTextAt(3100, "-");
    expectVolume(3200, 0, false);
    play({"song"}, 3300);
}

// F works as a switch: it starts the fade, stops it at the level reached, and starts it again from
// that level.
TEST_F(KeysTest, FadeOutStopsWhereItIsAndGoesOnFromThere) {
    writeSong("song.qsg", slowSong());
    typeAt(200, PcKey::F);
    // Written by the check at 1600 ms and read by the later ones, so those checks depend on their
    // order in time.
    int stoppedAt = -1;
    checkAt(300, [&] { EXPECT_TRUE(fading()); });
    typeAt(1500, PcKey::F);
    checkAt(1600, [&] {
        EXPECT_FALSE(fading());
        stoppedAt = volume();
        // The exact level depends on timing, so only a range is asked for: the fade has moved from
        // 64 but has not gone below 51.
        EXPECT_LT(stoppedAt, 64);
        EXPECT_GT(stoppedAt, 50);
    });
    checkAt(2500, [&] { EXPECT_EQ(volume(), stoppedAt) << "the volume stays where the fade brought it"; });
    typeAt(2600, PcKey::F);
    checkAt(3500, [&] {
        EXPECT_TRUE(fading());
        // Below the stopped level, so the second fade did go on downwards.
        EXPECT_LT(volume(), stoppedAt);
    });
    typeTextAt(3600, "+");  // cancels the fade
    checkAt(3700, [&] {
        EXPECT_FALSE(fading());
        // Takes a new reference level after the cancelled fade; the next check shows that it no
        // longer moves.
        stoppedAt = volume();
    });
    checkAt(4500, [&] { EXPECT_EQ(volume(), stoppedAt); });
    play({"song"}, 4600);
}

TEST_F(KeysTest, AFadedOutVolumeStaysForTheNextSong) {
    // Two songs are needed, because N does nothing when only one is given.
    writeSong("a.qsg", slowSong());
    writeSong("b.qsg", slowSong());
    typeAt(200, PcKey::Z);
    // Z has opened the fade speed field, so plus now changes the speed and not the volume. The
    // speed starts at 8, and seven steps make 15.
    typeTextAt(250, "+++++++");  // fade speed 15: down in a few ticks
    typeAt(300, PcKey::F);
    expectVolume(1000, 0, false);
    typeAt(1100, PcKey::N);
    checkAt(1300, [&] {
        EXPECT_EQ(text(25, 1, 13), "Playing B.QSG");
        // The new song must not set the volume back to 64.
        EXPECT_EQ(volume(), 0);
    });
    // From 0 a quick fade up brings 0 + 8 = 8, so the faded volume can still be raised by hand.
    typeTextAt(1400, "*");
    expectVolume(1600, 8, false);
    play({"a", "b"}, 1700);
}

// T opens the field with the tempo and then changes between tempo and CI speed. While it is open,
// plus and minus belong to the value shown.
TEST_F(KeysTest, TempoAndCiSpeedInTheParameterField) {
    SongPlan plan = slowSong();
    // Both values start one below their upper limits of 31 and 16, so that two presses of plus
    // test the step and then the limit.
    plan.tempo = 30;
    plan.ciSpeed = 15;
    writeSong("song.qsg", plan);
    typeAt(200, PcKey::T);
    checkAt(250, [&] {
        EXPECT_EQ(field(), "     TEMPO  30");
        EXPECT_EQ(attributeAt(67, 25), 0x4F);
        // The last cell of the value has the field's attribute with bit 7 set as well: 0x4F + 0x80
        // = 0xCF.
        EXPECT_EQ(attributeAt(79, 25), 0xCF);
    });
    typeTextAt(300, "++");
    checkAt(350, [&] {
        EXPECT_EQ(field(), "     TEMPO  31");
        EXPECT_EQ(player::engine.getTempo(), 31) << "at most 31";
        // The value is compared in three places, as the field, the engine and the status panel
        // could each go out of step.
        EXPECT_EQ(numberAt(74, 2), 31);
    });
    typeAt(400, PcKey::T);
    checkAt(450, [&] { EXPECT_EQ(field(), "  CI SPEED  15"); });
    typeTextAt(500, "++");
    checkAt(550, [&] {
        EXPECT_EQ(field(), "  CI SPEED  16") << "16 stays and is shown again";
        EXPECT_EQ(player::engine.getCiSpeed(), 16);
        EXPECT_EQ(numberAt(74, 3), 16);
    });
    // The field comes back with the changed tempo of 31, not with the 30 stored in the song.
    typeAt(600, PcKey::T);
    checkAt(650, [&] { EXPECT_EQ(field(), "     TEMPO  31"); });
    typeTextAt(700, "-");
    checkAt(750, [&] { EXPECT_EQ(player::engine.getTempo(), 30); });
    typeAt(800, PcKey::Enter);
    checkAt(850, [&] {
        EXPECT_EQ(field(), std::string(14, ' '));
        // The closed field returns to the colour of the rest of row 25.
        EXPECT_EQ(attributeAt(67, 25), 0x4E);
    });
    typeTextAt(900, "-");  // the volume again
    checkAt(950, [&] {
        // With the field closed, minus takes the volume from 64 to 63 and leaves the tempo at 30.
        EXPECT_EQ(volume(), 63);
        EXPECT_EQ(player::engine.getTempo(), 30);
    });
    play({"song"}, 1000);
}

TEST_F(KeysTest, TheParameterFieldClosesAfterTenSecondsWithoutAnAdjustment) {
    writeSong("song.qsg", slowSong());
    typeAt(200, PcKey::Z);
    // This adjustment restarts the ten seconds. Counted from Z the field would close at 10200 ms,
    // counted from here at 11000 ms.
    typeTextAt(1000, "-");
    checkAt(1050, [&] { EXPECT_EQ(field(), "FADE SPEED   7"); });
    // Past 10200 ms but before 11000 ms, so the field is open only if the adjustment counted.
    checkAt(10500, [&] { EXPECT_EQ(field(), "FADE SPEED   7"); });
    checkAt(11500, [&] { EXPECT_EQ(field(), std::string(14, ' ')); });
    typeTextAt(11600, "-");
    checkAt(11700, [&] { EXPECT_EQ(volume(), 63) << "+ and - change the volume again"; });
    play({"song"}, 11800);
}

TEST_F(KeysTest, FadingOutClosesTheParameterField) {
    writeSong("song.qsg", slowSong());
    typeAt(200, PcKey::Z);
    checkAt(250, [&] { EXPECT_EQ(field(), "FADE SPEED   8"); });
    // One key does two things here: it closes the field and starts the fade.
    typeAt(300, PcKey::F);
    checkAt(350, [&] {
        EXPECT_EQ(field(), std::string(14, ' '));
        EXPECT_TRUE(fading());
    });
    play({"song"}, 400);
}

// Digit n switches track n - 1, whose row on the screen is track + 2. Digit 1 thus acts on row 2
// and digit 9 on row 10.
TEST_F(KeysTest, DigitsSwitchTheMelodicTracks) {
    SongPlan plan = slowSong();
    // The first and the last melodic track get a note; track 0 also has an effect, so that muting
    // has a name to clear.
    plan.cells = {{0, 0, 0, {note(1, 4), 0x0C, 0x20}}, {0, 0, 8, {note(3, 4), 0, 0}}};
    writeSong("song.qsg", plan);
    typeTextAt(200, "1");
    checkAt(250, [&] {
        // The instrument, note and volume fields go blank while the separators of the frame stay.
        EXPECT_EQ(text(2, 3, 18), "    \xB3     \xB3    \xB3");
        // MUTE is spread over the meter squares. The literal is split before the last E because a
        // hexadecimal escape takes in every hex digit that follows it, and E is one.
        EXPECT_EQ(text(2, 20, 33), "\xFE\xFE\xFE\xFEM\xFEU\xFET\xFE" "E\xFE\xFE\xFE");
        // The M stands at column 24 in its own colour, and the square beside it keeps the colour
        // of an unlit one.
        EXPECT_EQ(attributeAt(24, 2), 0x7F);
        EXPECT_EQ(attributeAt(25, 2), 0x78);
        EXPECT_EQ(text(2, 38, 59), std::string(22, ' '));
        EXPECT_EQ(player::engine.trackEnabled[0], 0);
    });
    typeTextAt(300, "1");
    checkAt(350, [&] {
        // Switching the track on again brings back the note and effect name of the entry, though
        // the song has not stepped to a new one.
        EXPECT_EQ(text(2, 9, 11), "C-4");
        EXPECT_EQ(text(2, 38, 59), "set volume            ");
        EXPECT_EQ(player::engine.trackEnabled[0], 1);
    });
    typeTextAt(400, "9");
    checkAt(450, [&] {
        EXPECT_EQ(text(10, 24, 24), "M");
        EXPECT_EQ(player::engine.trackEnabled[8], 0);
    });
    typeTextAt(500, "!");  // Shift+1 is no track in a 9-track song
    checkAt(550, [&] { EXPECT_EQ(player::engine.trackEnabled[6], 1); });
    play({"song"}, 600);
}

// A percussive song has 11 tracks: 0 to 5 are melodic and answer to plain digits, 6 to 10 are
// percussion and answer to Shift with 1 to 5.
TEST_F(KeysTest, ShiftedDigitsSwitchThePercussionTracks) {
    SongPlan plan = slowSong();
    plan.percussive = true;
    writeSong("drums.qsg", plan);
    // Reads the flags when it is called, so inside a check it gives the state at that time.
    // Position t in the list is track t.
    auto enabled = [] {
        std::vector<int> on;
        for (int t = 0; t < 11; ++t) on.push_back(player::engine.trackEnabled[size_t(t)]);
        return on;
    };
    typeTextAt(200, "789");
    checkAt(250, [&] { EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})) << "7-9 do nothing"; });
    typeAt(300, PcKey::Digit1, Shift);
    checkAt(350, [&] {
        EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1}));
        // Track 6 is on row 6 + 2 = 8.
        EXPECT_EQ(text(8, 24, 24), "M") << "the bass drum row";
    });
    typeAt(400, PcKey::Digit2, Shift);  // '@' on the US layout
    // Track 7 is switched off by the key before and on again by this one. Were the two characters
    // bound to different tracks, position 7 would be 0 below.
    typeAt(450, PcKey::Quote, Shift);   // '"', the same track
    typeAt(500, PcKey::Digit5, Shift);
    checkAt(550, [&] { EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0})); });
    // The pound sign of a UK keyboard (0x9C) and the currency sign of code page 865 (0xAF),
    // typed with Alt and the keypad.
    auto altCode = [this](int ms, std::vector<PcKey> digits) {
        // The digits move into the scheduled lambda, because the vector given to altCode is gone
        // when the codes are sent.
        clock().at(pc::Ticks(ms) * Ms, [digits = std::move(digits)](pc::ScriptedClock& c) {
            std::vector<uint8_t> codes;
            // Alt goes down first and comes up last. The BIOS gathers the keypad digits while Alt
            // is held and delivers the character when it is released: 156 is 0x9C and 175 is 0xAF.
            pc::appendScanCodes(PcKey::LeftAlt, true, codes);
            for (PcKey digit : digits) {
                pc::appendScanCodes(digit, true, codes);
                pc::appendScanCodes(digit, false, codes);
            }
            pc::appendScanCodes(PcKey::LeftAlt, false, codes);
            for (uint8_t code : codes) c.machine().keyboard.queueScanCode(code);
        });
    };
    altCode(600, {PcKey::Keypad1, PcKey::Keypad5, PcKey::Keypad6});
    altCode(700, {PcKey::Keypad1, PcKey::Keypad7, PcKey::Keypad5});
    // The two characters together have switched off tracks 8 and 9, which completes Shift+3 and
    // Shift+4 for these layouts.
    checkAt(800, [&] { EXPECT_EQ(enabled(), (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0})); });
    // Plain digits still reach the melodic tracks of a percussive song.
    typeTextAt(900, "1");
    checkAt(950, [&] { EXPECT_EQ(enabled(), (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0})); });
    play({"drums"}, 1000);
}

// The expected lines count key presses alone, so the song must be slow enough not to step a line
// by itself between them. The start at order 5 comes from the -O5 argument.
TEST_F(KeysTest, ArrowsMoveByLineAndOrder) {
    writeSong("song.qsg", slowSong(8));
    // Schedules a check of both panel numbers. The values are copied, as the lambda outlives the
    // call.
    auto position = [this](int ms, int order, int line) {
        checkAt(ms, [this, ms, order, line] {
            EXPECT_EQ(numberAt(74, 4), order) << "at " << ms << " ms";
            EXPECT_EQ(numberAt(74, 6), line) << "at " << ms << " ms";
        });
    };
    position(200, 5, 0);
    typeAt(300, PcKey::Down);
    typeAt(350, PcKey::Down);
    position(400, 5, 2);
    typeAt(450, PcKey::Left);  // line 2: the order before
    position(500, 4, 0);
    typeAt(550, PcKey::Down);
    typeAt(560, PcKey::Down);
    typeAt(570, PcKey::Down);
    typeAt(600, PcKey::Left);  // line 3: the start of this order
    position(650, 4, 0);
    // Five presses from order 4: the fourth reaches order 0 and the fifth must stay there.
    typeAt(700, PcKey::Left);
    typeAt(710, PcKey::Left);
    typeAt(720, PcKey::Left);
    typeAt(730, PcKey::Left);
    typeAt(740, PcKey::Left);
    position(800, 0, 0);
    typeAt(850, PcKey::Up);  // order 0, line 0: nothing
    position(900, 0, 0);
    typeAt(950, PcKey::Right);
    typeAt(960, PcKey::Right);
    typeAt(970, PcKey::Right);
    position(1000, 3, 0);
    typeAt(1050, PcKey::Up);  // line 63 of the order before
    position(1100, 2, 63);
    typeAt(1150, PcKey::Down);  // on to the next order
    position(1200, 3, 0);
    // Four presses lead from order 3 to order 7, the last of the eight.
    for (int i = 0; i < 4; ++i) typeAt(1250 + 10 * i, PcKey::Right);
    position(1300, 7, 0);
    typeAt(1350, PcKey::Right);  // the last order: back to 0, and one song stays
    position(1400, 0, 0);
    checkAt(1400, [&] { EXPECT_EQ(text(25, 1, 16), "Playing SONG.QSG"); });
    play({"song", "-O5"}, 1500);
}

// With several songs, Right at the last order starts the next song at order 0, where a single song
// would begin again.
TEST_F(KeysTest, RightAtTheLastOrderGoesOnToTheNextSong) {
    writeSong("a.qsg", slowSong(2));
    writeSong("b.qsg", slowSong(2));
    typeAt(200, PcKey::Right);
    checkAt(250, [&] { EXPECT_EQ(numberAt(74, 4), 1); });
    typeAt(300, PcKey::Right);
    checkAt(400, [&] {
        EXPECT_EQ(text(25, 1, 13), "Playing B.QSG");
        EXPECT_EQ(numberAt(74, 4), 0);
    });
    play({"a", "b"}, 500);
}

TEST_F(KeysTest, PauseHoldsTheMusicAndTheResumingKeyDoesNothingElse) {
    writeSong("song.qsg", slowSong());
    typeAt(200, PcKey::P);
    checkAt(300, [&] {
        EXPECT_EQ(text(25, 1, 35), "PAUSED - Press any key to resume...");
        EXPECT_EQ(attributeAt(1, 25), 0xCE);
        // Columns 1 and 80 both show the pause colour, so the whole row is painted and not just
        // the text. It is 0x4E with bit 7 set.
        EXPECT_EQ(attributeAt(80, 25), 0xCE);
        EXPECT_FALSE(player::engine.running);
    });
    // Escape is the strictest choice of key: it would end the program if the pause passed it on.
    // The engine running at 500 ms shows that it was used up.
    typeAt(400, PcKey::Escape);
    checkAt(500, [&] {
        EXPECT_TRUE(player::engine.running);
        EXPECT_EQ(text(25, 1, 16), "Playing SONG.QSG");
        EXPECT_EQ(attributeAt(1, 25), 0x4E);
        EXPECT_EQ(volume(), 64);
    });
    play({"song"}, 600);
}

// N goes through the songs as a ring: A, B and then A again.
TEST_F(KeysTest, NextSongAndBackToTheFirstAfterTheLast) {
    writeSong("a.qsg", slowSong());
    writeSong("b.qsg", slowSong());
    checkAt(200, [&] { EXPECT_EQ(text(25, 1, 13), "Playing A.QSG"); });
    typeAt(300, PcKey::N);
    checkAt(400, [&] { EXPECT_EQ(text(25, 1, 13), "Playing B.QSG"); });
    typeAt(500, PcKey::N);
    checkAt(600, [&] { EXPECT_EQ(text(25, 1, 13), "Playing A.QSG"); });
    play({"a", "b"}, 700);
}

TEST_F(KeysTest, WithOneSongNAndTheSongsEndDoNothing) {
    SongPlan plan;
    plan.tempo = 0;
    plan.cells = {{0, 1, 0, {0, 0x0D, 0x00}}};  // the song ends after two lines
    writeSong("a.qsg", plan);
    // This song is on the disk but not among the arguments, so a jump to it would show that the
    // player looks beyond its list.
    writeSong("b.qsg", plan);
    typeAt(200, PcKey::N);
    checkAt(1000, [&] {
        EXPECT_EQ(text(25, 1, 13), "Playing A.QSG");
        // The two-line song has ended many times by now, so playing on means that it loops.
        EXPECT_TRUE(player::engine.playing) << "a single song plays on";
    });
    play({"a"}, 1100);
}

TEST_F(KeysTest, TheEndOfASongGoesOnToTheNextWithSeveral) {
    SongPlan plan;
    plan.tempo = 0;
    plan.cells = {{0, 1, 0, {0, 0x0D, 0x00}}};
    writeSong("a.qsg", plan);
    writeSong("b.qsg", slowSong());
    // Checked early, as the song of two lines is soon over.
    checkAt(50, [&] { EXPECT_EQ(text(25, 1, 13), "Playing A.QSG"); });
    checkAt(1000, [&] { EXPECT_EQ(text(25, 1, 13), "Playing B.QSG"); });
    play({"a", "b"}, 1100);
}

// The command interpreter is a script that notes its arguments.
class ShellTest : public KeysTest {
protected:
    // The base class has already made the scratch folder and entered it, so the script can be
    // written here and its relative calls.txt lands in that folder.
    ShellTest() {
        // Each call adds one line with its arguments joined by spaces in brackets. A shell without
        // arguments therefore gives [] and a command gives [-c command].
        const std::string script = writeFile("shell.sh", "#!/bin/sh\necho \"[$*]\" >> calls.txt\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* previous = std::getenv("COMSPEC");
        // Copies the text before COMSPEC is set, because setenv may invalidate the pointer from
        // getenv.
        previousComspec_ = previous ? std::optional<std::string>(previous) : std::nullopt;
        ::setenv("COMSPEC", script.c_str(), 1);
        clock().setTimeLimit(pc::ticksFromMilliseconds(3'600'000));
    }
    // The environment belongs to the whole process, so the old value must come back for later
    // tests. A variable that was not set is removed, not left empty.
    ~ShellTest() override {
        if (previousComspec_)
            ::setenv("COMSPEC", previousComspec_->c_str(), 1);
        else
            ::unsetenv("COMSPEC");
    }
    // A file that is not there yet gives an empty string, which the tests read as no shell so far.
    std::string calls() const {
        std::ifstream file(folder() + "/calls.txt");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    // Empty when COMSPEC was not set, which differs from a variable set to an empty text.
    std::optional<std::string> previousComspec_;
};

// The -S command opens the first shell, the S key the second. The hint belongs to the interactive
// one alone.
TEST_F(ShellTest, ACommandOnceThenAnInteractiveShellWithTheHint) {
    writeSong("song.qsg", slowSong());
    bool firstShellDone = false;
    // Waits for the first noted call, since the time a shell takes is not known in advance. The
    // output is searched here, before the S key can add its hint.
    whenFirst([&] { return !calls().empty(); },
              [&] {
                  firstShellDone = true;
                  EXPECT_EQ(standardOutput.find("Type exit"), std::string::npos) << "no hint for -S";
              });
    typeAt(500, PcKey::S);
    play({"song", "-S=echo hi"}, 600);
    EXPECT_TRUE(firstShellDone);
    EXPECT_EQ(calls(), "[-c echo hi]\n[]\n");
    // What leaves the host's interpreters: the Unix shells take "exit" in lower case only.
    const size_t hint = standardOutput.find("\nType exit to return to QUIRO...\n\n");
    // The test must stop here if nothing was found: the search below starts at hint + 2, which
    // would wrap round from npos.
    ASSERT_NE(hint, std::string::npos);
    // The match begins with a newline, so hint + 2 lies behind the T of the first hint and only a
    // second one can be found.
    EXPECT_EQ(standardOutput.find("Type exit", hint + 2), std::string::npos) << "once";
    EXPECT_FALSE(player::guard.isInstalled());
}

TEST_F(ShellTest, AnEmptyCommandCarriesOutNothingAndTheNextShellIsInteractive) {
    writeSong("song.qsg", slowSong());
    // -S= gives the interpreter an empty command: nothing to do, so no interactive session
    // opens without its "Type exit" hint.
    typeAt(500, PcKey::S);
    play({"song", "-S="}, 600);
    // A single [] line comes from the S key. Had the empty command run the interpreter too, there
    // would be two lines.
    EXPECT_EQ(calls(), "[]\n") << "only the shell of the S key runs the interpreter";
    EXPECT_NE(standardOutput.find("\nType exit to return to QUIRO...\n\n"), std::string::npos);
}

TEST_F(ShellTest, AHostPathThatDoesNotExistIsASongNameNotTheShellSwitch) {
    writeSong("song.qsg", slowSong());
    checkAt(300, [&] { EXPECT_EQ(text(25, 1, 16), "Playing SONG.QSG"); });
    // The first argument starts with a slash as a switch does, yet must count as a song name. The
    // slash inside the command must also come through unchanged.
    play(fromHost({"/songs/typo/x.qsg", "song", "/S=echo hi /tmp"}), 400);
    EXPECT_EQ(calls(), "[-c echo hi /tmp]\n") << "only the real switch opens the shell";
}

TEST_F(ShellTest, TheMusicPlaysOnAndTheScreenComesBack) {
    writeSong("song.qsg", slowSong());
    // Just before the interpreter starts, where the terminal would be handed back.
    bool sawShell = false;
    // The hook holds references to locals of this test, so it has to be cleared before the test
    // ends.
    dos::setInterpreterHook([&](bool starting) {
        // The hook is also called with false; the state is checked only before the interpreter
        // starts.
        if (!starting) return;
        sawShell = true;
        EXPECT_TRUE(player::engine.playing);
        EXPECT_FALSE(player::engine.stopAtEnd) << "the song loops while the shell runs";
        EXPECT_EQ(player::guard.keyFlags[CtrlBreak] & KeyGuard::Blocked, 0) << "Ctrl+Break reaches the shell";
        EXPECT_FALSE(machine().video.cursorShape.hidden());
        EXPECT_EQ(text(1), std::string(80, ' ')) << "the DOS screen";
    });
    typeAt(300, PcKey::S);
    // Both conditions are needed: the line also reads Playing before the shell opens, and only
    // sawShell tells the two apart.
    whenFirst([&] { return sawShell && text(25, 1, 7) == "Playing"; },
              [&] {
                  // What was undone for the shell must be in force again: Ctrl+Break blocked, the
                  // cursor hidden and the player's screen drawn.
                  EXPECT_NE(player::guard.keyFlags[CtrlBreak] & KeyGuard::Blocked, 0);
                  EXPECT_TRUE(machine().video.cursorShape.hidden());
                  EXPECT_EQ(text(1, 1, 18), " Quellarion Player");
                  EXPECT_TRUE(player::engine.playing);
              });
    typeAt(2000, PcKey::Escape);
    EXPECT_EQ(runQuiro({"song"}), ScriptedEnd::Returned);
    // An empty hook replaces the one above while sawShell still exists.
    dos::setInterpreterHook({});
    EXPECT_TRUE(sawShell);
    EXPECT_EQ(calls(), "[]\n");
}

}  // namespace
}  // namespace quirotest
