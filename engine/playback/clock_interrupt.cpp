// The clock hook: interrupt 8, the timer rate, and what every interrupt does.

#include "engine/playback/clock_rate.h"
#include "engine/playback/playback_engine.h"

#include "platform/pc/cpu.h"

namespace {

void clockEntry(void* context) { static_cast<PlaybackEngine*>(context)->clockInterrupt(); }

void programTimer(int ciSpeed) {
    pc::outp(TimerControlPort, TimerControlHighByteSquareWave);
    pc::outp(TimerChannel0Port, CiSpeedDivisorHigh[ciSpeed]);
}

}  // namespace

int PlaybackEngine::installClock() {
    bool wasInstalled;
    {
        pc::InterruptsDisabled interruptsOff;
        wasInstalled = clockInstalled;
        if (!wasInstalled) {
            previousClockHandler = pc::getVector(ClockVector);
            pc::setVector(ClockVector, pc::InterruptHandler{&clockEntry, this});
        }
        interruptCounter = 0;
        setCiSpeed(1);
    }
    if (wasInstalled) return 0;
    clockInstalled = true;
    return 1;
}

int PlaybackEngine::removeClock() {
    if (!clockInstalled) return 0;
    {
        pc::InterruptsDisabled interruptsOff;
        setCiSpeed(1);
        pc::setVector(ClockVector, previousClockHandler);
    }
    clockInstalled = false;
    return 1;
}

void PlaybackEngine::setCiSpeed(int n) {
    if (!isCiSpeed(n)) return;
    programTimer(n);
    ciSpeed = static_cast<uint16_t>(n);
    interruptCounter = 0;
}

void PlaybackEngine::clockInterrupt() {
    ++interruptCounter;
    // The control word stops the timer and the count starts it afresh, so a tick lasts the
    // divisor plus the one timer count that the control word's port access takes.
    programTimer(ciSpeed);

    if (songEnded && stopAtEnd && playing) {
        stopPlaying();
        playing = false;
    }

    if (playing && running && currentPattern >= 0) {
        for (int track = 0; track < trackCount; ++track) tickEffects(track);
        if (tickCounter >= tempo && patternDelay > 0) {
            --patternDelay;
            tickCounter = 0;
        }
        if (tickCounter < tempo) {
            ++tickCounter;
        } else {
            tickCounter = 0;
            lineStep();
        }
    }

    if (interruptCounter >= ciSpeed) {
        interruptCounter = 0;
        if (running) {
            for (int track = 0; track < trackCount; ++track)
                if (meterLevel[track] > 0) --meterLevel[track];
        }
        const bool songFading = stepFader(songFade, songVolume);
        const bool masterFading = stepFader(masterFade, masterVolume);
        if (songFading || masterFading)
            for (int track = 0; track < trackCount; ++track) applyTrackVolume(track);
        // The BIOS handler counts the time of day, runs interrupt 0x1C and acknowledges the
        // interrupt controller. Without one, the controller is acknowledged here.
        if (previousClockHandler)
            pc::callHandler(previousClockHandler);
        else
            pc::outp(InterruptControllerPort, EndOfInterrupt);
    } else {
        pc::outp(InterruptControllerPort, EndOfInterrupt);
    }
}
