/*
 * Cuts a line of song source into words and turns number words into integers. A line has to pass
 * through withoutComment before splitWords, which gives ';' no special meaning; single words can
 * then go to parseDecimal or parseHex. The words are views into the caller's line, so its text
 * must outlive them. A false result reports bad input, and the two number parsers then leave
 * `value` as it was.
 */
#include "tools/songc/source_words.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view withoutComment(std::string_view line) {
    bool inQuote = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // An unclosed quote keeps the flag set to the end of the line, so a later ';' stays in and
        // splitWords still meets the open quote.
        if (line[i] == '"') inQuote = !inQuote;
        if (line[i] == ';' && !inQuote) return line.substr(0, i);
    }
    return line;
}

bool splitWords(std::string_view line, std::vector<SourceWord>& words, std::string& problem) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                problem = "the quoted text is not closed";
                return false;
            }
            words.push_back({line.substr(i + 1, close - i - 1), true});
            i = close + 1;
            continue;
        }
        // A quote ends a plain word as a blank does: ab"cd" gives the word ab and the quoted word
        // cd.
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i]) && line[i] != '"') ++i;
        words.push_back({line.substr(start, i - start), false});
    }
    return true;
}

bool parseDecimal(std::string_view text, int min, int max, int& value) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // At most four digits after the sign, leading zeros included, so the sum cannot overflow;
    // "00031" is refused even where 31 is in range.
    if (i == text.size() || text.size() - i > 4) return false;
    int number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
    }
    if (negative) number = -number;
    if (number < min || number > max) return false;
    value = number;
    return true;
}

bool parseHex(std::string_view text, int digits, int& value) {
    if (text.size() != static_cast<size_t>(digits)) return false;
    int number = 0;
    for (const char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return false;
        number = number * 16 + digit;
    }
    value = number;
    return true;
}

std::string quote(std::string_view text) { return "'" + std::string(text) + "'"; }
