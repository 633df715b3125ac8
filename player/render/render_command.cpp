/*
 * Renders the selected songs to files and gives the exit code. renderSongs works out and checks an
 * output path for each song, then hands the remaining jobs to runBatch, which gets renderOne as
 * the work for an item. renderOne loads the song, creates the output file, lets RenderOutput
 * attach the writer for the format, runs the session, and finishes the writer before it commits
 * the file. A step that fails is reported and ends only that job; OutputFile's destructor then
 * removes what was not committed.
 */
#include "player/render/render_command.h"

#include "player/render/audio_file.h"
#include "player/render/batch.h"
#include "player/render/cut_fade.h"
#include "player/render/load_problem.h"
#include "player/render/output_file.h"
#include "player/render/program_version.h"
#include "player/render/register_log_text.h"
#include "player/render/song_render.h"
#include "player/render/song_text.h"
#include "player/render/vgm_file.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <sys/stat.h>

namespace render {

namespace {

constexpr char Placeholder[] = "%s";
constexpr char DirectoryExtension[] = ".wav";
constexpr char SoftwareTag[] = "Quellarion";

void report(std::FILE* errors, const std::string& name, const std::string& problem) {
    std::fprintf(errors, "quiro: %s: %s\n", name.c_str(), problem.c_str());
}

// A trailing slash is enough, even when no such directory exists; without one the directory must
// be there. The error code keeps a failed lookup from throwing and makes it count as no directory.
bool namesDirectory(const std::string& target) {
    std::error_code failed;
    return !target.empty() && (target.back() == '/' || std::filesystem::is_directory(target, failed));
}

// Works on the text of the path, so the file need not exist yet: "a/../b.wav" and "b.wav" come out
// the same. If no absolute path can be made, the path is compared as given.
std::string comparablePath(const std::string& path) {
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    return failed ? path : absolute.lexically_normal().string();
}

// One song with its checked output path. `entry` points into the selection, which must outlive the
// job.
struct RenderJob {
    const SongEntry* entry;
    std::string outputPath;
    OutputFormat format;
};

// RenderOutput::open puts the log's length after the first of these, so the song's name stays at
// the top.
std::vector<std::string> logComments(const RenderJob& job, const Song& song) {
    return {songNameUtf8(song.name()) + " (" + job.entry->displayName + ")",
            "log format 2: time in chip clocks (72 per sample); every bus write to the chip from its "
            "initialisation on",
            std::string("rendered by ") + ProgramTitle};
}

// What keeps the song from being rendered from `startOrder`, or nothing.
std::string songProblem(const SongRender& session, int startOrder) {
    if (!session.hasSomethingToPlay()) return "has nothing to play (no orders, no patterns)";
    return startOrderProblem(session, startOrder);
}

// Where a render goes: the samples into a sound file, through the fade of a cut; or the
// captured writes into a register log or a VGM file, as they are made.
class RenderOutput {
public:
    RenderOutput(OutputFile& file, OutputFormat format) : file_(file), bytes_(file), format_(format) {}

    // Must come before the session runs, since it registers the capture of chip writes. The
    // callbacks made here hold `this`, so the object must stay in place for as long as the session
    // runs.
    bool open(const RenderJob& job, const ToolOptions& options, const RenderLimits& limits, SongRender& session,
              std::string& error) {
        const Song& song = session.song();
        if (isAudioFormat(format_)) {
            // The fade stands between the session and the sound file: sink() feeds fade_, and what
            // it lets through reaches audio_.
            fade_.emplace(limits.maxSamples, fadeSamples(options),
                          [this](const int16_t* samples, size_t count) { return audio_.write(samples, count); });
            const SoundTags tags{songTitleUtf8(song.name(), job.entry->baseName), SoftwareTag};
            return audio_.open(file_.descriptor(), format_, options.rateHz, tags, error);
        }
        if (format_ == OutputFormat::RegisterLog) {
            log_.emplace(bytes_);
            session.captureChipWrites([this](const opl2::BusWrite& write) { return log_->write(write); });
            // bytesFailed fills `error` and returns false, so the whole expression is true only
            // when begin succeeded.
            return log_->begin(logComments(job, song), 1) || bytesFailed(error);
        }
        vgm_.emplace(bytes_);
        session.captureChipWrites([this](const opl2::BusWrite& write) { return vgm_->write(write); });
        return vgm_->begin() || bytesFailed(error);
    }

    // The render's sink: none for the captures, which take their writes from the chip's bus.
    RenderSink sink() {
        if (!fade_) return {};
        return [this](const int16_t* samples, size_t count) { return fade_->write(samples, count); };
    }

    // Why the render stopped: the writer's reason.
    std::string failure() const {
        // The sound writer keeps its own error; the two captures write through bytes_, whose error
        // can still be empty when a writer fails for another reason.
        if (isAudioFormat(format_)) return audio_.error();
        return bytes_.error().empty() ? "cannot write" : bytes_.error();
    }

    // Completes the format's own data while the file is still open; OutputFile::commit must come
    // after it.
    bool finish(const RenderJob& job, const Song& song, const RenderResult& result, std::string& error) {
        // Captures end at a clock, not a sample: 1000 samples at 72 clocks each end at clock
        // 72000. This keeps the silence after the last write in the log.
        const uint64_t endClock = result.outputSamples * ClocksPerSample;
        if (fade_) {
            // The fade is finished first, as what it writes goes into audio_, and is told whether
            // the song was cut rather than ended.
            if (!fade_->finish(!result.ended)) {
                error = audio_.error();
                return false;
            }
            return audio_.finish(error);
        }
        if (log_) return log_->finish(endClock) || bytesFailed(error);
        const std::string converter = ProgramTitle;
        const VgmTags tags{songTitleUnicode(song.name(), job.entry->baseName), U"IBM PC (AdLib)",
                           std::u32string(converter.begin(), converter.end())};
        return vgm_->finish(endClock, tags) || bytesFailed(error);
    }

private:
    bool bytesFailed(std::string& error) const {
        error = failure();
        return false;
    }

    OutputFile& file_;
    OutputFileBytes bytes_;
    OutputFormat format_;
    AudioFileWriter audio_;
    std::optional<CutFade> fade_;
    std::optional<RegisterLogWriter> log_;
    std::optional<VgmWriter> vgm_;
};

// Renders one job from loading to its summary line; true only when the file has been committed.
// Messages go to the streams of `output`, which runBatch passes in for the item.
bool renderOne(const RenderJob& job, const ToolOptions& options, int startOrder, const ToolOutput& output,
               const ProgressReport& progress) {
    std::FILE* errors = output.err;
    const std::string& name = job.entry->displayName;
    const bool sound = isAudioFormat(job.format);
    // Checked before loading, so that a rate the format cannot take costs no work and creates no
    // file.
    if (sound && options.rateHz == NativeRate && job.format != OutputFormat::Wav) {
        report(errors, job.outputPath, "only a WAV file can take the chip's own rate (--rate=native)");
        return false;
    }

    SongRender session;
    if (!session.load(job.entry->dosPath.c_str())) {
        report(errors, name, loadProblem(session.song().lastError()));
        return false;
    }
    const Song& song = session.song();
    // A newer file still loads, so this error is only a warning and the render goes on.
    if (song.lastError() == ErrorCode::NewerVersion)
        report(errors, name, "warning: the file's version " + std::to_string(song.version) +
                                 " is newer than this player's; read as version " + std::to_string(FormatVersion));
    const std::string problem = songProblem(session, startOrder);
    if (!problem.empty()) {
        report(errors, name, problem);
        return false;
    }

    // Declared before `out`, which keeps a reference to it, so the file is destroyed after its
    // writer. The returns below rely on its destructor to remove the temporary file.
    OutputFile file;
    std::string error;
    if (!file.create(job.outputPath, error)) {
        report(errors, job.outputPath, error);
        return false;
    }
    RenderLimits limits;
    limits.startOrder = startOrder;
    limits.maxSamples = samplesInSeconds(options.maxSeconds);
    RenderOutput out(file, job.format);
    if (!out.open(job, options, limits, session, error)) {
        report(errors, job.outputPath, error);
        return false;
    }

    // lastOrder is an index, so 11 means 12 orders. A value outside the list means an empty one,
    // which counts as one order for the bar.
    const int orders = song.lastOrder < OrderListSize ? song.lastOrder + 1 : 1;
    const auto started = std::chrono::steady_clock::now();
    const RenderResult result = session.run(limits, out.sink(), [&](uint64_t samples, int order) {
        if (progress) progress(samples, order, orders);
    });
    // Checked before finish, so that the reason reported is the writer's first failure and no
    // broken output is completed.
    if (result.sinkFailed) {
        report(errors, job.outputPath, out.failure());
        return false;
    }
    // The order matters: finish may still write into the file, for example the log's length, and
    // commit closes it.
    if (!out.finish(job, song, result, error) || !file.commit(error)) {
        report(errors, job.outputPath, error);
        return false;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // A cut render is still a success: its file is kept and only a message tells of the cut.
    if (!result.ended) {
        std::string cut = "did not end within " + std::to_string(options.maxSeconds) + " s: cut there";
        // Captured writes do not pass through the fade, so only sound files mention one.
        const uint64_t fade = sound ? fadeSamples(options) : 0;
        if (fade > 0) cut += ", fading out over its last " + formatSeconds(fade);
        report(errors, name, cut);
    }
    struct stat info{};
    // Possible only after the commit, when the file has its name. If the lookup fails the size
    // shows as 0 and the render still counts.
    const uint64_t size = ::stat(job.outputPath.c_str(), &info) == 0 ? uint64_t(info.st_size) : 0;
    const double songSeconds = double(result.outputSamples) / NativeRateHz;
    std::fprintf(output.out, "%s -> %s: %s, %s, %.2f s, %.0fx real time%s\n", name.c_str(), job.outputPath.c_str(),
                 formatDuration(result.outputSamples, NativeRateHz).c_str(), formatSize(size).c_str(), seconds,
                 seconds > 0 ? songSeconds / seconds : 0.0, result.ended ? "" : " (cut)");
    return true;
}

}  // namespace

std::string startOrderProblem(const SongRender& session, int startOrder) {
    if (session.hasOrder(startOrder)) return {};
    const Song& song = session.song();
    // Unlike the bar's count, an empty list gives 0 here, which selects the "is empty" message.
    const int orders = song.lastOrder < OrderListSize ? song.lastOrder + 1 : 0;
    return "cannot start at order " + std::to_string(startOrder) + ": the song's order list " +
           (orders == 0 ? std::string("is empty") : "ends at order " + std::to_string(orders - 1));
}

// Loads the whole song just for the estimate; a song that fails here is reported later, when its
// own job loads it.
double expectedWork(const SongEntry& entry, int startOrder) {
    SongRender session;
    if (!session.load(entry.dosPath.c_str())) return 0;
    const Song& song = session.song();
    const int orders = song.lastOrder < OrderListSize ? std::max(1, song.lastOrder + 1 - startOrder) : 1;
    // Ten orders at tempo 5 and CI speed 2 give 10 * 6 / 2 = 30. The lower bound of 1 prevents a
    // division by zero.
    return double(orders) * (song.tempo + 1) / std::max<uint16_t>(song.ciSpeed, 1);
}

int batchJobs(const ToolOptions& options) { return options.jobs > 0 ? options.jobs : availableProcessors(); }

// "a-%s-%s.wav" with "tune" gives "a-tune-tune.wav". Only the target is searched, so a "%s" within
// the base name stays as it is. With targetIsDirectory the target must not be empty, because its
// last character is read.
std::string outputPathFor(const std::string& target, const std::string& baseName, bool targetIsDirectory) {
    if (target.find(Placeholder) != std::string::npos) {
        std::string path;
        size_t from = 0;
        for (size_t at; (at = target.find(Placeholder, from)) != std::string::npos; from = at + 2)
            path += target.substr(from, at - from) + baseName;
        return path + target.substr(from);
    }
    if (targetIsDirectory) return target + (target.back() == '/' ? "" : "/") + baseName + DirectoryExtension;
    return target;
}

int renderSongs(const ToolOptions& options, const SongSelection& selection, const ToolOutput& output) {
    const std::string& target = *options.renderTarget;
    // A placeholder takes precedence: a target with "%s" is a pattern even if a directory of that
    // name exists.
    const bool directory = target.find(Placeholder) == std::string::npos && namesDirectory(target);
    if (selection.songs.empty()) {
        if (!selection.failed) std::fprintf(output.err, "quiro: No files found.\n");
        return 1;
    }
    // Without a directory or a placeholder all the songs would get the same path.
    if (selection.songs.size() > 1 && !directory && target.find(Placeholder) == std::string::npos) {
        std::fprintf(output.err,
                     "quiro: %zu songs to render: --render needs a directory, or a name with %%s for each song's "
                     "name\n",
                     selection.songs.size());
        return 1;
    }

    // The outputs that cannot be made are reported before any song renders.
    bool failed = selection.failed;
    // Paths already taken in this run. Two songs from different directories can share a base name;
    // the first keeps the path, the later one is skipped and the exit code becomes 1.
    std::set<std::string> written;
    std::vector<RenderJob> jobs;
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
        if (!written.insert(comparablePath(path)).second) {
            report(output.err, path, "already written for another song of this run (" + entry.displayName + " skipped)");
            failed = true;
            continue;
        }
        jobs.push_back({&entry, path, format});
    }

    // An order given in the options wins over the one that came with the selection.
    const int startOrder = options.startOrder ? *options.startOrder : selection.startOrder;
    const int processes = batchJobs(options);
    std::vector<BatchItem> items;
    // The estimate loads each song once more, so it is made only when several jobs can share
    // several processes; otherwise 0 stands in. Items must keep the order of `jobs`, as the
    // callback below uses the item's number as its index.
    for (const RenderJob& job : jobs)
        items.push_back({job.entry->displayName, processes > 1 && jobs.size() > 1 ? expectedWork(*job.entry, startOrder) : 0});
    const bool rendered = runBatch(items, processes, [&](size_t item, const ToolOutput& to, const ProgressReport& progress) {
        return renderOne(jobs[item], options, startOrder, to, progress);
    }, output);
    // A song refused before the batch makes the run fail even if all the others rendered.
    return failed || !rendered ? 1 : 0;
}

}  // namespace render
