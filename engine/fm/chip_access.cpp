// The lowest layer of the driver: the timed register write, the presence test and the reset.

#include "engine/fm/fm_chip.h"
#include "engine/fm/operator_slots.h"

#include "platform/pc/clock.h"
#include "platform/pc/cpu.h"

namespace {

// The chip needs time after each bus write before it takes the next: reading the status port
// is the delay, 6 reads after the register number and 35 after the value (on the ISA bus a
// read takes about 0.84 us, so 5 us and 29 us).
constexpr int ReadsAfterIndex = 6;
constexpr int ReadsAfterData = 35;

// The presence test waits for timer 1 to run out at count 0xFF. The timer steps every 80 us,
// but its first step comes only with the chip's own 80 us rhythm after the start bit has been
// taken over at a sample boundary, so the wait is 200 us: status reads, whose length the bus
// fixes, counted up to that time.
constexpr pc::Ticks DetectWaitTicks = pc::CrystalHz * 200 / 1'000'000;
constexpr int DetectWaitReads =
    int((DetectWaitTicks + pc::TicksPerPortAccess - 1) / pc::TicksPerPortAccess);

constexpr uint8_t TimerControl = 0x04;
constexpr uint8_t MaskBothTimers = 0x60;
constexpr uint8_t ResetTimerFlags = 0x80;
constexpr uint8_t StartTimer1 = 0x21;  // timer 1 running, timer 2 masked
constexpr uint8_t TimerFlags = 0xE0;   // IRQ, timer 1 and timer 2 flags
constexpr uint8_t Timer1Expired = 0xC0;

}  // namespace

// The index/data pair of one write cannot be split by the clock interrupt: DOS code never runs
// on two threads at once, and the running program takes interrupts only at its wait points,
// which this function never reaches (port accesses move machine time on but deliver nothing).
// So no interrupt lock is needed around the two outputs.
void FmChip::writeRegister(int reg, int value) {
    if (indexPort == 0) return;  // not initialised: no card addressed yet
    pc::outp(indexPort, uint8_t(reg & 0xFF));
    (void)pc::inpRepeated(indexPort, ReadsAfterIndex);
    pc::outp(dataPort, uint8_t(value & 0xFF));
    (void)pc::inpRepeated(indexPort, ReadsAfterData);
}

bool FmChip::detect() {
    writeRegister(TimerControl, MaskBothTimers);
    writeRegister(TimerControl, ResetTimerFlags);
    uint8_t firstStatus = pc::inp(indexPort);
    writeRegister(0x02, 0xFF);
    writeRegister(TimerControl, StartTimer1);
    for (int i = 0; i < DetectWaitReads; ++i) (void)pc::inp(indexPort);
    uint8_t secondStatus = pc::inp(indexPort);
    writeRegister(TimerControl, MaskBothTimers);
    writeRegister(TimerControl, ResetTimerFlags);
    return (firstStatus & TimerFlags) == 0 && (secondStatus & TimerFlags) == Timer1Expired;
}

void FmChip::reset() {
    // Release everything at once: the fastest rates, and full attenuation written straight to
    // the chip (the level shadows stay the instrument's).
    for (int voice = 0; voice < VoiceCount; ++voice) {
        setAttackDecay(voice, 0xFF, 0xFF);
        setSustainRelease(voice, 0x0F, 0x0F);
        writeOperatorLevels(voice, 0xFF, 0xFF);
    }
    for (int channel = 0; channel < 9; ++channel) writeRegister(0xB0 + channel, 0x1F);
    percussionKeys = 0;
    for (int reg = 0x01; reg <= 0xDF; ++reg) writeRegister(reg, 0);
    setWaveformSelect(1);
    for (int reg = 0xE0; reg <= 0xFF; ++reg) writeRegister(reg, 0);
    // Clearing 0xBD above switched the chip to melodic mode.
    if (percussionBit != 0) setPercussionMode(1);
    for (FmVoice& voice : voices) voice.frequencyHigh = 4;
}

bool FmChip::initialise() {
    indexPort = CardIndexPort;
    dataPort = CardDataPort;
    percussionBit = 0;
    depthBits = 0;
    percussionKeys = 0;
    for (FmVoice& voice : voices) {
        voice.frequencyHigh = 4;
        voice.keyOffBeforeNote = true;
        voice.operatorLevel = {0, 0};
    }
    if (!detect()) return false;
    reset();
    return true;
}

void FmChip::setWaveformSelect(int flag) { writeRegister(0x01, (flag & 1) * 0x20); }
