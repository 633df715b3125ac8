#include "platform/dos/wildcard.h"

#include "platform/dos/host_names.h"

#include <vector>

namespace dos {

namespace {

// Whether pattern[i..] matches name[j..], row by row from the end of the pattern: linear in the
// size of the table, whatever the stars.
bool match(std::string_view pattern, std::string_view name) {
    const size_t n = name.size();
    std::vector<char> next(n + 1, 0), row(n + 1, 0);
    next[n] = 1;  // the empty pattern matches the empty rest of the name
    for (size_t i = pattern.size(); i-- > 0;) {
        const char p = pattern[i];
        for (size_t j = n + 1; j-- > 0;) {
            const bool more = j < n;
            bool ok;
            if (p == '*')
                ok = next[j] || (more && row[j + 1]);
            else if (p == '?')
                ok = (more && next[j + 1]) || ((!more || name[j] == '.') && next[j]);
            else
                ok = more && host::lowerAscii(p) == host::lowerAscii(name[j]) && next[j + 1];
            row[j] = ok;
        }
        std::swap(row, next);
    }
    return next[0] != 0;
}

}  // namespace

bool hasWildcards(std::string_view pattern) { return pattern.find_first_of("*?") != std::string_view::npos; }

bool matchesWildcard(std::string_view pattern, std::string_view name) {
    if (match(pattern, name)) return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
        return match(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

}  // namespace dos
