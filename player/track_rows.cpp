// The track rows: instrument, note, volume, the activity meter and the effect name of the entry
// being played, or the MUTE marker of a track that is off.

#include "player/player_display.h"
#include "player/player_state.h"
#include "player/screen_output.h"

#include <cstring>

namespace player {

namespace {

constexpr uint8_t FieldAttribute = 0x7E;
constexpr uint8_t EffectAttribute = 0x75;
constexpr uint8_t UnlitAttribute = 0x78;
constexpr uint8_t Square = 0xFE;
constexpr int MeterSquares = 15;

constexpr char Blank22[] = "                      ";

constexpr const char* EffectNames[16] = {
    Blank22,                   // 0
    "portamento up         ",  // 1
    "portamento down       ",  // 2
    "portamento to note    ",  // 3
    "vibrato               ",  // 4
    Blank22,                   // 5
    Blank22,                   // 6
    Blank22,                   // 7
    nullptr,                   // 8: by the replaceable function
    "set instrument        ",  // 9
    "volume slide          ",  // A
    Blank22,                   // B
    "set volume            ",  // C
    "break pattern         ",  // D
    nullptr,                   // E: by the high digit of the parameter
    nullptr,                   // F: tempo or clock interrupt speed
};

// Effect 8 by the track's replaceable function; 4-15 keep the field.
constexpr const char* ReplaceableFunctionNames[4] = {
    "set general volume    ",
    "set op. 1 level (fine)",
    "set op. 2 level (fine)",
    "fade                  ",
};

// Effect E by the high digit of its parameter; null keeps the field (digit 1 is named by its
// low digit).
constexpr const char* ExtendedEffectNames[16] = {
    "hit release           ",  // 0
    nullptr,                   // 1: freeze or unfreeze
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    "set depth             ",  // 8
    "note retrigger        ",  // 9
    "set op. 1 level       ",  // A
    "set op. 2 level       ",  // B
    nullptr,                   // C
    "delay note            ",  // D
    "delay pattern         ",  // E
    "set replaceable func. ",  // F
};

uint8_t meterAttribute(int square) {
    if (square < 10) return 0x7A;
    if (square < 14) return 0x7E;
    return 0x7C;
}

void drawMeter(int track, int row) {
    setTextPosition(20, row);
    const int level = engine.getMeterLevel(track);
    for (int square = 0; square < MeterSquares; ++square)
        putCharacter(square < level ? meterAttribute(square) : UnlitAttribute, Square);
}

// Over the first 14 squares of the meter.
void drawMuteMarker(int row) {
    static constexpr char Marker[] = "\xFE\xFE\xFE\xFEM\xFEU\xFET\xFE" "E\xFE\xFE\xFE";
    setTextPosition(20, row);
    for (const char* p = Marker; *p; ++p) {
        const uint8_t c = uint8_t(*p);
        putCharacter(c == Square ? UnlitAttribute : 0x7F, c);
    }
}

// On a percussion track (octave 0xFF) the hit; on a melodic track the note.
void drawTrackNote(const CellContents& cell) {
    if (cell.octave == 0xFF)
        putText(FieldAttribute, cell.note ? " * " : "   ");
    else
        putNote(FieldAttribute, cell.note, cell.octave);
}

// Keeps the pattern buffer holding the pattern the engine plays; an order that names a pattern
// the file does not store shows an empty one.
void followPattern() {
    const int16_t pattern = engine.getPattern();
    if (pattern == display.lastUnpackedPattern) return;
    if (!song.unpackPattern(pattern, run.patternBuffer)) std::memset(run.patternBuffer, 0, PatternBufferBytes);
    display.lastUnpackedPattern = pattern;
}

void drawTrackRow(int track) {
    const int row = track + 2;
    const bool on = loop.trackOn[track];
    if (on) {
        drawMeter(track, row);
        setTextPosition(4, row);
        putHex(FieldAttribute, engine.getTrackInstrument(track), 2, true);
        setTextPosition(15, row);
        putDecimal(FieldAttribute, engine.getTrackVolume(track), 2, true);
    } else {
        drawMuteMarker(row);
        setTextPosition(4, row);
        putText(FieldAttribute, "  ");
        setTextPosition(15, row);
        putText(FieldAttribute, "  ");
    }

    followPattern();
    const CellContents cell = engine.readCell(engine.getLine(), track, run.patternBuffer);

    setTextPosition(9, row);
    if (on)
        drawTrackNote(cell);
    else
        putText(FieldAttribute, "   ");
    setTextPosition(38, row);
    if (!on) {
        putText(EffectAttribute, Blank22);
    } else if (const char* name = effectName(track, cell)) {
        putText(EffectAttribute, name);
    }
}

}  // namespace

const char* effectName(int track, const CellContents& cell) {
    const int effect = cell.effect & 0x0F;
    const int high = cell.param >> 4;
    const int low = cell.param & 0x0F;
    switch (effect) {
    case 8: {
        const int function = display.rememberedFunction[track];
        return function < 4 ? ReplaceableFunctionNames[function] : nullptr;
    }
    case 14:
        if (high == 1) {
            if (low == 0) return "unfreeze sound        ";
            if (low == 1) return "freeze sound          ";
            return nullptr;
        }
        if (high == 15) display.rememberedFunction[track] = uint8_t(low);
        return ExtendedEffectNames[high];
    case 15: return cell.param < 0x20 ? "set tempo           " : "set clock int. speed";
    default: return EffectNames[effect];
    }
}

void drawTrackRows() {
    for (int track = 0; track < run.trackCount; ++track) drawTrackRow(track);
}

}  // namespace player
