#pragma once
// What the file dialog tests share: the tracker on the scripted machine in a scratch folder, a
// song filled in the tracker's blocks and banks as the editors leave it, and a picture of
// everything a save and load must keep.

#include "engine/song/tests/song_test_support.h"
#include "tracker/tests/quell_fixture.h"

#include <array>
#include <string>
#include <vector>

namespace quelltest {

// Everything of the tracker's song that a file keeps: the settings, the name, the text, every
// stored pattern as its block holds it, and every instrument record.
struct SongPicture {
    SongFields fields;  // pointers left out
    std::string name;
    std::string text;
    std::vector<songtest::Bytes> patterns;
    std::array<songtest::Bytes, InstrumentKindCount> instruments;
};
bool operator==(const SongPicture& a, const SongPicture& b);
std::ostream& operator<<(std::ostream& out, const SongPicture& picture);

// The tracker's song as it stands (headerCopy and the buffers).
SongPicture trackerSong();

// Fills the tracker's song (in a run, after a new song of the mode): `patterns` patterns in
// their blocks, instruments of every kind, an order list, a name, the settings, a text; then
// marks it changed, as the editors do.
void fillTrackerSong(int patterns, uint32_t seed = 1);

class FileDialogTest : public QuellTest {
protected:
    std::string path(const std::string& name) const { return folder() + "/" + name; }
    songtest::Bytes readBytes(const std::string& name) const { return songtest::readHostFile(path(name)); }
    void writeBytes(const std::string& name, const songtest::Bytes& bytes);
    // Types the text a character every 5 ms, as fast as a person at most: the BIOS buffer holds
    // 15 keys.
    void typeSlowlyAt(int ms, const std::string& text);
    // The names in the scratch folder (or one of its directories).
    std::vector<std::string> entries(const std::string& directory = "") const;
};

}  // namespace quelltest
