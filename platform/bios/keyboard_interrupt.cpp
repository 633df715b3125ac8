/*
 * Turns each byte from the keyboard port into changes of the BIOS flags or a key in the keyboard
 * buffer. keyboardInterrupt reads one byte and hands it to a KeyboardBios made for that byte
 * alone, so whatever must last until the next byte (prefixes, held keys, the Alt-keypad number)
 * lives in the BIOS data area. handle sorts out prefixes, modifiers, locks and special keys in a
 * fixed order, and what is left goes to press, which picks the key code. The interrupt is
 * acknowledged after that, and a Print Screen request is carried out last.
 */
#include "platform/bios/keyboard_interrupt.h"

#include "platform/bios/boot.h"
#include "platform/bios/keyboard_buffer.h"
#include "platform/pc/machine.h"

namespace bios {

namespace {

using namespace pc::bda;

constexpr uint16_t KeyboardDataPort = 0x60;
constexpr uint16_t PicCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt = 0x20;

// Shift, Ctrl and Alt: held while down. Ctrl and Alt keep which side is down in another byte
// and show in KeyboardFlags while either side is.
struct ModifierKey {
    uint8_t scan;
    bool extended;
    uint8_t flag;         // in KeyboardFlags
    uint16_t heldOffset;  // 0: the flag itself is the held state
    uint8_t heldBit;
};

// Left and right Ctrl or Alt share a scan code and differ only by the 0xE0 prefix, so a match
// needs both scan and extended.
constexpr ModifierKey ModifierKeys[] = {
    {0x2A, false, LeftShift, 0, 0},
    {0x36, false, RightShift, 0, 0},
    {0x1D, false, Ctrl, KeyboardFlags2, LeftCtrlHeld},
    {0x1D, true, Ctrl, KeyboardFlags3, RightCtrlHeld},
    {0x38, false, Alt, KeyboardFlags2, LeftAltHeld},
    {0x38, true, Alt, KeyboardFlags3, RightAltHeld},
};

// The lock keys toggle a flag on each press; a held bit keeps repeats from toggling again.
struct LockKey {
    uint8_t scan;
    uint8_t flag;
    uint8_t heldBit;  // in KeyboardFlags2
};

constexpr LockKey LockKeys[] = {
    {0x3A, CapsLock, CapsLockHeld},
    {0x45, NumLock, NumLockHeld},
    {0x46, ScrollLock, ScrollLockHeld},
};

constexpr uint8_t InsScan = 0x52;
constexpr uint8_t DelScan = 0x53;
constexpr uint8_t PrintScreenScan = 0x37;
constexpr uint8_t ScrollLockScan = 0x46;
constexpr uint8_t CtrlScan = 0x1D;
constexpr uint8_t NumLockScan = 0x45;
constexpr KeyCode CtrlPrintScreen = 0x7200;
// A real key code of zero, distinct from NoKey (0xFFFF), so it does get stored.
constexpr KeyCode BreakKey = 0x0000;

// What keyboardInterrupt still has to do once the interrupt is acknowledged.
enum class After { Nothing, PrintScreen };

class KeyboardBios {
public:
    explicit KeyboardBios(pc::Machine& machine) : machine_(machine), bda_(machine.memory) {}

    After handle(uint8_t code) {
        // The prefixes are tested before the release bit is split off; otherwise 0xE0 would pass
        // for the release of scan 0x60.
        if (code == 0xE0) {
            bda_.setBits(KeyboardFlags3, E0PrefixSeen);
            return After::Nothing;
        }
        if (code == 0xE1) {
            bda_.setBits(KeyboardFlags3, E1PrefixSeen);
            return After::Nothing;
        }
        // The prefix holds for one byte only, so it is cleared here, ahead of all the returns
        // below.
        bool extended = bda_.anyBit(KeyboardFlags3, E0PrefixSeen);
        bda_.clearBits(KeyboardFlags3, E0PrefixSeen);
        bool release = (code & 0x80) != 0;
        uint8_t scan = code & 0x7F;

        // The first byte after E1 leaves the flag set and the second clears it. Without this,
        // Pause would press Ctrl and toggle Num Lock. Any other code ends the sequence and is
        // handled as usual.
        if (bda_.anyBit(KeyboardFlags3, E1PrefixSeen)) {  // E1 1D 45, E1 9D C5: Pause
            if (scan == CtrlScan) return After::Nothing;
            bda_.clearBits(KeyboardFlags3, E1PrefixSeen);
            if (scan == NumLockScan) return After::Nothing;
        }
        // Enhanced keyboards send these shift codes around some grey keys; they are not Shift
        // presses and leave the flags alone.
        if (extended && (scan == 0x2A || scan == 0x36)) return After::Nothing;
        for (const ModifierKey& key : ModifierKeys)
            if (key.scan == scan && key.extended == extended) {
                modifier(key, release);
                return After::Nothing;
            }
        // With the prefix, 0x46 is Ctrl+Pause and must get past the lock keys to the Break test
        // below.
        if (!extended)
            for (const LockKey& key : LockKeys)
                if (key.scan == scan) {
                    lock(key, release);
                    return After::Nothing;
                }
        if (release) {
            // Both Ins keys share this scan code, so releasing either lets the next press toggle
            // Insert again.
            if (scan == InsScan) bda_.clearBits(KeyboardFlags2, InsertHeld);
            return After::Nothing;
        }
        bool ctrl = bda_.anyBit(KeyboardFlags, Ctrl);
        if (extended && scan == ScrollLockScan) {
            if (ctrl) ctrlBreak();
            return After::Nothing;
        }
        if (extended && scan == PrintScreenScan) {
            // Only reported here, so that the print screen vector runs after the acknowledge.
            if (!ctrl) return After::PrintScreen;
            storeKey(bda_, CtrlPrintScreen);
            return After::Nothing;
        }
        press(scan, extended);
        return After::Nothing;
    }

private:
    void modifier(const ModifierKey& key, bool release) {
        if (key.heldOffset == 0) {
            if (release)
                bda_.clearBits(KeyboardFlags, key.flag);
            else
                bda_.setBits(KeyboardFlags, key.flag);
            return;
        }
        if (release)
            bda_.clearBits(key.heldOffset, key.heldBit);
        else
            bda_.setBits(key.heldOffset, key.heldBit);
        // The shared flag is worked out from both sides: letting go of left Ctrl while right Ctrl
        // is down keeps Ctrl set.
        bool eitherHeld = false;
        for (const ModifierKey& side : ModifierKeys)
            if (side.flag == key.flag && side.heldOffset && bda_.anyBit(side.heldOffset, side.heldBit))
                eitherHeld = true;
        if (eitherHeld) {
            bda_.setBits(KeyboardFlags, key.flag);
            return;
        }
        bda_.clearBits(KeyboardFlags, key.flag);
        if (key.flag == Alt) {  // the code typed on the keypad comes out when Alt goes up
            // Reached only when the last Alt goes up. Alt with 6 and 5 stores 0x0041, scan 0 and
            // ASCII 65; zero means nothing was typed.
            uint8_t code = bda_.byte(AltKeypad);
            bda_.setByte(AltKeypad, 0);
            if (code != 0) storeKey(bda_, keyCode(0, code));
        }
    }

    void lock(const LockKey& key, bool release) {
        if (release) {
            bda_.clearBits(KeyboardFlags2, key.heldBit);
            return;
        }
        // Ctrl+Scroll Lock is Break and returns before the Scroll Lock flag can toggle.
        if (key.scan == ScrollLockScan && bda_.anyBit(KeyboardFlags, Ctrl)) {
            ctrlBreak();
            return;
        }
        if (bda_.anyBit(KeyboardFlags2, key.heldBit)) return;
        bda_.setBits(KeyboardFlags2, key.heldBit);
        bda_.toggleBits(KeyboardFlags, key.flag);
    }

    // Empties the buffer by moving head and tail to its start, and sets the break flag before
    // calling the hook, so the hook sees both. The break key goes in afterwards, so it is not lost
    // with the dropped keys.
    void ctrlBreak() {
        uint16_t start = bda_.word(KeyBufferStart);
        bda_.setWord(KeyBufferHead, start);
        bda_.setWord(KeyBufferTail, start);
        bda_.setBits(BreakFlag, 0x80);
        machine_.vectors.get(BreakVector)();
        storeKey(bda_, BreakKey);
    }

    void press(uint8_t scan, bool extended) {
        const KeyTranslation* row = findTranslation(scan, extended);
        if (!row || row->kind == KeyKind::Other) return;
        uint8_t flags = bda_.byte(KeyboardFlags);
        KeyCode key;
        // The right Alt also sets the Alt flag, so AltGr must be tried first; a key without an
        // AltGr character falls through to the Alt case.
        if (!extended && altGrHeld(flags) && altGrKey(scan) != NoKey) {
            bda_.setByte(AltKeypad, 0);
            key = altGrKey(scan);
        } else if (flags & Alt) {
            if ((flags & Ctrl) && scan == DelScan) return;  // Ctrl+Alt+Del: no restart here
            // The shift column of a keypad row holds its digit: keypad 7 has 0x4737, whose low
            // byte '7' gives 7. The keypad point gives -2 and fails the range test.
            int digit = asciiOf(row->shift) - '0';
            if (row->kind == KeyKind::Keypad && !extended && digit >= 0 && digit <= 9) {
                // The number wraps at 256: 3, 0, 0 makes 300, kept as 44.
                bda_.setByte(AltKeypad, uint8_t(bda_.byte(AltKeypad) * 10 + digit));
                return;
            }
            // Another key typed with Alt drops the digits so far, so releasing Alt does not store
            // a partial number.
            bda_.setByte(AltKeypad, 0);
            key = row->alt;
        } else if (flags & Ctrl) {
            key = row->ctrl;
        } else {
            bool shifted = (flags & (LeftShift | RightShift)) != 0;
            // Caps Lock and Shift cancel out, so Shift+A with Caps Lock on gives a small a; Num
            // Lock does the same for the keypad.
            if (row->kind == KeyKind::Letter && (flags & CapsLock)) shifted = !shifted;
            if (row->kind == KeyKind::Keypad && (flags & NumLock)) shifted = !shifted;
            key = shifted ? row->shift : row->normal;
            // Scan 0x52 is also keypad 0, which must not toggle Insert; only the digit has ASCII
            // '0'.
            if (scan == InsScan && asciiOf(key) != '0') {
                if (bda_.anyBit(KeyboardFlags2, InsertHeld)) return;  // a repeat
                bda_.setBits(KeyboardFlags2, InsertHeld);
                bda_.toggleBits(KeyboardFlags, Insert);
            }
        }
        if (key != NoKey) storeKey(bda_, key);  // a full buffer drops the key
    }

    // The right Alt alone of the Alt keys, without Ctrl: the AltGr of a national layout.
    bool altGrHeld(uint8_t flags) const {
        return !(flags & Ctrl) && bda_.anyBit(KeyboardFlags3, RightAltHeld) &&
               !bda_.anyBit(KeyboardFlags2, LeftAltHeld);
    }

    pc::Machine& machine_;
    DataArea bda_;
};

}  // namespace

void keyboardInterrupt(void* context) {
    pc::Machine& machine = *static_cast<pc::Machine*>(context);
    uint8_t code = machine.ports.in(KeyboardDataPort);
    After after = KeyboardBios(machine).handle(code);
    // Acknowledged before the print screen vector is called, so its handler does not run with this
    // interrupt still pending.
    machine.ports.out(PicCommandPort, EndOfInterrupt);
    if (after == After::PrintScreen) machine.vectors.get(PrintScreenVector)();
}

}  // namespace bios
