#pragma once
// Fixtures for the song tests: a scratch folder, song files built byte by byte for any version,
// an allocation gate, the tracker's attached storage, and song comparison.

#include "engine/song/song.h"
#include "platform/dos/tests/temporary_directory.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace songtest {

using Bytes = std::vector<uint8_t>;

// A fresh host folder, removed with its contents afterwards.
class ScratchFolder {
public:
    // The path of an entry, usable as a DOS path (drive C: is the host's root).
    std::string path(const std::string& name) const { return directory_.hostPath(name); }
    std::string write(const std::string& name, const Bytes& bytes) const;  // returns path(name)
    Bytes read(const std::string& name) const;

private:
    dos::testing::TemporaryDirectory directory_{"song"};
};

Bytes readHostFile(const std::string& path);

// Counts far allocations while it lives and fails the one numbered `failAt` (0 = the first), or
// every one from `failAt` on with `failFromThereOn`.
class AllocationGate {
public:
    explicit AllocationGate(int failAt = -1, bool failFromThereOn = false);
    ~AllocationGate();
    AllocationGate(const AllocationGate&) = delete;
    AllocationGate& operator=(const AllocationGate&) = delete;
    int count() const { return count_; }

private:
    int count_ = 0;
};

// Attaches storage as the tracker does: instrument arrays for 256 records of each kind and 64
// pattern blocks of 1792 bytes, allocated far (the song's releaseStorage frees them). Blocks are
// filled with `fill` so that tests see what the loaders write.
void attachStorage(Song& song, uint8_t fill = 0xEE);

// One pattern, unpacked, with a deterministic mix of empty and filled entries (`density` of 16
// entries filled), every first byte a valid one for its track.
Bytes samplePattern(bool percussive, uint32_t seed, int density = 6);
// Packs with the library's packer.
Bytes packed(bool percussive, const Bytes& unpacked);

enum class Signature { Current, Old, OtherPrefix };

// A song file image, built byte by byte as any version lays it out.
struct SongFileImage {
    Signature signature = Signature::Current;
    uint8_t version = 8;
    std::string name;                  // up to 32 bytes at offset 16
    uint8_t trackInstruments[11] = {};
    std::optional<uint8_t> patternCount;  // else patterns.size()
    uint8_t tempo = 1;
    uint8_t counts[6] = {};
    uint8_t songMode = 0;
    uint8_t byte74 = 0, byte75 = 0;
    uint8_t ciSpeed = 1;
    std::optional<uint8_t> textFlag;   // else 1 when text is set
    OrderList orders = filledOrders();
    Bytes instrumentBytes;             // every kind's records as stored, one after the other
    std::vector<Bytes> patterns;       // stored data: packed (v >= 4) or unpacked (v < 4)
    std::vector<std::optional<uint16_t>> sizeWords;  // per pattern: a size word other than the data's
    std::optional<std::string> text;
    std::optional<uint16_t> textLength;  // a length word other than the text's

    static OrderList filledOrders(std::initializer_list<uint8_t> first = {});
    Bytes build() const;
};

// Every field that a write and read must reproduce (not lastOrder, version, addresses).
void expectSameSong(const SongFields& expected, const SongFields& actual);
// Unpacked contents of every stored pattern.
std::vector<Bytes> unpackedPatterns(const Song& song);

}  // namespace songtest
