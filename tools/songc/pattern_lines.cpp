/*
 * Turns the text of one pattern line into the packed bytes of its track entries. parsePatternLine
 * reads the line number before the first '|', then cuts the rest at each '|' and hands every piece
 * to parseCell with the place of that track's entry. parseCell splits the piece into words, tells
 * them apart by length and position, and writes the entry only once the whole cell is accepted.
 * Errors travel back as text, empty for success; cells stored before a bad one stay written.
 */
#include "tools/songc/pattern_lines.h"

#include "engine/song/pattern.h"
#include "tools/songc/source_words.h"

#include <iterator>
#include <vector>

namespace {

constexpr uint8_t SetInstrument = 0x9;

bool isNone(std::string_view text) { return text == "---" || text == "..."; }


// The note byte of a melodic cell's first field, or false.
bool parseNote(std::string_view text, uint8_t& note) {
    if (isNone(text)) {
        note = 0;
        return true;
    }
    if (text == "rel") {
        note = ReleaseNote;
        return true;
    }
    if (text.size() != 3 || text[2] < '0' || text[2] > '7') return false;
    std::string name{text.substr(0, 2)};
    if (name[0] >= 'a' && name[0] <= 'g') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    for (size_t i = 0; i < std::size(NoteNames); ++i) {
        if (name == NoteNames[i]) {
            // The name's index plus one goes in the high four bits, the octave in the low three:
            // the first name at octave 4 gives 0x14. Adding one keeps the first note at octave 0
            // apart from 0, the empty entry.
            note = static_cast<uint8_t>((i + 1) << 4 | (text[2] - '0'));
            return true;
        }
    }
    return false;
}

bool parseHit(std::string_view text, bool& hit) {
    hit = text == "*";
    return hit || text == "-" || text == "." || isNone(text);
}

std::string trackName(int track) { return "track " + std::to_string(track); }

}  // namespace

std::string parseCell(std::string_view cell, bool percussionTrack, uint8_t* entry) {
    std::vector<SourceWord> words;
    std::string problem;
    if (!splitWords(cell, words, problem)) return problem;
    // A blank cell leaves the entry's bytes untouched, so the caller must pass them in already
    // zeroed.
    if (words.empty()) return {};
    for (const SourceWord& word : words) {
        if (word.quoted) return "a cell holds no quoted text";
    }

    uint8_t note = 0;
    bool hit = false;
    if (percussionTrack) {
        if (!parseHit(words[0].text, hit)) {
            return quote(words[0].text) + " is not a percussion hit (* for a hit, - for none)";
        }
    } else if (!parseNote(words[0].text, note)) {
        return quote(words[0].text) + " is not a note (C-0 .. B-7, C#4, rel, or --- for none)";
    }

    // -1 means not given yet.
    int instrument = -1;
    int effect = -1;  // the three digits
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view text = words[i].text;
        int value = 0;
        if (text.size() == 2 && instrument < 0 && effect < 0) {
            if (text != ".." && !parseHex(text, 2, value)) return quote(text) + " is not an instrument (00..FF or ..)";
            // 256 lies beyond any two-digit value: ".." takes the instrument's place, so a second
            // one is refused, but sets no effect.
            instrument = text == ".." ? 256 : value;
        } else if (text.size() == 3 && effect < 0) {
            if (text != "..." && !parseHex(text, 3, value)) {
                return quote(text) + " is not an effect code (three hexadecimal digits, or ...)";
            }
            effect = text == "..." ? 0 : value;
        } else {
            return quote(text) + " is out of place: a cell is a note, an instrument (2 digits) and an effect (3 digits)";
        }
    }
    if (instrument >= 0 && instrument < 256) {
        // An effect of 000 or "..." passes here, since it holds nothing that the instrument would
        // overwrite.
        if (effect > 0) return "the instrument is set by effect 9, so a cell with an instrument has no other effect";
        // Instrument 01 becomes 0x901, stored below as 9 and 01.
        effect = SetInstrument << 8 | instrument;
    }
    if (effect < 0) effect = 0;

    if (percussionTrack) {
        // The hit flag shares its byte with the effect's first digit.
        entry[0] = static_cast<uint8_t>((hit ? PercussionHit : 0) | effect >> 8);
        entry[1] = static_cast<uint8_t>(effect & 0xFF);
    } else {
        entry[0] = note;
        entry[1] = static_cast<uint8_t>(effect >> 8);
        entry[2] = static_cast<uint8_t>(effect & 0xFF);
    }
    return {};
}

std::string parsePatternLine(std::string_view text, bool percussive, int& lineNumber, uint8_t* lineEntries) {
    const size_t bar = text.find('|');
    std::vector<SourceWord> head;
    std::string problem;
    if (!splitWords(text.substr(0, bar), head, problem)) return problem;
    if (head.size() != 1 || !parseHex(head[0].text, 2, lineNumber) || lineNumber >= PatternLines) {
        return "a pattern line starts with its line number 00..3F and a '|'";
    }
    // Must precede the substr below: npos + 1 wraps to 0 and would read the line number as a cell.
    if (bar == std::string_view::npos) return "the line number is not followed by a '|'";

    const int tracks = tracksPerLine(percussive);
    std::string_view rest = text.substr(bar + 1);
    for (int track = 0; !rest.empty(); ++track) {
        const size_t next = rest.find('|');
        const std::string_view cell = rest.substr(0, next);
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
        if (track >= tracks) {
            std::vector<SourceWord> extra;
            if (!splitWords(cell, extra, problem) || !extra.empty() || !rest.empty()) {
                return "the line has more than " + std::to_string(tracks) + " cells";
            }
            break;  // a closing '|' after the last track
        }
        problem = parseCell(cell, percussive && track >= 6,
                            lineEntries + entryOffset(percussive, 0, track));
        if (!problem.empty()) return trackName(track) + ": " + problem;
    }
    return {};
}
