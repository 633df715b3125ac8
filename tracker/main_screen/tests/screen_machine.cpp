/*
 * Boots a PC without a sound chip, switches it to 80 x 50 text and points the global headerCopy at
 * pattern and instrument buffers owned by the object. The setters and buildExampleSong then fill
 * those buffers and the global editor state, the drawing functions read them and write to the
 * machine's video page, and the readers at the end return cells of that page. The song mode has to
 * be set before entries are written, because it decides where an entry lies. As the state is
 * global, only one such object can be in use at a time.
 */
#include "tracker/main_screen/tests/screen_machine.h"

#include "engine/song/pattern.h"
#include "platform/bios/boot.h"
#include "platform/bios/data_area.h"
#include "platform/bios/keyboard_buffer.h"
#include "platform/bios/video.h"
#include "platform/console/output.h"
#include "platform/host/terminal/code_page.h"
#include "platform/pc/tests/text_page.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <cstring>

namespace tracker::testing {

namespace {

constexpr uint8_t DownScan = 0x50;

}  // namespace

// The scope is built on *machine_, so the machine comes first, in the order the members are
// declared; destruction runs the other way round.
ScreenMachine::ScreenMachine()
    : machine_(std::make_unique<pc::Machine>(pc::MachineConfig{.withOpl2 = false})),
      scope_(std::make_unique<pc::MachineScope>(*machine_)),
      patternBlocks_(size_t(MaxPatterns) * PatternBlockBytes) {
    bios::boot(*machine_);
    bios::setTextMode(*machine_, bios::TextMode::Text80x50);
    console::reset();
    resetToolkit();
    // The resets come before the buffers are attached, since resetting the tracker state
    // afterwards would drop the pointers set below.
    resetTrackerState();
    for (int pattern = 0; pattern < MaxPatterns; ++pattern)
        headerCopy.patterns[size_t(pattern)].data = patternBlocks_.data() + size_t(pattern) * PatternBlockBytes;
    for (int kind = 0; kind < InstrumentKindCount; ++kind) {
        std::vector<uint8_t>& bank = banks_[size_t(kind)];
        // Zeroed records make an instrument that no test fills show 00 in its fields. The banks
        // are not resized later, so the pointer stored next stays valid.
        bank.assign(size_t(InstrumentBankRecords) * instrumentRecordSize(InstrumentKind(kind)), 0);
        headerCopy.instruments[size_t(kind)] = bank.data();
    }
    headerCopy.orders.fill(OrderEnd);
    setSongMode(SongMode::Melodic);
    editor.drawWhileKeysPending = 1;
}

// The body runs before the members are destroyed, so the globals let go of the buffers while these
// still exist.
ScreenMachine::~ScreenMachine() {
    // headerCopy points into this object's buffers: the next user starts from nothing.
    resetTrackerState();
    resetToolkit();
}

// trackCount and lineBytes must change together with the mode. Entries already written are neither
// moved nor cleared, so they would be read in the new layout.
void ScreenMachine::setSongMode(SongMode mode) {
    headerCopy.songMode = mode;
    const bool percussive = isPercussive(mode);
    editor.trackCount = uint16_t(tracksPerLine(percussive));
    editor.lineBytes = uint16_t(lineBytes(percussive));
}

// The offset depends on the current mode, and no index is checked: callers keep pattern, line and
// track in range.
uint8_t* ScreenMachine::entry(int pattern, int line, int track) {
    return patternBlocks_.data() + size_t(pattern) * PatternBlockBytes +
           entryOffset(isPercussive(headerCopy.songMode), line, track);
}

void ScreenMachine::setMelodic(int pattern, int line, int track, uint8_t note, uint8_t effect, uint8_t param) {
    uint8_t* e = entry(pattern, line, track);
    e[0] = note;
    e[1] = effect;
    e[2] = param;
}

// Writes two bytes where setMelodic writes three, so it fits only tracks 6 to 10 of the percussive
// layout.
void ScreenMachine::setPercussion(int pattern, int line, int track, uint8_t hitEffect, uint8_t param) {
    uint8_t* e = entry(pattern, line, track);
    e[0] = hitEffect;
    e[1] = param;
}

uint8_t* ScreenMachine::instrument(InstrumentKind kind, int record) {
    return banks_[size_t(kind)].data() + size_t(record) * instrumentRecordSize(kind);
}

void ScreenMachine::buildExampleSong(SongMode mode) {
    setSongMode(mode);
    const bool percussive = isPercussive(mode);
    // Three-byte notes must stop at track 5 in percussive mode, or they would run into the
    // two-byte entries that follow.
    const int melodicTracks = percussive ? 6 : MelodicTracks;
    // A rising line of notes over the melodic tracks, a release and an arpeggio effect.
    for (int line = 0; line < PatternLines; line += 2)
        for (int track = 0; track < melodicTracks; ++track)
            if ((line / 2 + track) % 3 == 0)
                setMelodic(1, line, track, uint8_t(((line / 2 + track) % 12 + 1) << 4 | (3 + track % 4)),
                           uint8_t(line % 16), uint8_t(line * 3));
    setMelodic(1, 6, 1, ReleaseNote, 0, 0);
    setMelodic(1, 5, 0, 0x25, 0x0A, 0x3F);  // C#5 with effect A3F
    if (percussive) {
        for (int line = 0; line < PatternLines; line += 4) setPercussion(1, line, 6, PercussionHit, 0);
        for (int line = 2; line < PatternLines; line += 4) setPercussion(1, line, 7, PercussionHit | 0x3, 0xA1);
        for (int line = 0; line < PatternLines; ++line) setPercussion(1, line, 10, PercussionHit, 0);
    }
    headerCopy.patternCount = 3;
    const uint8_t orders[] = {0, 1, 1, 2, 1};
    for (size_t i = 0; i < sizeof(orders); ++i) headerCopy.orders[i] = orders[i];
    // Index of the last of the five orders, 4; the entries after it keep the OrderEnd set by the
    // constructor.
    headerCopy.lastOrder = uint8_t(sizeof(orders) - 1);
    headerCopy.tempo = 0x06;
    headerCopy.ciSpeed = 2;
    std::strncpy(headerCopy.name, "Ode to the Operator", SongNameLength);

    // The bytes stand in the order in which the instrument panel lists them, so 0x21 shows on its
    // first row and 0xFD on its last.
    const uint8_t piano[12] = {0x21, 0x31, 0x4F, 0x00, 0xF2, 0xF3, 0x74, 0x85, 0x0E, 0x01, 0x00, 0xFD};
    std::memcpy(instrument(InstrumentKind::Melodic, 3), piano, sizeof(piano));
    const uint8_t kick[10] = {0x01, 0x02, 0x0B, 0x00, 0xF8, 0xF6, 0x55, 0x47, 0x00, 0x01};
    std::memcpy(instrument(InstrumentKind::BassDrum, 1), kick, sizeof(kick));
    const uint8_t hat[5] = {0x01, 0x0C, 0xF9, 0x07, 0x02};
    std::memcpy(instrument(InstrumentKind::HiHat, 2), hat, sizeof(hat));
    editor.selectedInstrument[size_t(InstrumentKind::Melodic)] = 3;
    editor.selectedInstrument[size_t(InstrumentKind::BassDrum)] = 1;
    editor.selectedInstrument[size_t(InstrumentKind::HiHat)] = 2;

    editor.cursorPattern = 1;
    editor.cursorLine = 5;
    // The percussive song shows the bass drum's instrument.
    editor.cursorTrack = percussive ? 6 : 0;
    editor.cursorOrder = 1;
    editor.orderViewRow = 1;
    editor.octave = 4;
    editor.add = 1;
    editor.editSound = 1;
}

void ScreenMachine::putKeyInBuffer() {
    bios::DataArea bda(machine_->memory);
    // An arrow key has no ASCII code, so the character half is 0 and the scan code alone
    // identifies it.
    bios::storeKey(bda, bios::keyCode(DownScan, 0));
}

void ScreenMachine::emptyKeyBuffer() {
    bios::DataArea bda(machine_->memory);
    bios::flushKeys(bda);
}

// Callers count cells from 1 and the video from 0, so column 80 becomes 79.
uint8_t ScreenMachine::characterAt(int x, int y) const { return machine_->video.character(x - 1, y - 1); }
uint8_t ScreenMachine::attributeAt(int x, int y) const { return machine_->video.attribute(x - 1, y - 1); }

std::string ScreenMachine::text(int y, int x1, int x2) const {
    return pc::testing::rowText(machine_->video, y, x1, x2);
}

std::vector<uint8_t> ScreenMachine::page() const {
    const uint8_t* p = machine_->video.page();
    // Two bytes a cell, character and attribute, copied so that later drawing does not alter the
    // result.
    return {p, p + size_t(ScreenColumns) * ScreenRows * 2};
}

// Trailing spaces are cut from each line; the bytes of a multi-byte UTF-8 glyph are 0x80 or above,
// so the cut cannot split one.
std::string ScreenMachine::capture() const {
    std::string out;
    for (int y = 1; y <= ScreenRows; ++y) {
        std::string line;
        for (int x = 1; x <= ScreenColumns; ++x)
            host::terminal::appendUtf8(line, host::terminal::glyphOf(host::terminal::CodePage::Cp437, characterAt(x, y)));
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line;
        out += '\n';
    }
    return out;
}

}  // namespace tracker::testing
