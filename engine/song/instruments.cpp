/*
 * Gives each instrument kind a fixed label with a leading separator.
 */
#include "engine/song/instruments.h"

const char* instrumentKindName(InstrumentKind kind) {
    switch (kind) {
        case InstrumentKind::Melodic: return " - Melodic";
        case InstrumentKind::BassDrum: return " - Bass Drum";
        case InstrumentKind::SnareDrum: return " - Snare Drum";
        case InstrumentKind::TomTom: return " - Tom-Tom";
        case InstrumentKind::TopCymbal: return " - Top Cymbal";
        case InstrumentKind::HiHat: return " - Hi Hat";
    }
    // Reached only by a value outside the six kinds, so callers never get null.
    return "";
}
