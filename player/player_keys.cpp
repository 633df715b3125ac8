// What the player's keys do while a song plays: volume, fades, tempo and CI speed, depths,
// help, scroller, pause, shell, the arrows for moving in the song, and the track switches.

#include "player/main_loop.h"
#include "player/player_display.h"
#include "player/screen_output.h"
#include "platform/console/keys.h"
#include "platform/pc/cpu.h"

#include <algorithm>

namespace player {

namespace {

constexpr int Enter = 13;
constexpr uint16_t MaxFadeSpeed = 15;
constexpr uint16_t MaxTempo = 31;
constexpr uint16_t MaxCiSpeed = 16;
constexpr int QuickFadeSpeed = 15;
constexpr int LastLine = PatternLines - 1;

void adjusted() {
    showParameterField();
    run.idleTicks = 0;
}

void increase() {
    switch (loop.adjustMode) {
    case AdjustMode::FadeSpeed:
        if (loop.fadeSpeed < MaxFadeSpeed) ++loop.fadeSpeed;
        showParameterField();
        if (!engine.isMasterFadeIdle()) engine.startMasterFade(0, loop.fadeSpeed);
        run.idleTicks = 0;
        break;
    case AdjustMode::Tempo:
        if (loop.tempoSetting < MaxTempo) engine.setTempo(++loop.tempoSetting);
        adjusted();
        break;
    case AdjustMode::CiSpeed:
        if (loop.ciSpeedSetting < MaxCiSpeed) engine.setCiSpeed(++loop.ciSpeedSetting);
        adjusted();
        break;
    case AdjustMode::Volume:
        engine.cancelMasterFade();
        if (loop.volume < FullVolume) engine.setMasterVolume(loop.volume + 1);
        break;
    }
}

void decrease() {
    switch (loop.adjustMode) {
    case AdjustMode::FadeSpeed:
        if (loop.fadeSpeed > 0) --loop.fadeSpeed;
        showParameterField();
        if (!engine.isMasterFadeIdle()) engine.startMasterFade(0, loop.fadeSpeed);
        run.idleTicks = 0;
        break;
    case AdjustMode::Tempo:
        if (loop.tempoSetting > 0) engine.setTempo(--loop.tempoSetting);
        adjusted();
        break;
    case AdjustMode::CiSpeed:
        if (loop.ciSpeedSetting > 1) engine.setCiSpeed(--loop.ciSpeedSetting);
        adjusted();
        break;
    case AdjustMode::Volume:
        engine.cancelMasterFade();
        if (loop.volume > 0) engine.setMasterVolume(loop.volume - 1);
        break;
    }
}

// * and /: a quick fade to the volume 8 steps up or down.
void volumeUpBy8() {
    engine.cancelMasterFade();
    loop.volume = int16_t(std::min(loop.volume + 8, FullVolume));
    engine.startMasterFade(loop.volume, QuickFadeSpeed);
}

void volumeDownBy8() {
    engine.cancelMasterFade();
    loop.volume = int16_t(std::max(loop.volume - 8, 0));
    engine.startMasterFade(loop.volume, QuickFadeSpeed);
}

void closeAdjustMode() {
    if (loop.adjustMode == AdjustMode::Volume) return;
    closeParameterField();
    loop.adjustMode = AdjustMode::Volume;
}

// F: fade out (the Enter pushed back closes the parameter field in the next pass), or stop the
// fade where it has got to.
void fadeOut() {
    if (engine.isMasterFadeIdle()) {
        console::pushKey(Enter);
        engine.startMasterFade(0, loop.fadeSpeed);
    } else {
        engine.cancelMasterFade();
    }
}

void fadeSpeedMode() {
    loop.adjustMode = AdjustMode::FadeSpeed;
    adjusted();
}

void tempoMode() {
    loop.adjustMode = loop.adjustMode == AdjustMode::Tempo ? AdjustMode::CiSpeed : AdjustMode::Tempo;
    adjusted();
}

void toggleVibratoDepth() {
    loop.depthValue ^= 1;
    chip.setDepth(loop.depthValue);
}

void toggleAmDepth() {
    loop.depthValue ^= 2;
    chip.setDepth(loop.depthValue);
}

void toggleHelp() {
    if (loop.helpShown) {
        loop.helpShown = false;
        return;
    }
    drawHelpPanel();
    loop.helpShown = true;
}

void toggleScroller() { display.scrolling = !display.scrolling; }

struct KeyCommand {
    int key;
    void (*run)();
};

constexpr KeyCommand KeyCommands[] = {
    {Enter, closeAdjustMode},
    {'+', increase},
    {'-', decrease},
    {'*', volumeUpBy8},
    {'/', volumeDownBy8},
    {'F', fadeOut},
    {'Z', fadeSpeedMode},
    {'T', tempoMode},
    {'V', toggleVibratoDepth},
    {'A', toggleAmDepth},
    {'H', toggleHelp},
    {'M', toggleScroller},
    {'P', pauseMusic},
    {'S', openDosShell},
};

// The arrows move in the song with interrupts disabled, so that the clock interrupt never sees
// a position half set.
void lineUp() {
    const int line = engine.getLine();
    const int order = engine.getOrder();
    if (line > 0) {
        engine.seekLine(line - 1);
    } else if (order > 0) {
        engine.jumpToOrder(order - 1);
        engine.seekLine(LastLine);
    }
}

void orderForward() {
    const int order = engine.getOrder();
    if (order < run.lastOrder) {
        engine.jumpToOrder(order + 1);
        return;
    }
    engine.jumpToOrder(0);
    loop.key = 'N';
}

void lineDown() {
    const int line = engine.getLine();
    if (line < LastLine)
        engine.seekLine(line + 1);
    else
        orderForward();
}

void orderBack() {
    const int order = engine.getOrder();
    if (order == 0)
        engine.jumpToOrder(0);
    else if (engine.getLine() < 3)
        engine.jumpToOrder(order - 1);
    else
        engine.jumpToOrder(order);
}

constexpr KeyCommand ArrowCommands[] = {
    {0x48, lineUp},
    {0x50, lineDown},
    {0x4B, orderBack},
    {0x4D, orderForward},
};

// The track a key switches, or -1: 1-6 the first six tracks, 7-9 the last three of a 9-track
// song; in an 11-track song Shift+1 to Shift+5 the percussion tracks, also as the characters
// that Shift+2, 3 and 4 give on US, UK and Nordic keyboards.
int trackOfKey(int key) {
    if (key >= '1' && key <= '6') return key - '1';
    const bool percussive = run.trackCount == MaxTracks;
    if (key >= '7' && key <= '9') return percussive ? -1 : key - '1';
    if (!percussive) return -1;
    switch (key) {
    case 0x40: key = 0x22; break;  // @, Shift+2 (US)
    case 0x9C: key = 0x23; break;  // pound sign, Shift+3 (UK)
    case 0xAF: key = 0x24; break;  // currency sign of code page 865, Shift+4 (Nordic)
    default: break;
    }
    if (key >= 0x21 && key <= 0x25) return key - 0x21 + 6;
    return -1;
}

}  // namespace

void runArrowKey() {
    if (loop.key != 0) return;
    for (const KeyCommand& command : ArrowCommands) {
        if (command.key != loop.extendedKey) continue;
        pc::InterruptsDisabled interruptsOff;
        command.run();
        return;
    }
}

void runKeyCommand() {
    for (const KeyCommand& command : KeyCommands) {
        if (command.key == loop.key) {
            command.run();
            return;
        }
    }
}

void runTrackKey() {
    const int track = trackOfKey(loop.key);
    if (track < 0) return;
    loop.trackOn[track] = !loop.trackOn[track];
    if (loop.trackOn[track])
        engine.enableTrack(track);
    else
        engine.disableTrack(track);
}

void pauseMusic() {
    engine.pausePlaying();
    loop.adjustMode = AdjustMode::Volume;
    fillRow(25, 0xCE);
    setTextPosition(1, 25);
    putText(0xCE, "PAUSED - Press any key to resume...");
    console::readKey();
    while (console::keyAvailable()) console::readKey();
    engine.resumePlaying();
    drawPlayingLine();
}

}  // namespace player
