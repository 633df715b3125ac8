/*
 * Renders the selected songs one after another, each to its own output. renderSongs() settles the
 * target, then picks a path, format and start order per song and hands them to renderOne() as a
 * RenderJob. renderOne() plays the song in a fresh SongRender: audio formats stream through a sink
 * while it plays, the others capture the chip writes and are built in memory afterwards. The
 * output is committed only once its content is complete. A failure is reported where it occurs and
 * comes back as false, which affects the exit code but not the songs after it.
 */
#include "player/render/render_command.h"

#include "player/render/audio_file.h"
#include "player/render/load_problem.h"
#include "player/render/output_file.h"
#include "player/render/program_version.h"
#include "player/render/progress_bar.h"
#include "player/render/register_log_text.h"
#include "player/render/song_render.h"
#include "player/render/song_text.h"
#include "player/render/vgm_file.h"

#include <chrono>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace render {

namespace {

constexpr char Placeholder[] = "%s";
constexpr char DirectoryExtension[] = ".wav";

void report(std::FILE* errors, const std::string& name, const std::string& problem) {
    std::fprintf(errors, "quiro: %s: %s\n", name.c_str(), problem.c_str());
}

// A trailing slash is enough, whether or not the directory exists. The error_code overload makes a
// failed lookup count as "no directory" instead of throwing.
bool namesDirectory(const std::string& target) {
    std::error_code failed;
    return !target.empty() && (target.back() == '/' || std::filesystem::is_directory(target, failed));
}

// A key for spotting two spellings of one output: "out/./a.wav" and "out/a.wav" become equal. The
// work is on the text alone, so the file need not exist yet and symbolic links are not followed.
std::string comparablePath(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.lexically_normal().string();
}

// The orders the song plays: an empty order list plays pattern 0 alone.
int ordersPlayed(const Song& song) { return song.lastOrder < OrderListSize ? song.lastOrder + 1 : 1; }

// Mostly references, so a job must not outlive the loop step that builds it; only the path is a
// copy of its own.
struct RenderJob {
    const SongEntry& entry;
    std::string outputPath;
    OutputFormat format;
    const ToolOptions& options;
    int startOrder;
    const ToolOutput& output;
};

// Each element becomes one comment line of the log. `samples` has to be the output length, not the
// pass length, because the log's endClock covers the output including the tail.
std::vector<std::string> logComments(const RenderJob& job, const Song& song, uint64_t samples) {
    char length[96];
    std::snprintf(length, sizeof(length), "total samples: %llu (%.3f s at 3579545/72 Hz)",
                  (unsigned long long)samples, double(samples) / NativeRateHz);
    return {songNameUtf8(song.name()) + " (" + job.entry.displayName + ")", length,
            "log format 2: time in chip clocks (72 per sample); every bus write to the chip from its "
            "initialisation on",
            std::string("rendered by ") + ProgramTitle};
}

bool renderOne(const RenderJob& job) {
    std::FILE* errors = job.output.err;
    const std::string& name = job.entry.displayName;
    const bool sound = isAudioFormat(job.format);
    // Checked before the song is loaded or the output created. Register logs and VGM files pass
    // this test because they hold chip writes and do not use the rate.
    if (sound && job.options.rateHz == NativeRate && job.format != OutputFormat::Wav) {
        report(errors, job.outputPath, "only a WAV file can take the chip's own rate (--rate=native)");
        return false;
    }

    SongRender session;
    if (!session.load(job.entry.dosPath.c_str())) {
        report(errors, name, loadProblem(session.song().lastError()));
        return false;
    }
    const Song& song = session.song();
    // load() accepts a newer version, so this is a warning and the render goes on.
    if (song.lastError() == ErrorCode::NewerVersion)
        report(errors, name, "warning: the file's version " + std::to_string(song.version) +
                                 " is newer than this player's; read as version " + std::to_string(FormatVersion));
    if (!session.hasSomethingToPlay()) {
        report(errors, name, "has nothing to play (no orders, no patterns)");
        return false;
    }

    // Created before the render, so that an unusable path is reported at once and not after the
    // whole song has been played. It is declared before the audio writer, which works on its
    // descriptor and is therefore destroyed first.
    OutputFile file;
    std::string error;
    if (!file.create(job.outputPath, error)) {
        report(errors, job.outputPath, error);
        return false;
    }
    AudioFileWriter audio;
    opl2::RegisterLog log;
    RenderSink sink;
    if (sound) {
        if (!audio.open(file.descriptor(), job.format, job.options.rateHz, error)) {
            report(errors, job.outputPath, error);
            return false;
        }
        sink = [&audio](const int16_t* samples, size_t count) { return audio.write(samples, count); };
    } else {
        // Must come before run(), which sets up the trace only if a capture is wanted. The sink
        // stays empty here; run() then drops the samples and carries on.
        session.captureChipWrites(&log);
    }

    RenderLimits limits;
    limits.startOrder = job.startOrder;
    limits.maxSamples = samplesInSeconds(job.options.maxSeconds);
    const auto started = std::chrono::steady_clock::now();
    RenderResult result;
    {
        // The inner scope ends the bar's life right after the render. Its destructor clears the
        // line before any message below goes to the same stream.
        ProgressBar bar(errors, job.output.progress, name, ordersPlayed(song));
        result = session.run(limits, sink, [&bar](uint64_t samples, int order) { bar.update(samples, order); });
    }
    // The only sink that can refuse a block here is the audio writer, so the reason is taken from
    // it.
    if (result.sinkFailed) {
        report(errors, job.outputPath, audio.error());
        return false;
    }

    bool written = false;
    if (sound) {
        written = audio.finish(error);
    } else if (job.format == OutputFormat::RegisterLog) {
        const std::string text = formatRegisterLog(log, logComments(job, song, result.outputSamples));
        written = file.write(text.data(), text.size(), error);
    } else {
        // Widened to UTF-32 one char at a time, which is correct only while the title is plain
        // ASCII.
        const std::string title = ProgramTitle;
        const VgmTags tags{songNameUnicode(song.name()), U"IBM PC (AdLib)", std::u32string(title.begin(), title.end())};
        const std::vector<uint8_t> bytes = buildVgmFile(log, tags);
        written = file.write(bytes.data(), bytes.size(), error);
    }
    // finish() or write() must succeed before commit() is tried; `error` holds the reason of
    // whichever failed.
    if (!written || !file.commit(error)) {
        report(errors, job.outputPath, error);
        return false;
    }
    // Covers playing, encoding and writing, but not loading the song.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (!result.ended)
        report(errors, name, "did not end within " + std::to_string(job.options.maxSeconds) + " s: cut there");
    struct stat info{};
    // Read from the final path, so it has to follow commit(). If the lookup fails, the summary
    // shows size 0 and the song still counts as rendered.
    const uint64_t size = ::stat(job.outputPath.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
    // The speed is output time over elapsed time: 180 s of output in 1.5 s shows as 120x.
    const double songSeconds = double(result.outputSamples) / NativeRateHz;
    std::fprintf(job.output.out, "%s -> %s: %s, %s, %.2f s, %.0fx real time%s\n", name.c_str(),
                 job.outputPath.c_str(), formatDuration(result.outputSamples, NativeRateHz).c_str(),
                 formatSize(size).c_str(), seconds, seconds > 0 ? songSeconds / seconds : 0.0,
                 result.ended ? "" : " (cut)");
    std::fflush(job.output.out);
    return true;
}

}  // namespace

// A placeholder takes precedence over the directory case. "out/%s.flac" with base name "TUNE"
// gives "out/TUNE.flac".
std::string outputPathFor(const std::string& target, const std::string& baseName, bool targetIsDirectory) {
    if (target.find(Placeholder) != std::string::npos) {
        std::string path;
        size_t from = 0;
        // The search runs over the target and never over the text already inserted, so a base name
        // that itself contains "%s" is not expanded again. The 2 is the placeholder's length.
        for (size_t at; (at = target.find(Placeholder, from)) != std::string::npos; from = at + 2)
            path += target.substr(from, at - from) + baseName;
        return path + target.substr(from);
    }
    // back() needs a target that is not empty; namesDirectory() returns false for an empty one.
    if (targetIsDirectory) return target + (target.back() == '/' ? "" : "/") + baseName + DirectoryExtension;
    return target;
}

int renderSongs(const ToolOptions& options, const SongSelection& selection, const ToolOutput& output) {
    const std::string& target = *options.renderTarget;
    const bool directory = target.find(Placeholder) == std::string::npos && namesDirectory(target);
    if (selection.songs.empty()) {
        // If the selection failed, the cause has already been reported, so this message would only
        // repeat it.
        if (!selection.failed) std::fprintf(output.err, "quiro: No files found.\n");
        return 1;
    }
    // Without a directory or placeholder, every song would get the same path.
    if (selection.songs.size() > 1 && !directory && target.find(Placeholder) == std::string::npos) {
        std::fprintf(output.err,
                     "quiro: %zu songs to render: --render needs a directory, or a name with %%s for each song's "
                     "name\n",
                     selection.songs.size());
        return 1;
    }

    // Starts from the selection's state: one bad argument gives exit code 1 even if all the songs
    // found render well.
    bool failed = selection.failed;
    std::set<std::string> written;
    for (const SongEntry& entry : selection.songs) {
        const std::string path = outputPathFor(target, entry.baseName, directory);
        OutputFormat format;
        if (!formatFromName(path, format)) {
            report(output.err, path, "unknown kind of output: the name must end in .wav, .flac, .ogg, .oplog or .vgm");
            failed = true;
            continue;
        }
        const std::string problem = outputNameProblem(path);
        if (!problem.empty()) {
            report(output.err, path, problem);
            failed = true;
            continue;
        }
        // Songs from different directories can share a base name. The path is claimed before
        // rendering, so the later song cannot overwrite the earlier one's output.
        if (!written.insert(comparablePath(path)).second) {
            report(output.err, path, "already written for another song of this run (" + entry.displayName + " skipped)");
            failed = true;
            continue;
        }
        // A start order in the render options wins over the one found during selection.
        const int startOrder = options.startOrder ? *options.startOrder : selection.startOrder;
        if (!renderOne({entry, path, format, options, startOrder, output})) failed = true;
    }
    return failed ? 1 : 0;
}

}  // namespace render
