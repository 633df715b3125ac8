// The keys that end the editors, whatever editor runs.

#include "tracker/editors/exit_keys.h"

namespace tracker {

namespace {

constexpr uint8_t AltKey = 0;
constexpr uint8_t CtrlD = 4;
constexpr uint8_t EscapeCharacter = 27;

constexpr uint8_t F1Scan = 0x3B;
constexpr uint8_t F10Scan = 0x44;
constexpr uint8_t ShiftF5Scan = 0x58;
constexpr uint8_t ShiftF8Scan = 0x5B;
constexpr uint8_t DScan = 0x20;
constexpr uint8_t EscapeScan = 0x01;
constexpr uint8_t AltF1Scan = 0x68;
constexpr uint8_t AltF10Scan = 0x71;
constexpr uint8_t AltF11Scan = 0x8B;

// Alt+S (shell), Alt+D (clear song), Alt+T (trace), Alt+M (menu), Alt+H (directory), Alt+N
// (song name).
constexpr uint8_t AltLetterScans[] = {0x1F, 0x20, 0x14, 0x32, 0x23, 0x31};

}  // namespace

bool isEditorExitKey(uint8_t ascii, uint8_t scan) {
    if ((scan >= F1Scan && scan <= F10Scan) || scan == ShiftF5Scan || scan == ShiftF8Scan) return true;
    if (scan == DScan && ascii == CtrlD) return true;
    if (scan == EscapeScan && ascii == EscapeCharacter) return true;
    if (ascii != AltKey) return false;
    if ((scan >= AltF1Scan && scan <= AltF10Scan) || scan == AltF11Scan) return true;
    for (uint8_t letter : AltLetterScans)
        if (scan == letter) return true;
    return false;
}

}  // namespace tracker
