#include "player/render/tests/render_test_support.h"

#include "engine/song/song.h"
#include "player/render/long_options.h"
#include "platform/dos/memory.h"
#include "tracker/song_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace rendertest {

namespace {

constexpr Instrument TestInstrument{{0x01, 0x01}, {0x10, 0x00}, {0xF0, 0xF0}, {0x77, 0x77}, 0x00, {0, 0}, 0};
constexpr BassDrumInstrument TestBassDrum{{0x01, 0x01}, {0x10, 0x00}, {0xF0, 0xF0}, {0x77, 0x77}, {0, 0}};
constexpr PercussionInstrument TestDrum{0x01, 0x00, 0xF0, 0x77, 0};

template <typename Record>
void* instrumentArray(const Record& record, int count) {
    auto* records = static_cast<Record*>(dos::farAllocate(sizeof(Record) * size_t(count)));
    for (int i = 0; i < count; ++i) records[i] = record;
    return records;
}

// Reads what a memory stream collected.
class Capture {
public:
    Capture() : file_(open_memstream(&data_, &size_)) {}
    ~Capture() {
        if (file_) std::fclose(file_);
        std::free(data_);
    }
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::FILE* file() const { return file_; }
    std::string text() {
        std::fflush(file_);
        return std::string(data_, size_);
    }

private:
    char* data_ = nullptr;
    size_t size_ = 0;
    std::FILE* file_;
};

}  // namespace

std::vector<Cell> chord(int tracks, int pattern) {
    std::vector<Cell> cells;
    for (int track = 0; track < tracks; ++track) {
        cells.push_back({pattern, 0, track, {note(1 + track, 3), 0, 0}});
        cells.push_back({pattern, 16, track, {note(12 - track, 4), 0, 0}});
        cells.push_back({pattern, 40, track, {ReleaseNote, 0, 0}});
    }
    return cells;
}

std::string RenderTest::writeSong(const std::string& name, const SongPlan& plan) {
    Song song;
    song.songMode = plan.percussive ? SongMode::Percussive : SongMode::Melodic;
    song.tempo = uint16_t(plan.tempo);
    song.ciSpeed = uint16_t(plan.ciSpeed);
    song.instrumentCounts[0] = uint8_t(plan.instruments);
    song.instruments[0] = instrumentArray(TestInstrument, plan.instruments);
    if (plan.percussive) {
        song.instrumentCounts[1] = uint8_t(plan.instruments);
        song.instruments[1] = instrumentArray(TestBassDrum, plan.instruments);
        for (size_t kind = 2; kind < InstrumentKindCount; ++kind) {
            song.instrumentCounts[kind] = uint8_t(plan.instruments);
            song.instruments[kind] = instrumentArray(TestDrum, plan.instruments);
        }
    }
    for (int p = 0; p < plan.patternCount; ++p) {
        Pattern pattern{};
        for (const Cell& cell : plan.cells) {
            if (cell.pattern != p) continue;
            const size_t offset = entryOffset(plan.percussive, cell.line, cell.track);
            std::memcpy(pattern.bytes + offset, cell.bytes, size_t(entryWidth(plan.percussive, cell.track)));
        }
        EXPECT_NE(song.packPattern(p, pattern.bytes, true), 0);
    }
    song.patternCount = uint8_t(plan.patternCount);
    song.orders.fill(OrderEnd);
    std::copy(plan.orders.begin(), plan.orders.end(), song.orders.begin());
    song.lastOrder = computeLastOrder(song.orders);
    char songName[SongNameLength + 1] = {};
    std::strncpy(songName, plan.name.c_str(), SongNameLength);
    song.setName(songName);
    if (plan.text) {
        auto* text = static_cast<char*>(dos::farAllocate(plan.text->size() + 1));
        std::memcpy(text, plan.text->c_str(), plan.text->size() + 1);
        song.SongFields::songText = text;
    }
    const std::string file = path(name);
    EXPECT_EQ(saveSong(file.c_str(), song), SaveResult::Saved) << file;
    return file;
}

std::string RenderTest::writeFile(const std::string& name, const std::string& contents) {
    folder_.writeFile(name, contents);
    return path(name);
}

void RenderTest::makeDirectory(const std::string& name) { folder_.makeDirectory(name); }

bool RenderTest::exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

std::vector<std::string> RenderTest::entries(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? folder_.path() : path(folder)))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<uint8_t> RenderTest::readBytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RunResult RenderTest::run(const std::vector<std::string>& arguments) {
    std::vector<std::string> texts{"quiro"};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    Capture out, err;
    RunResult result;
    result.exitCode = render::runLongOptions(int(texts.size()), argv.data(), result.handled,
                                             render::ToolOutput{out.file(), err.file(), false});
    result.out = out.text();
    result.err = err.text();
    return result;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return result;
}

}  // namespace rendertest
