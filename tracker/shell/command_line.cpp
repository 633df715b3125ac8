/*
 * Finds switches and the song name by scanning the arguments, and turns them into start options
 * and a file name. readStartOptions scans once for each switch, so their order does not matter;
 * takeSongName copies the name, capitalises it and then adds the extension.
 */
#include "tracker/shell/command_line.h"

#include "engine/song/song.h"
#include "platform/console/number_fields.h"

#include <cstring>

namespace tracker {

namespace {

bool isSwitch(const char* argument) { return argument && (argument[0] == '/' || argument[0] == '-'); }

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Code page 865's small and capital Danish and Norwegian letters.
struct CasePair {
    uint8_t small, capital;
};
constexpr CasePair NationalLetters[] = {{0x91, 0x92}, {0x9B, 0x9D}, {0x86, 0x8F}};

}  // namespace

int findSwitch(int argc, char** argv, char letter) {
    const char wanted = lowerCase(letter);
    for (int i = 1; i < argc; ++i) {
        char* argument = argv[i];
        // A lone "/" or "-" has no letter to compare, and findFirstName does not take it as a name
        // either.
        if (!isSwitch(argument) || argument[1] == 0) continue;
        argument[1] = lowerCase(argument[1]);
        if (argument[1] == wanted) return i;
    }
    return 0;
}

int findFirstName(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && !isSwitch(argv[i])) return i;
    return 0;
}

bool parseHex(const char* text, uint16_t& value) {
    if (!text || !*text) return false;
    uint32_t result = 0;
    for (const char* p = text; *p; ++p) {
        const int digit = console::hexDigitValue(uint8_t(*p));
        if (digit < 0) return false;
        result = result * 16 + uint32_t(digit);
        // Testing after each digit keeps the sum far from 32-bit overflow and still allows leading
        // zeros: "00012" gives 18, "10000" fails at its fifth digit.
        if (result > 0xFFFF) return false;
    }
    value = uint16_t(result);
    return true;
}

void normaliseName(char* name) {
    for (char* p = name; *p; ++p) {
        // Unsigned, because 0x91 in a signed char would be negative and match no pair.
        const uint8_t c = uint8_t(*p);
        if (c >= 'a' && c <= 'z') *p = char(c - 'a' + 'A');
        for (const CasePair& pair : NationalLetters)
            if (c == pair.small) *p = char(pair.capital);
    }
}

bool applyDefaultExtension(char* name, size_t size) {
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i) {
        if (name[i] != '.') continue;
        const bool dotBefore = i > 0 && name[i - 1] == '.';
        const bool dotAfter = name[i + 1] == '.';
        // "A.B" ends here unchanged; in "..\SONG" both dots have a neighbour, so the name becomes
        // "..\SONG.QSG".
        if (!dotBefore && !dotAfter) return true;
    }
    static constexpr char Extension[] = ".QSG";
    // The size of Extension counts its terminating zero, so an 8-character name needs 13 bytes.
    if (length + sizeof Extension > size) return false;
    std::memcpy(name + length, Extension, sizeof Extension);
    return true;
}

StartOptions readStartOptions(int argc, char** argv) {
    StartOptions options;
    options.usage = findSwitch(argc, argv, 'h') != 0 || findSwitch(argc, argv, '?') != 0;
    options.forceRun = findSwitch(argc, argv, 'f') != 0;
    options.nameIndex = findFirstName(argc, argv);
    bool startOrderValid = true;
    if (const int order = findSwitch(argc, argv, 'o')) {
        // Not a hexadecimal number, or not an order of the list: the song is not played.
        startOrderValid = parseHex(argv[order] + 2, options.startOrder) && options.startOrder < OrderListSize;
        // parseHex may already have stored a number beyond the order list.
        if (!startOrderValid) options.startOrder = 0;
    }
    options.playOnStart = findSwitch(argc, argv, 'p') != 0 && startOrderValid;
    return options;
}

bool takeSongName(const char* argument, char* fileName, size_t size) {
    fileName[0] = 0;
    const size_t length = std::strlen(argument);
    if (length + 1 > size) return false;
    std::memcpy(fileName, argument, length + 1);
    normaliseName(fileName);
    if (applyDefaultExtension(fileName, size)) return true;
    // The copy is already in fileName when the extension does not fit, so it is emptied again.
    fileName[0] = 0;
    return false;
}

}  // namespace tracker
