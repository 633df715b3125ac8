#pragma once
// A booted PC in the tracker's 80 x 50 text mode with the tracker's state set up in code, for
// drawing the main screen without running the program: the song's pattern blocks and
// instrument banks are buffers of this object, attached to headerCopy as start-up attaches its
// own, and the editing state is set directly. Used by the main screen's tests, its benchmark
// and its screen capture.

#include "engine/song/instruments.h"
#include "engine/song/song.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tracker::testing {

class ScreenMachine {
public:
    ScreenMachine();
    ~ScreenMachine();
    ScreenMachine(const ScreenMachine&) = delete;
    ScreenMachine& operator=(const ScreenMachine&) = delete;

    // headerCopy's song mode and the editing state's layout that follows it.
    void setSongMode(SongMode mode);

    // The entry of a line and track in a pattern block (3 bytes melodic, 2 bytes percussion).
    uint8_t* entry(int pattern, int line, int track);
    void setMelodic(int pattern, int line, int track, uint8_t note, uint8_t effect, uint8_t param);
    void setPercussion(int pattern, int line, int track, uint8_t hitEffect, uint8_t param);
    // The record of a kind's bank, as bytes.
    uint8_t* instrument(InstrumentKind kind, int record);

    // A song with notes, drums, orders, instruments and a name, in the given mode; the cursor on
    // pattern 1, line 5, on track 0 (melodic) or 6 (percussive).
    void buildExampleSong(SongMode mode);

    // A key waiting in the BIOS keyboard buffer (Down arrow), or none.
    void putKeyInBuffer();
    void emptyKeyBuffer();

    // The text page, columns and rows from 1.
    uint8_t characterAt(int x, int y) const;
    uint8_t attributeAt(int x, int y) const;
    // Characters x1..x2 of a row, character 0 read as a space.
    std::string text(int y, int x1 = 1, int x2 = 80) const;
    // Every character and attribute of the page.
    std::vector<uint8_t> page() const;
    // The whole page as lines of UTF-8 text (code page 437 glyphs).
    std::string capture() const;

    pc::Machine& machine() { return *machine_; }

private:
    std::unique_ptr<pc::Machine> machine_;
    std::unique_ptr<pc::MachineScope> scope_;
    std::vector<uint8_t> patternBlocks_;
    std::array<std::vector<uint8_t>, InstrumentKindCount> banks_;
};

}  // namespace tracker::testing
