#pragma once
// The words of a song source line: comments, words, quoted texts and numbers.

#include <string>
#include <string_view>
#include <vector>

struct SourceWord {
    std::string_view text;  // without the quotes of a quoted text
    bool quoted = false;
};

// The line without its comment: everything from a ';' that is not inside a quoted text.
std::string_view withoutComment(std::string_view line);

// Splits a line (without its comment) at blanks; a quoted text ("...") is one word. False, with
// `problem` set, for a quote that is not closed.
bool splitWords(std::string_view line, std::vector<SourceWord>& words, std::string& problem);

// A decimal number, optionally signed, within min..max.
bool parseDecimal(std::string_view text, int min, int max, int& value);
// Exactly `digits` hexadecimal digits (either case).
bool parseHex(std::string_view text, int digits, int& value);

// The text in quotes for a message: "'word'".
std::string quote(std::string_view text);
