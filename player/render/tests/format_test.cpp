// A small song rendered to every kind of output and read back: the sound files through
// libsndfile, the register log through the chip's own log reader (played again, it gives the
// very samples of the native-rate WAV), the VGM file by its header, its command stream and its
// GD3 tag; the texts the files carry (the song's title, the program).

#include "engine/fm/fm_chip.h"
#include "engine/song/hsc_format.h"
#include "player/render/offline_resampler.h"
#include "player/render/song_render.h"
#include "player/render/tests/render_test_support.h"
#include "player/render/vgm_file.h"
#include "platform/dos/drive.h"
#include "platform/opl2/opl2.h"
#include "platform/opl2/register_log.h"
#include "platform/pc/cpu.h"
#include "platform/pc/machine.h"

#include <sndfile.h>

#include <fstream>
#include <sstream>

namespace rendertest {
namespace {

// What a test checks of a sound file. `opened` stays false when libsndfile cannot read the file,
// so tests look at it before the other fields.
struct SoundFile {
    bool opened = false;
    int format = 0;
    int rate = 0;
    int channels = 0;
    int64_t frames = 0;
    std::vector<int16_t> samples;
};

SoundFile readSoundFile(const std::string& path) {
    SoundFile file;
    SF_INFO info{};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (!sound) return file;
    file.opened = true;
    file.format = info.format;
    file.rate = info.samplerate;
    file.channels = info.channels;
    file.frames = info.frames;
    // Room for one value per frame, which is the whole file only when it is mono; the tests check
    // `channels` for that.
    file.samples.resize(size_t(info.frames));
    // The second resize cuts the buffer to what was really read, so a short read shows as fewer
    // samples than `frames`.
    file.samples.resize(size_t(sf_read_short(sound, file.samples.data(), info.frames)));
    sf_close(sound);
    return file;
}

// Reads a little-endian number. There is no range check: the caller makes sure that at + 3 lies
// inside `bytes`.
uint32_t read32(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

// The decoded command stream. `waited` is the running time in 44.1 kHz samples, and each write
// carries its value at that point. `ok` is set only by reaching the end command; otherwise
// `problem` says why the walk stopped.
struct VgmStream {
    bool ok = false;
    std::string problem;
    uint64_t waited = 0;
    std::vector<std::pair<uint64_t, std::pair<uint8_t, uint8_t>>> writes;  // position, register, value
};

// Walks the commands from the data offset to the end command.
VgmStream parseCommands(const std::vector<uint8_t>& bytes) {
    VgmStream stream;
    // The data offset counts from its own field, not from the start of the file: a stored 0x4C
    // means that the commands start at 0x80.
    size_t at = 0x34 + read32(bytes, 0x34);
    while (at < bytes.size()) {
        const uint8_t command = bytes[at];
        if (command == 0x66) {
            stream.ok = true;
            return stream;
        }
        // A write or a long wait cut off by the end of the file fails its length test, matches
        // none of the later branches either, and is reported as an unexpected command.
        if (command == 0x5A && at + 2 < bytes.size()) {
            stream.writes.push_back({stream.waited, {bytes[at + 1], bytes[at + 2]}});
            at += 3;
        } else if (command == 0x61 && at + 2 < bytes.size()) {
            // The wait is 16 bits, low byte first: bytes 0x10 0x27 add 0x2710 = 10000 samples.
            stream.waited += uint64_t(bytes[at + 1]) | uint64_t(bytes[at + 2]) << 8;
            at += 3;
        } else if (command == 0x62 || command == 0x63) {
            // One frame at 60 Hz (44100 / 60 = 735) or at 50 Hz (44100 / 50 = 882).
            stream.waited += command == 0x62 ? 735 : 882;
            ++at;
        } else if ((command & 0xF0) == 0x70) {
            // The low four bits hold the wait less one, so 0x70 waits 1 sample and 0x7F waits 16.
            stream.waited += (command & 0x0F) + 1u;
            ++at;
        } else {
            stream.problem = "unexpected command " + std::to_string(command) + " at " + std::to_string(at);
            return stream;
        }
    }
    stream.problem = "no end command";
    return stream;
}

// The texts of a GD3 tag, as UTF-16 units.
std::vector<std::u16string> gd3Texts(const std::vector<uint8_t>& bytes, size_t at, std::string& problem) {
    std::vector<std::u16string> texts;
    // The tag's 12-byte head (mark, version, length) must fit before any of it is read. `problem`
    // is written only when something is wrong, so the caller passes it in empty.
    if (at + 12 > bytes.size() || std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4) != "Gd3 ") {
        problem = "no GD3 tag at its offset";
        return texts;
    }
    if (read32(bytes, at + 4) != 0x100) problem = "GD3 version is not 1.00";
    const size_t length = read32(bytes, at + 8);
    // The tag has to be the last thing in the file, with its head and its texts ending exactly
    // where the file does.
    if (at + 12 + length != bytes.size()) problem = "GD3 length does not reach the end of the file";
    std::u16string text;
    // A wrong length has only been noted above, so the loop also stops at the real end of the
    // bytes.
    for (size_t i = at + 12; i + 1 < at + 12 + length && i + 1 < bytes.size(); i += 2) {
        const char16_t unit = char16_t(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) {
            // A zero unit closes each text. An empty field still adds an empty string, which keeps
            // the later texts at their fixed positions; a text without its closing zero is not
            // added.
            texts.push_back(text);
            text.clear();
        } else {
            text += unit;
        }
    }
    return texts;
}

class FormatTest : public RenderTest {
protected:
    // Nine notes at once use all the melodic tracks, so the outputs of each test carry plenty of
    // sound and register writes.
    void SetUp() override {
        SongPlan plan;
        plan.name = "Nine voices";
        plan.cells = chord(9);
        song_ = writeSong("nine.qsg", plan);
    }

    // Renders the song into `name`; true when quiro said it worked.
    bool render(const std::string& name, const std::vector<std::string>& options = {}) {
        std::vector<std::string> arguments{"--render=" + path(name)};
        arguments.insert(arguments.end(), options.begin(), options.end());
        arguments.push_back(song_);
        const RunResult result = run(arguments);
        // Any message on the error output fails the test, even when the exit code is 0 and the
        // function returns true.
        EXPECT_EQ(result.err, "");
        return result.handled && result.exitCode == 0;
    }

    // A log that does not parse is recorded as a test failure, but the test goes on with whatever
    // was parsed.
    opl2::RegisterLog registerLog(const std::string& name) {
        std::ifstream in(path(name));
        std::stringstream text;
        text << in.rdbuf();
        const opl2::RegisterLogResult parsed = opl2::parseRegisterLog(text.str());
        EXPECT_TRUE(parsed.ok) << parsed.errorLine << ": " << parsed.error;
        return parsed.log;
    }

    // The song that render() passes to the program; a test may point it at another file.
    std::string song_;
};

TEST_F(FormatTest, RegisterLogPlaysBackIntoTheSamplesOfTheNativeWav) {
    SongPlan drums;
    drums.percussive = true;
    drums.cells = chord(6);
    for (int track = 6; track < 11; ++track)
        for (int line = track - 6; line < 64; line += 8) drums.cells.push_back({0, line, track, {PercussionHit, 0}});
    const std::string songs[] = {song_, writeSong("drums.qsg", drums)};
    for (const std::string& song : songs) {
        SCOPED_TRACE(song);
        song_ = song;
        ASSERT_TRUE(render("song.oplog"));
        ASSERT_TRUE(render("native.wav", {"--rate=native"}));

        const SoundFile wav = readSoundFile(path("native.wav"));
        ASSERT_TRUE(wav.opened);
        EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // The chip's rate is 3579545 / 72 = 49715.9 Hz; a WAV header holds whole numbers, hence
        // the rounded value.
        EXPECT_EQ(wav.rate, 49716);
        EXPECT_EQ(wav.channels, 1);

        const opl2::RegisterLog log = registerLog("song.oplog");
        ASSERT_GT(log.writes.size(), 100u);
        // The log starts with the chip's initialisation: the timer test of the detection.
        EXPECT_FALSE(log.writes[0].data);
        EXPECT_EQ(log.writes[0].value, 0x04);

        // A new chip for each song, so that nothing left from the first replay can change the
        // second.
        opl2::Chip chip;
        std::vector<int16_t> replayed;
        opl2::renderRegisterLog(log, chip, replayed);
        ASSERT_EQ(int64_t(replayed.size()), wav.frames);
        EXPECT_TRUE(replayed == wav.samples) << "the log does not reproduce the render";
        // Two silent renders would match as well, so the comparison counts only if the song can be
        // heard.
        const bool sounds = std::any_of(wav.samples.begin(), wav.samples.end(), [](int16_t s) { return s > 1000; });
        EXPECT_TRUE(sounds) << "the song's notes should be heard";
    }
}

TEST_F(FormatTest, SoundFilesHaveTheirFormatRateAndLength) {
    ASSERT_TRUE(render("native.wav", {"--rate=native"}));
    // The native length is the yardstick for every case below: each file must have exactly the
    // length the resampler computes from it for its own rate.
    const uint64_t nativeFrames = uint64_t(readSoundFile(path("native.wav")).frames);
    ASSERT_GT(nativeFrames, 0u);

    struct Case {
        const char* name;
        std::vector<std::string> options;
        int format;
        int rate;
    };
    // Cases without options expect 44100 Hz by default. "48k.FLAC" checks that the extension is
    // recognised in capitals too.
    const Case cases[] = {
        {"default.wav", {}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100},
        {"48k.wav", {"--rate=48000"}, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000},
        {"song.flac", {}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100},
        {"48k.FLAC", {"--rate=48000"}, SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000},
        {"song.ogg", {}, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(render(c.name, c.options));
        const SoundFile file = readSoundFile(path(c.name));
        ASSERT_TRUE(file.opened);
        EXPECT_EQ(file.format, c.format);
        EXPECT_EQ(file.rate, c.rate);
        EXPECT_EQ(file.channels, 1);
        // The equality is exact, so neither the resampler nor an encoder, Vorbis included, may add
        // or lose frames at the ends.
        EXPECT_EQ(uint64_t(file.frames), render::OfflineResampler::outputLength(nativeFrames, uint32_t(c.rate)));
        const bool sounds = std::any_of(file.samples.begin(), file.samples.end(), [](int16_t s) { return s > 1000; });
        EXPECT_TRUE(sounds);
    }
}

TEST_F(FormatTest, ResampledWavFollowsTheNativeOneWithoutDelay) {
    ASSERT_TRUE(render("native.wav", {"--rate=native"}));
    ASSERT_TRUE(render("resampled.wav", {"--rate=48000"}));
    const SoundFile native = readSoundFile(path("native.wav"));
    const SoundFile resampled = readSoundFile(path("resampled.wav"));
    // The first sound at either rate comes at the same time (within a millisecond).
    auto firstSound = [](const SoundFile& file) {
        // Gives the time in seconds of the first sample louder than 500, or -1 if there is none,
        // which fails the checks below. For the native file the exact rate replaces the header's
        // rounded one.
        for (size_t i = 0; i < file.samples.size(); ++i)
            if (std::abs(file.samples[i]) > 500) return double(i) / double(file.rate == 49716 ? render::NativeRateHz : file.rate);
        return -1.0;
    };
    const double nativeStart = firstSound(native);
    ASSERT_GT(nativeStart, 0.0);
    // A millisecond is 48 frames at 48 kHz; a filter delay left in the output beyond that would
    // fail here.
    EXPECT_NEAR(firstSound(resampled), nativeStart, 0.001);
}

TEST_F(FormatTest, VgmHeaderCommandsAndTagAgreeWithTheRegisterLog) {
    ASSERT_TRUE(render("song.oplog"));
    ASSERT_TRUE(render("song.vgm"));
    const opl2::RegisterLog log = registerLog("song.oplog");
    const std::vector<uint8_t> vgm = readBytes("song.vgm");
    // Every fixed header field read below lies under 0x80, so this check keeps those reads inside
    // the file.
    ASSERT_GT(vgm.size(), 0x80u);

    EXPECT_EQ(std::string(vgm.begin(), vgm.begin() + 4), "Vgm ");
    // This offset also counts from its own position at 0x04, so it is the file size less 4.
    EXPECT_EQ(read32(vgm, 0x04), vgm.size() - 4);
    // The YM3812 clock field at 0x50 came with VGM 1.51; under an older version number it would
    // have no meaning.
    EXPECT_GE(read32(vgm, 0x08), 0x151u);
    EXPECT_EQ(read32(vgm, 0x50), 3579545u);  // YM3812
    // A clock other than 0 tells a player that the chip is in use, so the fields of other Yamaha
    // chips and of the SN76489 must stay 0.
    for (size_t chip : {0x0Cu, 0x10u, 0x2Cu, 0x30u, 0x54u, 0x58u, 0x5Cu}) EXPECT_EQ(read32(vgm, chip), 0u) << chip;
    EXPECT_EQ(read32(vgm, 0x1C), 0u);  // no loop

    const VgmStream stream = parseCommands(vgm);
    ASSERT_TRUE(stream.ok) << stream.problem;
    const uint64_t total = read32(vgm, 0x18);
    EXPECT_EQ(stream.waited, total);
    // The waits run on past the last write to the end of the log, so the closing part of the song
    // is not cut off.
    EXPECT_EQ(total, render::vgmSampleAt(log.endClock));

    // Each register write of the log, at the 44.1 kHz sample nearest to its data strobe.
    std::vector<std::pair<uint64_t, std::pair<uint8_t, uint8_t>>> expected;
    // The log holds bus writes, address and data apart, while a VGM command holds both. The last
    // address stays in force until the next one: address 0x20, then data 0x01 on clock 3579545, is
    // expected as register 0x20, value 0x01 at sample 44100.
    uint8_t address = 0;
    for (const opl2::BusWrite& write : log.writes) {
        if (!write.data) address = write.value;
        else expected.push_back({render::vgmSampleAt(write.clock), {address, write.value}});
    }
    EXPECT_TRUE(stream.writes == expected);

    std::string problem;
    // The tag's offset at 0x14 is relative to that field, like the data offset.
    const std::vector<std::u16string> texts = gd3Texts(vgm, 0x14 + read32(vgm, 0x14), problem);
    EXPECT_EQ(problem, "");
    // GD3 has a fixed set of eleven texts, and the first is the track title in English, here the
    // song's name.
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_TRUE(texts[0] == u"Nine voices");
}

// The texts libsndfile reads back from a sound file: its title and software.
std::pair<std::string, std::string> soundTexts(const std::string& path) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (!sound) return {"(no file)", "(no file)"};
    const char* title = sf_get_string(sound, SF_STR_TITLE);
    const char* software = sf_get_string(sound, SF_STR_SOFTWARE);
    std::pair<std::string, std::string> texts{title ? title : "(none)", software ? software : "(none)"};
    sf_close(sound);
    return texts;
}

TEST_F(FormatTest, SoundFilesCarryTheSongsTitle) {
    SongPlan unnamed;
    unnamed.name = "";
    unnamed.cells = chord(3);
    const std::string songs[] = {song_, writeSong("Untitled tune.qsg", unnamed)};
    const std::string titles[] = {"Nine voices", "Untitled tune"};  // a song without a name: its file's
    for (size_t i = 0; i < 2; ++i) {
        song_ = songs[i];
        for (const char* name : {"song.wav", "native.wav", "song.flac", "song.ogg"}) {
            SCOPED_TRACE(std::string(name) + " of " + titles[i]);
            ASSERT_TRUE(render(name, std::string(name) == "native.wav" ? std::vector<std::string>{"--rate=native"}
                                                                       : std::vector<std::string>{}));
            const auto [title, software] = soundTexts(path(name));
            EXPECT_EQ(title, titles[i]);
            // libsndfile adds its own name and version to the software's: "Quellarion (libsndfile-1.2.0)".
            EXPECT_EQ(software.substr(0, software.find(" (libsndfile")), "Quellarion");
        }
    }
}

// An HSC song has no name: its VGM file's title is the file's name.
TEST_F(FormatTest, VgmOfAnHscSongIsTitledByItsFileName) {
    std::string hsc(hsc::PatternsOffset, '\0');
    std::fill(hsc.begin() + hsc::InstrumentsSize, hsc.begin() + hsc::InstrumentsSize + hsc::OrderCount, '\xFF');
    hsc[hsc::InstrumentsSize] = 0;  // one order: pattern 0
    hsc.append(64 * 9 * 2, '\0');
    hsc[hsc::PatternsOffset] = 0x31;  // a note on the first track's first line
    song_ = writeFile("Cave theme.hsc", hsc);
    ASSERT_TRUE(render("song.vgm"));
    const std::vector<uint8_t> vgm = readBytes("song.vgm");
    ASSERT_GT(vgm.size(), 0x80u);
    std::string problem;
    const std::vector<std::u16string> texts = gd3Texts(vgm, 0x14 + read32(vgm, 0x14), problem);
    EXPECT_EQ(problem, "");
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_TRUE(texts[0] == u"Cave theme");
}

}  // namespace
}  // namespace rendertest

namespace rendertest {
namespace {

using TailTest = RenderTest;

// The bus writes the driver's reset makes (the automatic stop at a song's end is one), on a chip
// of their own.
std::vector<opl2::BusWrite> resetWrites() {
    pc::Machine machine(pc::MachineConfig{.withOpl2 = true, .oneThread = true});
    pc::MachineScope scope(machine);
    FmChip chip;
    chip.initialise();
    std::vector<opl2::BusWrite> writes;
    machine.ports.setTrace([&](const pc::PortAccess& access) {
        if (access.write && (access.port == 0x388 || access.port == 0x389))
            writes.push_back({0, access.port == 0x389, access.value});
    });
    chip.reset();
    machine.ports.setTrace({});
    return writes;
}

struct Captured {
    render::RenderResult result;
    std::vector<int16_t> samples;
    std::vector<opl2::BusWrite> writes;
};

Captured renderCaptured(const std::string& song) {
    Captured captured;
    render::SongRender session;
    EXPECT_TRUE(session.load(dos::dosPathFromHost(song).c_str()));
    session.captureChipWrites([&](const opl2::BusWrite& write) {
        captured.writes.push_back(write);
        return true;
    });
    captured.result = session.run({}, [&](const int16_t* block, size_t count) {
        captured.samples.insert(captured.samples.end(), block, block + count);
        return true;
    });
    return captured;
}

// The engine's stop silences the chip at once: the tail is a few milliseconds of release and of
// the stop's writes, not the 2 s it may take at most.
TEST_F(TailTest, EndsSoonAfterTheStop) {
    SongPlan plan;
    plan.cells = {{0, 0, 0, {note(1, 4), 0, 0}}, {0, 0, 1, {note(5, 4), 0, 0}}};  // held to the end
    const Captured captured = renderCaptured(writeSong("held.qsg", plan));
    const render::RenderResult& result = captured.result;
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(captured.samples.size(), result.outputSamples);
    const uint64_t stop = result.startSample + result.passSamples;
    ASSERT_GT(result.outputSamples, stop);
    EXPECT_LT(result.outputSamples - stop, uint64_t(render::NativeRateHz * 0.05));
    EXPECT_GT(std::abs(captured.samples[stop - 100]), 100) << "the notes sound until the stop";
    // It ends with the last sample that sounds or the last write of the stop, whichever is later.
    ASSERT_FALSE(captured.writes.empty());
    const uint64_t lastWrite = captured.writes.back().clock / render::ClocksPerSample;
    const int16_t last = captured.samples.back();
    EXPECT_TRUE(lastWrite + 1 == result.outputSamples || !(last == 0 || last == -1)) << lastWrite;
}

// A song whose notes are over before its end: the stop comes when the chip is already quiet, so
// its writes all lie in the tail, and the capture holds every one of them, in order, before its
// end; the sound lasts as long.
TEST_F(FormatTest, LogHoldsEveryWriteOfTheStop) {
    const Captured captured = renderCaptured(song_);  // chord(9): released at line 40 of 64
    ASSERT_TRUE(captured.result.ended);
    const std::vector<opl2::BusWrite> reset = resetWrites();
    ASSERT_GT(reset.size(), 500u);
    ASSERT_GE(captured.writes.size(), reset.size());
    const size_t first = captured.writes.size() - reset.size();
    for (size_t i = 0; i < reset.size(); ++i) {
        const opl2::BusWrite& write = captured.writes[first + i];
        ASSERT_EQ(write.data, reset[i].data) << i;
        ASSERT_EQ(write.value, reset[i].value) << i;
    }
    const uint64_t stop = captured.result.startSample + captured.result.passSamples;
    // The stop's interrupt starts within the sample before the pass's end.
    EXPECT_GE(captured.writes[first].clock, (stop - 1) * render::ClocksPerSample) << "the stop's writes start at the stop";
    const uint64_t endClock = captured.result.outputSamples * render::ClocksPerSample;
    EXPECT_LT(captured.writes.back().clock, endClock);
    EXPECT_EQ(captured.samples.size(), captured.result.outputSamples);

    // The file has them too, and the sound file as many samples as the log covers.
    ASSERT_TRUE(render("song.oplog"));
    ASSERT_TRUE(render("native.wav", {"--rate=native"}));
    const opl2::RegisterLog log = registerLog("song.oplog");
    ASSERT_EQ(log.writes.size(), captured.writes.size());
    EXPECT_EQ(log.endClock, endClock);
    EXPECT_EQ(uint64_t(readSoundFile(path("native.wav")).frames), log.sampleCount());
}

}  // namespace
}  // namespace rendertest
