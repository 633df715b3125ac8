#pragma once
// QUELL's command line: switches begin with "/" or "-" and are told apart by their second
// character alone (so -Fast counts as -F); the first argument that is not a switch is the song
// name. Switches and the name may come in any order.

#include <cstddef>
#include <cstdint>

namespace tracker {

// The index of the first argument (from 1) that is a switch whose second character is `letter`,
// compared without regard to case; that character is lower-cased in place. 0 when none.
int findSwitch(int argc, char** argv, char letter);
// The index of the first argument (from 1) that is not a switch; 0 when none.
int findFirstName(int argc, char** argv);
// `text` as a hexadecimal number (0-9, A-F, a-f, the last character the lowest digit). False
// for an empty text, any other character, or a value beyond 16 bits.
bool parseHex(const char* text, uint16_t& value);

// Capitals for a typed file or directory name, in place: a-z, and the code page 865 letters
// æ, ø, å (0x91, 0x9B, 0x86) to Æ, Ø, Å (0x92, 0x9D, 0x8F). Nothing else changes.
void normaliseName(char* name);
// Appends ".QSG" to a name without an extension: one without a "." that has no "." right
// before or after it (the ".." of a parent directory does not count). `size` is the storage of
// `name` with its terminating zero; false (and the name unchanged) when the result would not fit.
bool applyDefaultExtension(char* name, size_t size);

// What the command line asks for at start-up.
struct StartOptions {
    bool usage = false;      // -H or -?
    bool forceRun = false;   // -F
    bool playOnStart = false;  // -P, with a start order that is in the order list
    uint16_t startOrder = 0;   // -Oxx
    int nameIndex = 0;         // the song name's argument, 0 for none
};

StartOptions readStartOptions(int argc, char** argv);

// The song name of the command line in capitals with the default extension, into `fileName`
// (`size` bytes with the terminating zero); false, leaving it empty, for a name that does not fit.
bool takeSongName(const char* argument, char* fileName, size_t size);

}  // namespace tracker
