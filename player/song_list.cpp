/*
 * Turns names and wildcards into a list of song entries, puts that list in random order and builds
 * the full path of an entry. addSongs gives its pattern the default extension, keeps the directory
 * part and joins it to each file name the DOS search finds. Entries are far allocations that
 * belong to the list until freeSongList releases them. Mixing draws on one generator state shared
 * by the whole process, so seeding comes before drawing.
 */
#include "player/song_list.h"

#include "platform/dos/find.h"
#include "platform/dos/memory.h"
#include "platform/dos/time_of_day.h"

#include <cstring>

namespace player {

namespace {

constexpr char DefaultExtension[] = ".QSG";

uint32_t randomState = 1;

bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

bool applyDefaultExtension(char* name, size_t size) {
    const size_t length = std::strlen(name);
    bool hasExtension = false;
    for (size_t i = 0; i < length && !hasExtension; ++i) {
        if (name[i] != '.') continue;
        const bool dotBefore = i > 0 && name[i - 1] == '.';
        const bool dotAfter = name[i + 1] == '.';
        hasExtension = !dotBefore && !dotAfter;
    }
    if (!hasExtension) {
        // sizeof counts the terminator, so "song" needs 4 + 5 = 9 bytes. The test comes before any
        // write, which leaves a refused name untouched.
        if (length + sizeof(DefaultExtension) > size) return false;
        std::memcpy(name + length, DefaultExtension, sizeof(DefaultExtension));
    }
    for (char* p = name; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = char(*p - 'a' + 'A');
    return true;
}

size_t directoryPartLength(const char* name) {
    size_t part = 0;
    for (size_t i = 0; name[i]; ++i)
        if (isSeparator(name[i])) part = i + 1;
    return part;
}

ListResult addSongs(SongList& list, const char* name) {
    char pattern[NameBufferSize];
    const size_t length = std::strlen(name);
    if (length >= sizeof(pattern)) return ListResult::NameTooLong;
    std::memcpy(pattern, name, length + 1);
    if (!applyDefaultExtension(pattern, sizeof(pattern))) return ListResult::NameTooLong;
    const size_t directoryLength = directoryPartLength(pattern);

    dos::FindState search;
    for (dos::ErrorCode found = dos::findFirst(pattern, dos::attribute::Archive, search);
         found == dos::ErrorCode::None; found = dos::findNext(search)) {
        // The search goes on when the list is full, only to count the files that have no place in
        // it.
        if (list.count >= MaxSongs) {
            ++list.leftOut;
            continue;
        }
        const size_t nameLength = std::strlen(search.found.name);
        char* entry = static_cast<char*>(dos::farAllocate(directoryLength + nameLength + 1));
        // Entries added before the failure stay in the list and still have to be freed with it.
        if (!entry) return ListResult::OutOfMemory;
        std::memcpy(entry, pattern, directoryLength);
        std::memcpy(entry + directoryLength, search.found.name, nameLength + 1);
        list.entries[list.count++] = entry;
    }
    return ListResult::Ok;
}

void freeSongList(SongList& list) {
    for (int i = 0; i < list.count; ++i) {
        dos::farFree(list.entries[i]);
        list.entries[i] = nullptr;
    }
    list.count = 0;
    list.leftOut = 0;
}

void seedRandom(uint32_t seed) { randomState = seed; }

int nextRandom() {
    randomState = randomState * 1103515245u + 12345u;
    return int((randomState >> 16) & 0x7FFF);
}

// The largest draw stays below n: 32767 * 1024 / 32768 gives 1023. The product has to fit 32 bits,
// which holds for n up to 65536.
int randomBelow(int n) { return int(int32_t(nextRandom()) * int32_t(n) / 32768); }

void mixSongList(SongList& list, uint32_t seed) {
    seedRandom(seed);
    for (int i = 0; i < list.count; ++i) {
        const int j = randomBelow(list.count);
        char* entry = list.entries[i];
        list.entries[i] = list.entries[j];
        list.entries[j] = entry;
    }
}

void mixSongList(SongList& list) {
    const dos::TimeOfDay time = dos::timeOfDay();
    mixSongList(list, ((uint32_t(time.hour) * 60 + time.minute) * 60 + time.second) * 100 + time.hundredths);
}

bool fullSongPath(const char* startDirectory, const char* entry, char* path, size_t size) {
    size_t prefix = std::strlen(startDirectory);
    // An empty entry is tested first so that entry[1] is not read past its terminator. For
    // "\SONGS\X.QSG" only the 2 characters "C:" of the start directory are kept.
    if (entry[0] != 0 && entry[1] == ':') prefix = 0;
    else if (entry[0] == '\\' || entry[0] == '/') prefix = prefix < 2 ? prefix : 2;
    const size_t entryLength = std::strlen(entry);
    if (prefix + entryLength + 1 > size) return false;
    std::memcpy(path, startDirectory, prefix);
    std::memcpy(path + prefix, entry, entryLength + 1);
    return true;
}

}  // namespace player
