// The detailed instrument editor: the box's fields for chosen bytes of each kind, the value
// each field takes, the field cursor of each group, and the editor's loop on the screen.

#include "tracker/editors/instrument_details.h"

#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"
#include "tracker/tests/tracker_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

namespace tracker {
namespace {

using pc::PcKey;

// Tests the detailed instrument editor from its parts up to its whole loop. The box is drawn
// inside a new song and read back from the screen, the value and field functions are called
// directly from tables of cases, and the loop is driven by keys scheduled in advance. Keys and
// checks must be scheduled before inSong is called, because it runs its body to the end. The tests
// that draw or run the loop set the shared editor state and use the instruments of headerCopy.
constexpr uint8_t Up = 0x48, Down = 0x50, Left = 0x4B, Right = 0x4D, Home = 0x47, End = 0x4F;

class InstrumentDetailsTest : public quelltest::TrackerTest {
protected:
    // A run that ends in any way other than the body returning fails the test, so a loop that
    // never leaves does not pass unnoticed.
    void inSong(SongMode mode, const std::function<void()>& body) {
        EXPECT_EQ(runInNewSong(mode, body), pc::ScriptedEnd::Returned);
    }
    // The box's five rows, columns 22 to 57.
    std::array<std::string, 5> box() const {
        std::array<std::string, 5> rows;
        for (int i = 0; i < 5; ++i) rows[size_t(i)] = text(38 + i, 22, 57);
        return rows;
    }
    std::pair<int, int> hardwareCursor() const {
        // The video state counts columns and rows from 0, the tests from 1: (54, 37) there is (55,
        // 38) here.
        return {machine().video.cursorColumn + 1, machine().video.cursorRow + 1};
    }
};

// A box row as it shows: the label from column 22, the value from column 56 (or 55).
std::string shown(const std::string& label = "", const std::string& value = "", int valueColumn = 56) {
    // The row is 36 characters, the width of columns 22 to 57, so the comparison also covers the
    // blanks around label and value.
    std::string row(36, ' ');
    row.replace(0, label.size(), label);
    // Column 56 is index 34. A two-digit value starts at 55 so that its last digit still stands in
    // column 56.
    if (!value.empty()) row.replace(size_t(valueColumn - 22), value.size(), value);
    return row;
}

TEST_F(InstrumentDetailsTest, TheBoxShowsTheFieldsOfTheByteUnderTheCursor) {
    inSong(SongMode::Percussive, [&] {
        struct Case {
            const char* name;
            // The row is the instrument panel's row for that track, which need not equal the
            // byte's index; byteIndex is the byte the row must lead to, or -1 if it has none.
            int track, row;
            uint8_t value;
            int byteIndex;
            std::array<std::string, 5> rows;
        };
        // The values are picked so that neighbouring fields differ. 0x8A splits into the level
        // 0x0A in the low six bits and scaling 2 in the top two. In 0x3E bits 1 to 3 give feedback
        // 7, and the clear bit 0 means operator 1 modulates. Release Sound is inverted: it shows N
        // in 0x21, where bit 0x20 is set, and Y in 0xDF, where it is the one bit clear.
        const Case cases[] = {
            {"multiplier 1, nothing set", 0, 0, 0x21, 0,
             {shown("Frequency Multiplier", "1"), shown("Keyboard Scaling", "N"), shown("Release Sound", "N"),
              shown("Vibrato", "N"), shown("Amplitude Modulation", "N")}},
            {"everything set but the sustain", 0, 1, 0xDF, 1,
             {shown("Frequency Multiplier", "F"), shown("Keyboard Scaling", "Y"), shown("Release Sound", "Y"),
              shown("Vibrato", "Y"), shown("Amplitude Modulation", "Y")}},
            {"level and scaling", 0, 3, 0x8A, 3,
             {shown("Level (6 bits)", "0A", 55), shown("Level Scaling (2 bits)", "2"), shown(), shown(), shown()}},
            {"attack and decay", 0, 5, 0xF2, 5,
             {shown("Attack Speed", "F"), shown("Decay Speed", "2"), shown(), shown(), shown()}},
            {"sustain and release", 0, 6, 0x5C, 6,
             {shown("Sustain Level", "5"), shown("Release Speed", "C"), shown(), shown(), shown()}},
            {"feedback 7, operator 1 modulating", 0, 8, 0x3E, 8,
             {shown("Operator 1 Feedback (3 bits)", "7"), shown("Op. 1 modulates Op. 2?", "Y"), shown(), shown(),
              shown()}},
            {"both operators sounding", 0, 8, 0x01, 8,
             {shown("Operator 1 Feedback (3 bits)", "0"), shown("Op. 1 modulates Op. 2?", "N"), shown(), shown(),
              shown()}},
            {"waveform bits only", 0, 10, 0x07, 10, {shown("Waveform (2 bits)", "3"), shown(), shown(), shown(), shown()}},
            {"finetune: no fields", 0, 11, 0x7F, 11, {shown(), shown(), shown(), shown(), shown()}},
            {"bass drum row 9 is byte 8", 6, 9, 0x02, 8, {shown("Waveform (2 bits)", "2"), shown(), shown(), shown(), shown()}},
            {"snare drum row 2 is byte 1", 7, 2, 0x3F, 1,
             {shown("Level (6 bits)", "3F", 55), shown("Level Scaling (2 bits)", "0"), shown(), shown(), shown()}},
            {"hi-hat row 6 is byte 3", 10, 6, 0x5C, 3,
             {shown("Sustain Level", "5"), shown("Release Speed", "C"), shown(), shown(), shown()}},
            {"a row the snare drum lacks", 7, 1, 0xFF, -1, {shown(), shown(), shown(), shown(), shown()}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            for (int row = 38; row <= 42; ++row) {
                setTextPosition(22, row);
                // The filler covers all 36 columns, so a row that the box fails to blank shows up
                // in the comparison.
                putText(0x07, "stale stale stale stale stale stale!");
            }
            editor.cursorTrack = uint16_t(c.track);
            editor.instrumentRow = uint16_t(c.row);
            uint8_t record[12] = {};
            // Every other byte stays 0, so fields read from the wrong byte would show zeros. The
            // test must not index with -1, which stands for a row without a byte.
            if (c.byteIndex >= 0) record[c.byteIndex] = c.value;
            EXPECT_EQ(showInstrumentDetails(record), c.byteIndex);
            EXPECT_EQ(box(), c.rows);
            // The first and last cells of the box are checked, so rows without fields must carry
            // its colour too.
            EXPECT_EQ(attributeAt(22, 38), 0x2E);
            EXPECT_EQ(attributeAt(57, 42), 0x2E);
        }
    });
}

TEST_F(InstrumentDetailsTest, ValuesStandInTheValueAttribute) {
    inSong(SongMode::Melodic, [&] {
        // Byte 2 holds level 0x15 with scaling 0, which gives a two-digit value in the first row
        // and a single digit in the second.
        const uint8_t record[12] = {0, 0, 0x15};
        editor.instrumentRow = 2;
        showInstrumentDetails(record);
        for (int x : {55, 56}) EXPECT_EQ(attributeAt(x, 38), 0x0E) << x;
        EXPECT_EQ(attributeAt(56, 39), 0x0E);
        // The column just left of the level keeps the box's own attribute, so the value colour
        // must not spread beyond the digits.
        EXPECT_EQ(attributeAt(54, 38), 0x2E);
    });
}

TEST_F(InstrumentDetailsTest, EachFieldTakesItsValuesAndLeavesTheOtherBits) {
    constexpr bool Taken = true, Ignored = false;
    struct Case {
        const char* name;
        // The row is turned into its field group by detailGroupOfRow; neighbouring rows such as 0
        // and 1 or 2 and 3 share a group, and the cases use both.
        int row, field;
        uint8_t ascii, before;
        bool taken;
        uint8_t after;
    };
    // Where a field is narrower than a digit, the first value too large is tried as well: 4 for
    // the two-bit fields, 8 for feedback. The level's high digit ends at 3 because the level has
    // six bits. Typing 5 as feedback on 0xF1 gives 5 << 1 = 0x0A, plus the kept bit 0, so 0x0B
    // with the upper nibble cleared. Connection N sets bit 0, so 0x3E becomes 0x0F.
    const Case cases[] = {
        {"multiplier", 0, 0, 'a', 0xF1, Taken, 0xFA},
        {"multiplier takes no G", 0, 0, 'G', 0xF1, Ignored, 0xF1},
        {"key scaling Y", 1, 1, 'y', 0x21, Taken, 0x31},
        {"key scaling N", 1, 1, 'N', 0x31, Taken, 0x21},
        {"key scaling takes no digit", 1, 1, '1', 0x21, Ignored, 0x21},
        {"release sound Y clears the sustain bit", 0, 2, 'Y', 0x21, Taken, 0x01},
        {"release sound N sets it", 0, 2, 'n', 0x01, Taken, 0x21},
        {"vibrato", 0, 3, 'Y', 0x01, Taken, 0x41},
        {"amplitude modulation", 0, 4, 'y', 0x01, Taken, 0x81},
        {"level high digit", 2, 0, '3', 0x80, Taken, 0xB0},
        {"level high digit takes no 4", 2, 0, '4', 0x80, Ignored, 0x80},
        {"level low digit", 3, 1, 'f', 0xB0, Taken, 0xBF},
        {"level scaling", 2, 2, '2', 0x3F, Taken, 0xBF},
        {"level scaling takes no 4", 2, 2, '4', 0x3F, Ignored, 0x3F},
        {"attack", 4, 0, 'c', 0x12, Taken, 0xC2},
        {"decay", 5, 1, '9', 0x12, Taken, 0x19},
        {"sustain", 6, 0, 'E', 0x34, Taken, 0xE4},
        {"release", 7, 1, '0', 0x34, Taken, 0x30},
        {"feedback clears the unused bits", 8, 0, '5', 0xF1, Taken, 0x0B},
        {"feedback takes no 8", 8, 0, '8', 0x3E, Ignored, 0x3E},
        {"connection N", 8, 1, 'N', 0x3E, Taken, 0x0F},
        {"connection Y", 8, 1, 'y', 0xFF, Taken, 0x0E},
        {"waveform replaces the byte", 9, 0, '2', 0x41, Taken, 0x02},
        {"waveform takes no 4", 10, 0, '4', 0x41, Ignored, 0x41},
        {"finetune has no fields", 11, 0, '1', 0x41, Ignored, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t byte = c.before;
        EXPECT_EQ(enterDetailValue(detailGroupOfRow(c.row), c.field, c.ascii, byte), c.taken);
        // Compared for ignored keys too, since a refused value must leave the byte as it was.
        EXPECT_EQ(byte, c.after);
    }
}

TEST_F(InstrumentDetailsTest, TheFieldCursorMovesWithinItsGroup) {
    struct Case {
        int row, field;
        uint8_t scan;
        int after;
    };
    // Moves stop at the ends of the group and do not wrap. In the level group fields 0 and 1 are
    // two digits on one box row, so Down from 0 skips to 2 and Up from 1 stays, while Left and
    // Right step through all three.
    const Case cases[] = {
        // Five fields.
        {0, 3, Home, 0}, {0, 0, Up, 0}, {0, 2, Left, 1}, {0, 2, Up, 1}, {0, 1, Down, 2},
        {0, 4, Right, 4}, {0, 0, End, 4},
        // The level's two digits and its scaling: Up only from the scaling.
        {2, 1, Up, 1}, {2, 2, Up, 0}, {2, 1, Left, 0}, {2, 0, Left, 0}, {2, 0, Right, 1},
        {2, 2, Right, 2}, {2, 0, Down, 2}, {2, 1, End, 2}, {2, 2, Home, 0},
        // Two fields.
        {4, 1, Up, 0}, {6, 1, Left, 0}, {8, 1, Home, 0}, {4, 0, Down, 1}, {6, 0, Right, 1}, {8, 0, End, 1},
        // One field.
        {9, 0, Down, 0}, {10, 0, End, 0},
    };
    for (const Case& c : cases) {
        // The scan code is converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "row " << c.row << " field " << c.field << " scan " << int(c.scan));
        EXPECT_EQ(moveDetailField(detailGroupOfRow(c.row), c.field, c.scan), c.after);
    }
}

// The cursor stands on the value being typed and moves on after each value taken.
TEST_F(InstrumentDetailsTest, TypingTheLevelMovesTheCursorOverItsDigitsToTheScaling) {
    // Filled by the scheduled checks while the editor runs, and read only after inSong has
    // returned.
    std::pair<int, int> cursorAfter[3];
    // Well after the new song's start-up, so that each check finds the editor waiting.
    typeAt(100, PcKey::Digit4);
    // Each check falls halfway between two keys, when the last one has been handled and the next
    // has not arrived.
    checkAt(150, [&] { cursorAfter[0] = hardwareCursor(); });
    typeAt(200, PcKey::Digit3);
    checkAt(250, [&] { cursorAfter[1] = hardwareCursor(); });
    typeAt(300, PcKey::F);
    checkAt(350, [&] { cursorAfter[2] = hardwareCursor(); });
    typeAt(400, PcKey::Digit2);
    typeAt(500, PcKey::I);
    int result = -1;
    inSong(SongMode::Melodic, [&] {
        auto* bank = static_cast<uint8_t*>(headerCopy.instruments[0]);
        editor.instrumentRow = 2;
        // The row, the offset into the bank and the second argument must all name the same byte,
        // here byte 2.
        result = editInstrumentDetails(bank + 2, 2);
    });
    EXPECT_EQ(result, 0);
    // The digits 3 and F make the level 0x3F, and scaling 2 sets the top bits to 0x80, together
    // 0xBF.
    EXPECT_EQ(static_cast<uint8_t*>(headerCopy.instruments[0])[2], 0xBF);
    EXPECT_EQ(cursorAfter[0], std::make_pair(55, 38));  // 4 is no level digit: still on the high one
    EXPECT_EQ(cursorAfter[1], std::make_pair(56, 38));
    EXPECT_EQ(cursorAfter[2], std::make_pair(56, 39));
    // The box and the panel show the byte as it ended.
    EXPECT_EQ(text(38, 55, 56), "3F");
    EXPECT_EQ(text(39, 56, 56), "2");
    // The panel shows the byte whole, while the box shows it split into 3F and 2.
    EXPECT_EQ(text(27, 55, 56), "BF");
}

TEST_F(InstrumentDetailsTest, AnExitKeyLeavesWithItsScanCode) {
    typeAt(10, PcKey::Y);
    typeAt(20, PcKey::D, {.ctrl = true});
    int result = -1;
    inSong(SongMode::Melodic, [&] {
        auto* bank = static_cast<uint8_t*>(headerCopy.instruments[0]);
        result = editInstrumentDetails(bank + 1, 1);
    });
    // This is the scan code of D. The ignored Y before it must not end the loop.
    EXPECT_EQ(result, 0x20);
    EXPECT_EQ(static_cast<uint8_t*>(headerCopy.instruments[0])[1], 0x00);  // Y is no multiplier
}

}  // namespace
}  // namespace tracker
