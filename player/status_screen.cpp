// The full redraw of the status screen, the status panel, the fade indicator, the notice of a
// missing sound device, the status line and the parameter field.

#include "player/player_display.h"
#include "player/player_state.h"
#include "player/screen_output.h"
#include "platform/dos/environment.h"

namespace player {

namespace {

// The high four bits of an attribute are the background and the low four the foreground: 0x11 is
// blue on blue, so a row filled with it looks empty whatever characters it holds.
constexpr uint8_t BackgroundAttribute = 0x11;
constexpr uint8_t StatusLineAttribute = 0x4E;
constexpr uint8_t FrameAttribute = 0x7F;
constexpr uint8_t FrameShadeAttribute = 0x78;
constexpr uint8_t PanelLabelAttribute = 0x12;
constexpr uint8_t PanelValueAttribute = 0x1A;
constexpr int PanelColumn = 64;
constexpr int ParameterColumn = 67;

// Columns 2 to 63 of a track row: 0xDD, the field dividers, the meter's bed of small squares,
// the effect field, 0xDE.
void drawTrackFrame(int row) {
    // The pieces have to add up to 62 columns: 1 for the edge, 16 for the first fields, 17 for the
    // meter, 1 divider, 26 for the effect and 1 edge. That ends at column 63, just before the
    // panel at 64.
    setTextPosition(2, row);
    putCharacter(FrameAttribute, 0xDD);
    putText(FrameAttribute, "    \xB3     \xB3    \xB3");
    putCharacter(FrameShadeAttribute, ' ');
    for (int square = 0; square < 15; ++square) putCharacter(FrameShadeAttribute, 0xFE);
    putCharacter(FrameShadeAttribute, ' ');
    putCharacter(FrameAttribute, 0xB3);
    for (int column = 0; column < 26; ++column) putCharacter(FrameAttribute, ' ');
    putCharacter(FrameShadeAttribute, 0xDE);
}

void putPanelLabel(int row, const char* label) {
    setTextPosition(PanelColumn, row);
    putText(PanelLabelAttribute, label);
}

void putPanelNumber(int value) { putDecimal(PanelValueAttribute, value, 2, true); }

// A number of the panel followed by a total in brackets: "12 (34)".
void putPanelNumberOf(int value, int total) {
    putPanelNumber(value);
    putText(PanelLabelAttribute, " (");
    putPanelNumber(total);
    putText(PanelLabelAttribute, ")");
}

struct ParameterLabel {
    AdjustMode mode;
    const char* label;  // 12 characters
};

constexpr ParameterLabel ParameterLabels[] = {
    {AdjustMode::FadeSpeed, "FADE SPEED  "},
    {AdjustMode::Tempo, "     TEMPO  "},
    {AdjustMode::CiSpeed, "  CI SPEED  "},
};

int parameterValue(AdjustMode mode) {
    switch (mode) {
    case AdjustMode::FadeSpeed: return loop.fadeSpeed;
    case AdjustMode::Tempo: return loop.tempoSetting;
    case AdjustMode::CiSpeed: return loop.ciSpeedSetting;
    // Volume has no entry in ParameterLabels, so showParameterField never asks for its value; the
    // case keeps the switch complete.
    case AdjustMode::Volume: break;
    }
    return 0;
}

}  // namespace

void drawPlayingLine() {
    fillRow(25, StatusLineAttribute);
    setTextPosition(1, 25);
    putText(StatusLineAttribute, "Playing ");
    putText(StatusLineAttribute, currentEntry());
}

void drawPlayerScreen() {
    // Clearing comes first because the later steps draw over these rows. Row 25 is left out, as
    // drawPlayingLine fills it itself.
    for (int row = 2; row <= 24; ++row) fillRow(row, BackgroundAttribute);
    drawBanner();
    for (int track = 0; track < run.trackCount; ++track) drawTrackFrame(track + 2);
    drawPlayingLine();
    if (loop.helpShown) drawHelpPanel();
    if (run.loadedFields.name[0] != 0) {
        setTextPosition(1, 24);
        putText(0x17, "Songname: ");
        putText(0x1F, run.loadedFields.name);
    }
    if (song.lastError() == ErrorCode::NewerVersion) {
        setTextPosition(66, 24);
        putText(0x9C, "VERSION WARNING");
    }
}

void drawStatusPanel() {
    loop.volume = engine.getMasterVolume();
    // While the tempo or the CI speed is being adjusted, both settings are left alone: copying the
    // engine's values on a redraw would overwrite the number being changed. The panel still shows
    // what the engine uses.
    if (loop.adjustMode != AdjustMode::Tempo && loop.adjustMode != AdjustMode::CiSpeed) {
        loop.tempoSetting = engine.getTempo();
        loop.ciSpeedSetting = engine.getCiSpeed();
    }
    putPanelLabel(2, "   Tempo: ");
    putPanelNumber(engine.getTempo());
    putPanelLabel(3, "CI Speed: ");
    putPanelNumber(engine.getCiSpeed());
    putPanelLabel(4, "   Order: ");
    // lastOrder is an index, so one is added to show a count: a last order of 7 gives a total of
    // 8.
    putPanelNumberOf(engine.getOrder(), run.lastOrder + 1);
    putPanelLabel(5, " Pattern: ");
    putPanelNumberOf(engine.getPattern(), run.patternCount);
    putPanelLabel(6, "    Line: ");
    putPanelNumber(engine.getLine());
    putPanelLabel(7, "  Volume: ");
    putPanelNumber(loop.volume);
    putPanelLabel(8, " Vibrato: ");
    // Bit 0 is the vibrato depth and bit 1 the AM depth, so a depthValue of 2 shows Low, then
    // High. "Low " is padded to four characters to cover an earlier "High".
    putText(PanelValueAttribute, (loop.depthValue & 1) ? "High" : "Low ");
    putPanelLabel(9, "      AM: ");
    putText(PanelValueAttribute, (loop.depthValue & 2) ? "High" : "Low ");
}

void drawFadeIndicator() {
    setTextPosition(77, 7);
    // The blanks are as wide as "FADE", columns 77 to 80, so the word disappears once the fade is
    // idle.
    if (engine.isMasterFadeIdle())
        putText(BackgroundAttribute, "    ");
    else
        putText(0x9F, "FADE");
}

// Drawn on every pass: the device can go away while a song plays. Between the song name (at
// most column 42) and "VERSION WARNING".
void drawSoundDeviceNotice() {
    if (!dos::soundDeviceMissing()) return;
    // Fifteen characters from column 50 end at column 64, short of the warning that starts at 66.
    setTextPosition(50, 24);
    putText(0x1C, "NO SOUND DEVICE");
}

void showParameterField() {
    for (const ParameterLabel& entry : ParameterLabels) {
        if (entry.mode != loop.adjustMode) continue;
        // Twelve label characters from column 67 leave columns 79 and 80 for the digits. In Volume
        // mode no label matches and nothing is drawn.
        setTextPosition(ParameterColumn, 25);
        putText(0x4F, entry.label);
        putDecimal(0xCF, parameterValue(entry.mode), 2, false);
    }
}

void closeParameterField() {
    setTextPosition(ParameterColumn, 25);
    putText(StatusLineAttribute, "              ");
}

}  // namespace player
