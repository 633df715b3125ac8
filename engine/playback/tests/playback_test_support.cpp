/*
 * Builds small songs in memory, plays them on a simulated PC and turns the logged port accesses
 * back into chip events. Entries collect in unpacked patterns, which start() packs into the song
 * before it starts the engine and empties the log. From then on time moves only when a test asks
 * for it, one timer expiry per interrupt. The read-back functions work on the log since it was
 * last cleared: writes() pairs register selects with data, and keyOns() and percussionHits()
 * derive notes and drum hits from those pairs. Song settings and entries therefore have to be in
 * place before start().
 */
#include "engine/playback/tests/playback_test_support.h"

#include "platform/dos/memory.h"

#include <algorithm>
#include <cstring>

namespace playbacktest {

namespace {

// The BIOS clock handler as far as the engine sees it: it runs, and it acknowledges the
// interrupt controller.
void biosClock(void* context) {
    // The context is the fixture given to setVector() in the constructor, so each test counts its
    // own calls.
    auto* test = static_cast<PlaybackTest*>(context);
    ++test->biosCalls;
    test->biosCallInterrupts.push_back(test->machine.interruptCount(0));
    // The end-of-interrupt command. Until it is sent, the interrupt controller holds back further
    // timer interrupts.
    pc::outp(0x20, 0x20);
}

// Copies bytes into a block the song can own; the setters release such blocks with dos::farFree,
// so they have to come from farAllocate. Empty input still gets a block of one byte, and the copy
// is skipped because an empty vector may have no data pointer.
uint8_t* farCopy(const uint8_t* bytes, size_t size) {
    auto* block = static_cast<uint8_t*>(dos::farAllocate(std::max<size_t>(size, 1)));
    if (size) std::memcpy(block, bytes, size);
    return block;
}

}  // namespace

// The seed is added to both operators' bytes except the carrier's level, so two instruments can be
// told apart in the registers: seed 1 gives attack/decay 0xF3 and 0xE4. The carrier stays at 0, so
// that 0x43 shows the effect of volume alone.
Instrument testInstrument(uint8_t seed) {
    Instrument instrument{};
    instrument.ampVibEgKsrMulti[0] = static_cast<uint8_t>(0x21 + seed);
    instrument.ampVibEgKsrMulti[1] = static_cast<uint8_t>(0x01 + seed);
    instrument.kslLevel[0] = static_cast<uint8_t>(0x10 + seed);  // the modulator's own level
    instrument.kslLevel[1] = 0x00;                               // the carrier at full level
    instrument.attackDecay[0] = static_cast<uint8_t>(0xF2 + seed);
    instrument.attackDecay[1] = static_cast<uint8_t>(0xE3 + seed);
    instrument.sustainRelease[0] = static_cast<uint8_t>(0x54 + seed);
    instrument.sustainRelease[1] = static_cast<uint8_t>(0x45 + seed);
    instrument.feedbackAlg = 0x0E;  // feedback 7, operator 1 modulates operator 2
    instrument.waveform[0] = 0;
    instrument.waveform[1] = 0;
    instrument.finetune = 0;
    return instrument;
}

PlaybackTest::PlaybackTest() : machine(pc::MachineConfig{.withOpl2 = true}), scope(machine) {
    // Vector 8 is the PC's timer interrupt, the one each interrupt() call delivers.
    pc::setVector(8, pc::InterruptHandler{&biosClock, this});
    machine.ports.setTrace([this](const pc::PortAccess& access) {
        if (tracing) log.push_back(access);
    });
    song.songMode = SongMode::Melodic;
    song.tempo = 3;
    song.ciSpeed = 16;  // the clock part (meters, fades) on every 16th interrupt only
    setOrders({0});
    addMelodicInstruments({testInstrument(0), testInstrument(1)});
}

// The trace function holds `this` and appends to `log`, which is destroyed before `machine`. It
// has to be detached first, so that a port access during teardown cannot reach a dead vector.
PlaybackTest::~PlaybackTest() { machine.ports.setTrace(nullptr); }

void PlaybackTest::makePercussive() {
    song.songMode = SongMode::Percussive;
    // Melodic and percussive patterns differ in size and entry offsets, so entries written before
    // the switch would be read at the wrong places.
    unpacked.clear();
}

void PlaybackTest::entry(int slot, int line, int track, uint8_t note, uint8_t effect, uint8_t param) {
    const bool percussive = isPercussive(song.songMode);
    Bytes& pattern = unpacked[slot];
    // Growing fills with zeros, so unwritten entries are empty, and bytes already there stay, so
    // repeated calls build up one pattern.
    pattern.resize(patternBytes(percussive));
    uint8_t* cell = pattern.data() + entryOffset(percussive, line, track);
    cell[0] = note;
    cell[1] = effect;
    cell[2] = param;
}

void PlaybackTest::hit(int slot, int line, int track, bool struck, uint8_t effect, uint8_t param) {
    Bytes& pattern = unpacked[slot];
    pattern.resize(patternBytes(true));
    uint8_t* cell = pattern.data() + entryOffset(true, line, track);
    // A percussion entry has two bytes: the hit flag shares the first with the effect digit, and
    // the parameter is the second.
    cell[0] = static_cast<uint8_t>((struck ? PercussionHit : 0) | (effect & 0x0F));
    cell[1] = param;
}

// The unpacked patterns are kept, so a test can change an entry and call start() again. A slot
// present here replaces what setPackedPattern() stored for it.
void PlaybackTest::packPatterns() {
    for (auto& [slot, pattern] : unpacked) {
        pattern.resize(patternBytes(isPercussive(song.songMode)));
        ASSERT_NE(song.packPattern(slot, pattern.data(), true), 0);
        song.patternCount = static_cast<uint8_t>(std::max<int>(song.patternCount, slot + 1));
    }
}

void PlaybackTest::setPackedPattern(int slot, const Bytes& bytes) {
    PatternSlot& target = song.patterns[slot];
    dos::farFree(target.data);
    target.data = farCopy(bytes.data(), bytes.size());
    target.packedSize = static_cast<uint16_t>(bytes.size());
    song.patternCount = static_cast<uint8_t>(std::max<int>(song.patternCount, slot + 1));
}

void PlaybackTest::setOrders(const std::vector<uint8_t>& orders) {
    // Unused orders hold the end marker, which gives every list shorter than the array its end.
    song.orders.fill(OrderEnd);
    std::copy(orders.begin(), orders.end(), song.orders.begin());
    song.lastOrder = computeLastOrder(song.orders);
}

// Replaces the whole bank of this kind and frees the old one. `count` has to match the records,
// since their size depends on the kind.
void PlaybackTest::addInstruments(InstrumentKind kind, const std::vector<uint8_t>& records, int count) {
    const auto index = static_cast<size_t>(kind);
    dos::farFree(song.instruments[index]);
    song.instruments[index] = farCopy(records.data(), records.size());
    song.instrumentCounts[index] = static_cast<uint8_t>(count);
}

void PlaybackTest::addMelodicInstruments(const std::vector<Instrument>& instruments) {
    Bytes records(instruments.size() * sizeof(Instrument));
    std::memcpy(records.data(), instruments.data(), records.size());
    addInstruments(InstrumentKind::Melodic, records, static_cast<int>(instruments.size()));
}

void PlaybackTest::start(int startOrder, bool patternOnly) {
    packPatterns();
    engine.startPlaying(song, startOrder, true, patternOnly);
    // Drops the writes of the chip's initialisation, which would otherwise mix with those of the
    // first line.
    clearLog();
}

void PlaybackTest::interrupt() { machine.advanceTo(machine.pit.nextExpiry()); }

void PlaybackTest::interrupts(int count) {
    for (int i = 0; i < count; ++i) interrupt();
}

// The tempo is read once, before the first interrupt: at tempo 3 two lines are 8 interrupts, even
// if an effect changes the tempo on the way.
void PlaybackTest::playLines(int lines) { interrupts(lines * (engine.tempo + 1)); }

std::vector<RegisterWrite> PlaybackTest::writes() const {
    std::vector<RegisterWrite> result;
    int index = -1;
    for (const pc::PortAccess& access : log) {
        if (!access.write) continue;
        // Port 0x388 selects a register and 0x389 writes to it. The selection holds until the next
        // one; -1 marks data without a select in the log.
        if (access.port == 0x388) index = access.value;
        if (access.port == 0x389) result.push_back({index, access.value, access.time});
    }
    return result;
}

std::vector<KeyOn> PlaybackTest::keyOns() const {
    std::vector<KeyOn> result;
    int low[9] = {};
    // No low byte seen yet. OR-ing -1 into the F-number leaves -1, which matches no real note.
    // With 0x57 in 0xA0 and then 0x31 in 0xB0 the result is block 4 and F-number 343.
    for (int channel = 0; channel < 9; ++channel) low[channel] = -1;
    for (const RegisterWrite& write : writes()) {
        if (write.reg >= 0xA0 && write.reg <= 0xA8) low[write.reg - 0xA0] = write.value;
        if (write.reg >= 0xB0 && write.reg <= 0xB8 && (write.value & 0x20)) {
            const int channel = write.reg - 0xB0;
            result.push_back({channel, (write.value >> 2) & 7, (write.value & 3) << 8 | low[channel]});
        }
    }
    return result;
}

std::vector<int> PlaybackTest::percussionHits() const {
    std::vector<int> result;
    int keys = 0;
    for (const RegisterWrite& write : writes()) {
        if (write.reg != 0xBD) continue;
        // Keeps the bits that were clear in the write before: 0x38 followed by 0x39 strikes track
        // 10 alone. `keys` starts at 0, so a sound held since before the log was cleared counts at
        // the next write.
        const int struck = write.value & 0x1F & ~keys;
        for (int track = 6; track <= 10; ++track)
            if (struck & (1 << (10 - track))) result.push_back(track);
        keys = write.value & 0x1F;
    }
    return result;
}

}  // namespace playbacktest
