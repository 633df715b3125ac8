/*
 * Turns the text of a song source into a filled Song in two phases. The first reads the text line
 * by line, with an open instrument or pattern block deciding which handler gets the line, and
 * gathers plain values, instrument records and unpacked patterns in the compiler object.
 * References to instruments and patterns are only noted with their line numbers, because the
 * definitions may follow later. Once the text is used up, the references are checked, and only
 * then is the Song written. The first failure stops the work and leaves its line and message in
 * the caller's error.
 */
#include "tools/songc/song_source.h"

#include "engine/song/pattern.h"
#include "platform/dos/memory.h"
#include "tools/songc/instrument_fields.h"
#include "tools/songc/pattern_lines.h"
#include "tools/songc/source_words.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <vector>

namespace {

constexpr int MaxOrders = OrderListSize - 1;  // room for the end marker

struct KindName {
    const char* name;
    InstrumentKind kind;
};

// The rows stand in the order of the InstrumentKind values, because kindName() indexes the table
// by the value instead of searching it.
constexpr std::array<KindName, InstrumentKindCount> KindNames{{
    {"melodic", InstrumentKind::Melodic},
    {"bass-drum", InstrumentKind::BassDrum},
    {"snare-drum", InstrumentKind::SnareDrum},
    {"tom-tom", InstrumentKind::TomTom},
    {"top-cymbal", InstrumentKind::TopCymbal},
    {"hi-hat", InstrumentKind::HiHat},
}};

const char* kindName(InstrumentKind kind) { return KindNames[static_cast<int>(kind)].name; }

// Words that open a header line. Inside a block they reveal a forgotten 'end', so no field or
// operator line may start with one of them. 'end' is left out because the block handlers accept
// it.
constexpr std::array<std::string_view, 10> Keywords{"song",       "mode",    "tempo", "ci-speed",
                                                    "slides",     "text",    "track-instruments",
                                                    "instrument", "pattern", "order"};

bool isKeyword(std::string_view word) { return std::find(Keywords.begin(), Keywords.end(), word) != Keywords.end(); }

// An instrument named by a cell (or an effect 9) or by track-instruments, checked once every
// instrument is known.
struct InstrumentUse {
    int line;
    int track;
    // Comes from two hexadecimal digits or an effect parameter byte, so it can exceed the
    // instruments defined until checkSong() has compared it with the bank.
    int number;
};

// The instrument block being read.
struct InstrumentBlock {
    int startLine = 0;
    InstrumentKind kind = InstrumentKind::Melodic;
    // An empty optional means the line has not been read, which is how both a repeated and a
    // missing line are noticed. Kinds with a single operator keep their 'op' line in op1.
    std::optional<OperatorRegisters> op1, op2;
    ChannelRegisters channel;
    // The channel line may be left out, so this flag serves only to reject a second one.
    bool channelSeen = false;
};

// Only the reading position is kept here; the entries themselves go straight into patterns_ under
// `number`.
struct PatternBlock {
    int startLine = 0;
    int number = 0;
    // Starts below 00 so that the first line may carry any number.
    int lastLine = -1;
};

class SourceCompiler {
public:
    SourceCompiler(Song& song, SourceError& error) : song_(song), error_(error) {}

    bool compile(std::string_view text);

private:
    // Returns false in each case, so callers can write `return fail(...)`. Without a line argument
    // the error points at the line being read; 0 marks an error of the source as a whole, and
    // later checks pass the line they noted earlier.
    bool fail(std::string message, int line = -1) {
        error_.line = line < 0 ? line_ : line;
        error_.message = std::move(message);
        return false;
    }

    bool headerLine(std::span<const SourceWord> words);
    bool instrumentLine(std::span<const SourceWord> words);
    bool finishInstrument();
    bool patternLine(std::string_view text, std::span<const SourceWord> words);
    bool startPattern(std::span<const SourceWord> words);
    bool startInstrument(std::span<const SourceWord> words);
    bool orderLine(std::span<const SourceWord> words);
    bool trackInstrumentsLine(std::span<const SourceWord> words);
    bool setOnce(bool& seen, std::string_view keyword);
    bool requireMode(std::string_view what);
    bool checkSong();
    bool buildSong();

    // Also false while mode_ is still empty, so code that depends on the track layout must run
    // after requireMode() or after checkSong() has confirmed a mode.
    bool percussive() const { return mode_ == SongMode::Percussive; }

    Song& song_;
    SourceError& error_;
    int line_ = 0;

    // The header.
    std::string name_;
    std::optional<SongMode> mode_;
    int tempo_ = 1;
    int ciSpeed_ = 1;
    bool slideEveryTick_ = true;
    std::optional<std::array<uint8_t, MaxTracks>> trackInstruments_;
    std::string text_;
    bool nameSeen_ = false, modeSeen_ = false, tempoSeen_ = false, ciSpeedSeen_ = false, slidesSeen_ = false;

    // The body.
    std::array<std::vector<uint8_t>, InstrumentKindCount> instruments_;
    // Unpacked patterns by number. The map is sorted, which lets buildSong() take the highest
    // number from its last element.
    std::map<int, std::vector<uint8_t>> patterns_;
    std::vector<uint8_t> orders_;
    // Runs parallel to orders_: element i is the source line that named order i, for errors found
    // after reading.
    std::vector<int> orderLines_;
    std::vector<InstrumentUse> instrumentUses_;
    std::array<int, MaxTracks> firstSoundLine_{};  // 0 while the track makes no sound

    // At most one of these two is set, since a block can only be opened from headerLine(), which
    // runs while both are empty.
    std::optional<InstrumentBlock> instrument_;
    std::optional<PatternBlock> pattern_;
};

// Accepts space through tilde. Bytes above 0x7F fail whether char is signed or not: as negative
// values they are below the space, as positive ones above the tilde. An empty text passes.
bool isPlainText(std::string_view text) {
    for (const char c : text) {
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

bool SourceCompiler::compile(std::string_view text) {
    std::vector<SourceWord> words;
    std::string problem;
    // The last line needs no newline: a failed find() is clamped to the text size, and start then
    // moves one past it, which ends the loop. For "a\nb" start goes 0, 2, 4 and two lines are
    // counted.
    for (size_t start = 0; start <= text.size();) {
        ++line_;
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view content = withoutComment(text.substr(start, end - start));
        start = end + 1;
        if (!splitWords(content, words, problem)) return fail(problem);
        if (words.empty()) continue;
        // The pattern handler gets the raw line besides the words, because its cells are divided
        // by '|' and an empty cell would be lost among the words.
        const bool ok = instrument_ ? instrumentLine(words)
                        : pattern_  ? patternLine(content, words)
                                    : headerLine(words);
        if (!ok) return false;
    }
    // Reported at the line that opened the block, as the end of the text would not show which
    // block is meant.
    if (instrument_) return fail("the instrument block has no 'end'", instrument_->startLine);
    if (pattern_) return fail("the pattern block has no 'end'", pattern_->startLine);
    // Checking comes first, so a source with a bad reference fails before the song is touched.
    return checkSong() && buildSong();
}

bool SourceCompiler::setOnce(bool& seen, std::string_view keyword) {
    if (seen) return fail(quote(keyword) + " is given twice");
    seen = true;
    return true;
}

// The mode fixes the number of tracks, the size of a pattern and the permitted instrument kinds,
// so anything that depends on these must come after it.
bool SourceCompiler::requireMode(std::string_view what) {
    if (!mode_) return fail("the mode (mode melodic or mode percussive) comes before " + std::string(what));
    return true;
}

// Handles lines outside a block. It relies on compile() skipping lines without words, since it
// reads words[0] unconditionally.
bool SourceCompiler::headerLine(std::span<const SourceWord> words) {
    const std::string_view keyword = words[0].text;
    const std::span<const SourceWord> args = words.subspan(1);
    const auto oneArgument = [&](const char* form) {
        if (args.size() == 1) return true;
        return fail(quote(keyword) + " takes one value: " + form);
    };

    if (keyword == "song") {
        if (!setOnce(nameSeen_, keyword)) return false;
        if (args.size() != 1 || !args[0].quoted) return fail("the song name is one quoted text: song \"Name\"");
        // This limit also protects buildSong(), which copies the name into a buffer of
        // SongNameLength + 1 bytes without checking again.
        if (args[0].text.size() > SongNameLength) {
            return fail("the song name has " + std::to_string(args[0].text.size()) + " characters, more than " +
                        std::to_string(SongNameLength));
        }
        if (!isPlainText(args[0].text)) return fail("the song name holds characters other than plain ASCII");
        name_ = args[0].text;
        return true;
    }
    if (keyword == "mode") {
        if (!setOnce(modeSeen_, keyword) || !oneArgument("melodic or percussive")) return false;
        if (args[0].text == "melodic") {
            mode_ = SongMode::Melodic;
        } else if (args[0].text == "percussive") {
            mode_ = SongMode::Percussive;
        } else {
            return fail("the mode is melodic or percussive, not " + quote(args[0].text));
        }
        return true;
    }
    if (keyword == "tempo") {
        if (!setOnce(tempoSeen_, keyword) || !oneArgument("0..31")) return false;
        if (!parseDecimal(args[0].text, 0, 31, tempo_)) return fail("the tempo is 0..31, not " + quote(args[0].text));
        return true;
    }
    if (keyword == "ci-speed") {
        if (!setOnce(ciSpeedSeen_, keyword) || !oneArgument("1..16")) return false;
        if (!parseDecimal(args[0].text, 1, 16, ciSpeed_)) {
            return fail("the CI speed is 1..16, not " + quote(args[0].text));
        }
        return true;
    }
    if (keyword == "slides") {
        if (!setOnce(slidesSeen_, keyword) || !oneArgument("every-tick or once-per-line")) return false;
        if (args[0].text != "every-tick" && args[0].text != "once-per-line") {
            return fail("slides are every-tick or once-per-line, not " + quote(args[0].text));
        }
        slideEveryTick_ = args[0].text == "every-tick";
        return true;
    }
    if (keyword == "text") {
        if (args.size() != 1 || !args[0].quoted) return fail("a text line is one quoted text: text \"...\"");
        if (!isPlainText(args[0].text)) return fail("the text holds characters other than plain ASCII");
        // The space is added only when something is already there, so "A" and "B" become "A B"
        // with no leading space.
        if (!text_.empty()) text_ += ' ';
        text_ += args[0].text;
        return true;
    }
    if (keyword == "track-instruments") return trackInstrumentsLine(args);
    if (keyword == "instrument") return startInstrument(args);
    if (keyword == "pattern") return startPattern(args);
    if (keyword == "order") return orderLine(args);
    if (keyword == "end") return fail("'end' without an instrument or pattern block");
    std::string keywords;
    for (const std::string_view word : Keywords) keywords += std::string(keywords.empty() ? "" : ", ") + std::string(word);
    return fail(quote(keyword) + " is not a keyword (" + keywords + ")");
}

bool SourceCompiler::trackInstrumentsLine(std::span<const SourceWord> args) {
    if (!requireMode("track-instruments")) return false;
    if (trackInstruments_) return fail("'track-instruments' is given twice");
    const int tracks = tracksPerLine(percussive());
    if (static_cast<int>(args.size()) != tracks) {
        return fail("track-instruments names one instrument for each of the " + std::to_string(tracks) +
                    " tracks, not " + std::to_string(args.size()));
    }
    std::array<uint8_t, MaxTracks> numbers{};
    for (int track = 0; track < tracks; ++track) {
        int number = 0;
        if (!parseHex(args[track].text, 2, number) || args[track].quoted) {
            return fail(quote(args[track].text) + " is not an instrument number (00..FE)");
        }
        numbers[track] = static_cast<uint8_t>(number);
        // The instruments may be defined further down, so the number is only noted here and
        // checkSong() looks it up.
        instrumentUses_.push_back({line_, track, number});
    }
    // Stored after the whole line has been accepted. Having a value is also what marks the line as
    // given, for the duplicate test above and for buildSong().
    trackInstruments_ = numbers;
    return true;
}

bool SourceCompiler::startInstrument(std::span<const SourceWord> args) {
    if (!requireMode("the instruments")) return false;
    if (args.size() < 2 || args.size() > 3 || (args.size() == 3 && !args[2].quoted)) {
        return fail("an instrument starts as: instrument KIND NUMBER \"name\"");
    }
    const KindName* kind = nullptr;
    for (const KindName& k : KindNames) {
        if (args[0].text == k.name) kind = &k;
    }
    if (!kind) {
        return fail(quote(args[0].text) +
                    " is not an instrument kind (melodic, bass-drum, snare-drum, tom-tom, top-cymbal, hi-hat)");
    }
    // A melodic song has no tracks that could play drum instruments, so these are turned away at
    // once.
    if (kind->kind != InstrumentKind::Melodic && !percussive()) {
        return fail("drum instruments (" + std::string(kind->name) + ") belong to a percussive song");
    }
    const std::vector<uint8_t>& bank = instruments_[static_cast<int>(kind->kind)];
    // The next free number follows from the bytes already in the bank: two melodic records of 12
    // bytes make 24, so the next must be 02. This holds only while finishInstrument() appends
    // exactly instrumentRecordSize() bytes for the kind.
    const int expected = static_cast<int>(bank.size() / instrumentRecordSize(kind->kind));
    int number = 0;
    if (!parseHex(args[1].text, 2, number)) return fail(quote(args[1].text) + " is not an instrument number (00..FE)");
    if (number != expected) {
        char message[160];
        std::snprintf(message, sizeof(message), "this is %s instrument %02X in the order written, not %s",
                      kind->name, expected, std::string(args[1].text).c_str());
        return fail(message);
    }
    // Numbers 00 to FE are usable. The limit keeps the count at 255 or less, which buildSong()
    // stores in one byte.
    if (expected >= MaxInstruments) return fail("a song has at most 255 instruments of each kind");
    instrument_ = InstrumentBlock{line_, kind->kind, {}, {}, {}, false};
    return true;
}

bool SourceCompiler::instrumentLine(std::span<const SourceWord> words) {
    InstrumentBlock& block = *instrument_;
    const std::string_view keyword = words[0].text;
    // Tested before anything else, so that a missing 'end' is reported as such and not as an
    // unknown field.
    if (isKeyword(keyword)) {
        return fail("the instrument block from line " + std::to_string(block.startLine) + " has no 'end' before " +
                    quote(keyword));
    }
    if (keyword == "end") {
        if (words.size() != 1) return fail("'end' stands alone on its line");
        return finishInstrument();
    }
    const bool singleSlot = block.kind != InstrumentKind::Melodic && block.kind != InstrumentKind::BassDrum;
    // Stays null when the word is not an operator line of this kind; the checks further down then
    // choose between the channel line and a fitting message.
    std::optional<OperatorRegisters>* target = nullptr;
    if (singleSlot && keyword == "op") target = &block.op1;
    if (!singleSlot && keyword == "op1") target = &block.op1;
    if (!singleSlot && keyword == "op2") target = &block.op2;
    if (target) {
        if (target->has_value()) return fail("the " + quote(keyword) + " line is given twice");
        OperatorRegisters registers;
        // The parser reports success with an empty text. The fields go into a local first, so op1
        // or op2 gets a value only from a line that was read without error.
        const std::string problem = parseOperatorFields(words.subspan(1), registers);
        if (!problem.empty()) return fail(problem);
        *target = registers;
        return true;
    }
    if (singleSlot) {
        return fail(std::string("a ") + kindName(block.kind) + " instrument has one operator line 'op' and 'end'");
    }
    // Catches words such as "op3", or "op" in a two-operator block, before they reach the channel
    // parser, whose message would not mention operators.
    if (keyword == "op" || keyword.starts_with("op")) {
        return fail(quote(keyword) + " is not an operator line: op1 is the modulator, op2 the carrier");
    }
    if (block.kind == InstrumentKind::BassDrum) {
        return fail("a bass-drum instrument has the lines op1, op2 and end (its channel register is not programmed)");
    }
    if (block.channelSeen) return fail("the channel line (feedback, connection, finetune) is given twice");
    // The words are passed whole, unlike those of an operator line, because the first word is
    // itself a field name, as in "feedback 5".
    const std::string problem = parseChannelFields(words, block.channel);
    if (!problem.empty()) return fail(problem);
    block.channelSeen = true;
    return true;
}

// Appends the finished block to the bank of its kind as one packed record. Position in the bank is
// the instrument's number, so records must be appended in source order and without gaps.
bool SourceCompiler::finishInstrument() {
    const InstrumentBlock& block = *instrument_;
    if (!block.op1) {
        return fail(block.kind == InstrumentKind::Melodic || block.kind == InstrumentKind::BassDrum
                        ? "the instrument has no op1 line"
                        : "the instrument has no op line");
    }
    const OperatorRegisters& a = *block.op1;
    std::vector<uint8_t>& bank = instruments_[static_cast<int>(block.kind)];
    if (block.kind == InstrumentKind::Melodic || block.kind == InstrumentKind::BassDrum) {
        if (!block.op2) return fail("the instrument has no op2 line");
        const OperatorRegisters& b = *block.op2;
        // The two operators are interleaved register by register, op1 first. With the waveforms a
        // bass drum takes 10 bytes; a melodic record adds the feedback byte before the waveforms
        // and the finetune after them, which makes 12.
        const uint8_t pairs[] = {a.ampVibEgKsrMulti, b.ampVibEgKsrMulti, a.kslLevel, b.kslLevel,
                                 a.attackDecay, b.attackDecay, a.sustainRelease, b.sustainRelease};
        bank.insert(bank.end(), std::begin(pairs), std::end(pairs));
        if (block.kind == InstrumentKind::Melodic) bank.push_back(block.channel.feedbackAlg);
        bank.push_back(a.waveform);
        bank.push_back(b.waveform);
        if (block.kind == InstrumentKind::Melodic) bank.push_back(block.channel.finetune);
    } else {
        const uint8_t record[] = {a.ampVibEgKsrMulti, a.kslLevel, a.attackDecay, a.sustainRelease, a.waveform};
        bank.insert(bank.end(), std::begin(record), std::end(record));
    }
    // `block` refers into this optional, so it must not be used after the reset. Clearing it sends
    // the next line back to headerLine().
    instrument_.reset();
    return true;
}

bool SourceCompiler::startPattern(std::span<const SourceWord> args) {
    if (!requireMode("the patterns")) return false;
    int number = 0;
    // Two hexadecimal digits reach beyond the last pattern, hence the separate test against
    // MaxPatterns.
    if (args.size() != 1 || !parseHex(args[0].text, 2, number) || number >= MaxPatterns) {
        return fail("a pattern starts as: pattern NUMBER, 00..3F");
    }
    if (patterns_.count(number)) return fail("pattern " + std::string(args[0].text) + " is defined twice");
    // Filled with zeros, which are empty entries, so lines the source leaves out need no further
    // work. The entry also marks the number as taken, even if the block stays empty.
    patterns_[number].assign(patternBytes(percussive()), 0);
    pattern_ = PatternBlock{line_, number, -1};
    return true;
}

bool SourceCompiler::patternLine(std::string_view text, std::span<const SourceWord> words) {
    PatternBlock& block = *pattern_;
    if (isKeyword(words[0].text)) {
        return fail("the pattern block from line " + std::to_string(block.startLine) + " has no 'end' before " +
                    quote(words[0].text));
    }
    if (words[0].text == "end") {
        if (words.size() != 1) return fail("'end' stands alone on its line");
        pattern_.reset();
        return true;
    }
    std::vector<uint8_t>& pattern = patterns_[block.number];
    // Sized for the longer of the two layouts: six tracks of 3 bytes and five of 2 make 28,
    // against 27 for nine melodic tracks.
    std::array<uint8_t, PercussiveLineBytes> entries{};
    int number = 0;
    const std::string problem = parsePatternLine(text, percussive(), number, entries.data());
    if (!problem.empty()) return fail(problem);
    // Equal numbers are refused as well, so a line cannot overwrite an earlier one. Gaps are
    // allowed: 04 may follow 00.
    if (number <= block.lastLine) {
        char message[96];
        std::snprintf(message, sizeof(message), "line %02X comes after line %02X: lines are written in rising order",
                      number, block.lastLine);
        return fail(message);
    }
    block.lastLine = number;
    const size_t offset = entryOffset(percussive(), number, 0);
    // Copies the length of the current layout, not of the buffer. In a melodic song the buffer is
    // one byte longer, and copying it whole would run past the pattern at its last line.
    std::memcpy(pattern.data() + offset, entries.data(), static_cast<size_t>(lineBytes(percussive())));

    // Goes over the encoded entries once more to note what checkSong() needs: the instruments they
    // name and the first line on which each track sounds.
    for (int track = 0; track < tracksPerLine(percussive()); ++track) {
        const uint8_t* entry = entries.data() + entryOffset(percussive(), 0, track);
        const bool drum = percussive() && track >= 6;
        // A drum entry holds the effect code in the low four bits of its first byte, beside the
        // hit flag, and the parameter in the second. A melodic entry has the note, the code and
        // the parameter in a byte each.
        const int effect = drum ? entry[0] & 0x0F : entry[1];
        const uint8_t param = drum ? entry[1] : entry[2];
        // A release ends a note without starting one, so a track holding nothing else needs no
        // instrument.
        const bool sounds = drum ? (entry[0] & PercussionHit) != 0 : (entry[0] != 0 && entry[0] != ReleaseNote);
        // Covers both spellings, since an instrument in a cell is encoded as effect 9. "C-4 01" on
        // track 2 notes instrument 1 for that track.
        if (effect == 0x9) instrumentUses_.push_back({line_, track, param});
        if (sounds && firstSoundLine_[track] == 0) firstSoundLine_[track] = line_;
    }
    return true;
}

bool SourceCompiler::orderLine(std::span<const SourceWord> args) {
    if (args.empty()) return fail("an order line names the patterns to play: order 00 01 ...");
    for (const SourceWord& word : args) {
        int number = 0;
        if (word.quoted || !parseHex(word.text, 2, number) || number >= MaxPatterns) {
            return fail(quote(word.text) + " is not a pattern number (00..3F)");
        }
        // Tested before adding, so the list stays one short of OrderListSize and an end marker
        // still fits behind it.
        if (static_cast<int>(orders_.size()) == MaxOrders) {
            return fail("the order list holds at most " + std::to_string(MaxOrders) + " entries");
        }
        orders_.push_back(static_cast<uint8_t>(number));
        orderLines_.push_back(line_);
    }
    return true;
}

// Checks what can only be judged with the whole source read. buildSong() relies on it for the mode
// and for a list of orders that name defined patterns.
bool SourceCompiler::checkSong() {
    if (!mode_) return fail("the source names no mode (mode melodic or mode percussive)", 0);
    if (orders_.empty()) return fail("the order list is empty: order 00 ... names the patterns to play", 0);
    for (size_t i = 0; i < orders_.size(); ++i) {
        if (!patterns_.count(orders_[i])) {
            char message[64];
            std::snprintf(message, sizeof(message), "pattern %02X is not defined", orders_[i]);
            return fail(message, orderLines_[i]);
        }
    }
    // The number of instruments of the kind that the track plays.
    const auto bankSize = [&](int track) {
        const InstrumentKind kind = trackInstrumentKind(percussive(), track);
        return static_cast<int>(instruments_[static_cast<int>(kind)].size() / instrumentRecordSize(kind));
    };
    for (const InstrumentUse& use : instrumentUses_) {
        // Numbers run from 00 without gaps, so comparing with the count is enough: with three
        // instruments, 00 to 02 exist and 03 fails.
        if (use.number < bankSize(use.track)) continue;
        char message[128];
        std::snprintf(message, sizeof(message), "track %d: there is no %s instrument %02X", use.track,
                      kindName(trackInstrumentKind(percussive(), use.track)), use.number);
        return fail(message, use.line);
    }
    // A track can play without naming an instrument and then uses 00 by default, which the loop
    // above does not see. Silent tracks may lack instruments of their kind.
    for (int track = 0; track < tracksPerLine(percussive()); ++track) {
        if (firstSoundLine_[track] == 0 || bankSize(track) > 0) continue;
        return fail("track " + std::to_string(track) + " plays, but the song has no " +
                        kindName(trackInstrumentKind(percussive(), track)) + " instrument",
                    firstSoundLine_[track]);
    }
    return true;
}

bool SourceCompiler::buildSong() {
    // The zeroed extra byte terminates the name, even one of full length.
    char name[SongNameLength + 1] = {};
    std::memcpy(name, name_.data(), name_.size());
    song_.setName(name);
    song_.songMode = *mode_;
    song_.tempo = static_cast<uint16_t>(tempo_);
    song_.ciSpeed = static_cast<uint16_t>(ciSpeed_);
    song_.slideEveryTick = slideEveryTick_;
    song_.version = FormatVersion;
    song_.useTrackInstruments = trackInstruments_.has_value();
    song_.trackInstruments = trackInstruments_.value_or(std::array<uint8_t, MaxTracks>{});

    for (int kind = 0; kind < InstrumentKindCount; ++kind) {
        const std::vector<uint8_t>& bank = instruments_[kind];
        // A kind without instruments gets no allocation and keeps the pointer and count of the
        // empty song.
        if (bank.empty()) continue;
        void* records = dos::farAllocate(bank.size());
        // A failure here leaves what was already stored in the song, so the caller must not use
        // the song after a false result.
        if (!records) return fail("out of memory", 0);
        std::memcpy(records, bank.data(), bank.size());
        song_.instruments[kind] = records;
        song_.instrumentCounts[kind] =
            static_cast<uint8_t>(bank.size() / instrumentRecordSize(static_cast<InstrumentKind>(kind)));
    }

    // Slots run up to the highest number defined, and gaps are packed as empty patterns. With 00
    // and 05 defined there are six slots, 01 to 04 being empty.
    const int patternCount = patterns_.empty() ? 0 : patterns_.rbegin()->first + 1;
    const std::vector<uint8_t> empty(patternBytes(percussive()), 0);
    for (int slot = 0; slot < patternCount; ++slot) {
        const auto found = patterns_.find(slot);
        const std::vector<uint8_t>& unpacked = found == patterns_.end() ? empty : found->second;
        if (song_.packPattern(slot, unpacked.data(), true) == 0) return fail("out of memory", 0);
    }
    song_.patternCount = static_cast<uint8_t>(patternCount);

    // Filling first puts the end marker behind the last entry copied. computeLastOrder() reads the
    // list, so it has to come after the copy.
    song_.orders.fill(OrderEnd);
    std::copy(orders_.begin(), orders_.end(), song_.orders.begin());
    song_.lastOrder = computeLastOrder(song_.orders);

    if (!text_.empty()) {
        // One byte more than the text, for the terminating zero that the copy from c_str() brings
        // along.
        auto* text = static_cast<char*>(dos::farAllocate(text_.size() + 1));
        if (!text) return fail("out of memory", 0);
        std::memcpy(text, text_.c_str(), text_.size() + 1);
        song_.SongFields::songText = text;
    }
    return true;
}

}  // namespace

bool compileSongSource(std::string_view text, Song& song, SourceError& error) {
    // Clears what an earlier call may have left, so after success the line is 0 and the message
    // empty.
    error = {};
    return SourceCompiler(song, error).compile(text);
}
