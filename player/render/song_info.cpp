/*
 * Prints a description of each selected song, including how long it plays, which it learns by
 * running the song without a sink. describeSongs passes the songs to runBatch with describeOne as
 * the work; describeOne loads one, measures it and lets printSongInfo write the fields. A song
 * with nothing to play is still described, but counts as failed.
 */
#include "player/render/song_info.h"

#include "player/render/batch.h"
#include "player/render/load_problem.h"
#include "player/render/render_command.h"
#include "player/render/song_text.h"

#include <cstring>

namespace render {

namespace {

// Indexed by instrument kind, in the same order as Song's instrumentCounts; the melodic kind must
// stay first, as instrumentsLine relies on it.
constexpr const char* KindNames[InstrumentKindCount] = {"melodic", "bass drum", "snare drum",
                                                        "tom-tom", "top cymbal", "hi-hat"};

// The comparison is exact, so only the upper-case extension matches. The length is tested first,
// because size() - 4 would wrap for a shorter path.
bool isHscName(const std::string& path) {
    return path.size() >= 4 && path.compare(path.size() - 4, 4, ".HSC") == 0;
}

void field(std::FILE* out, const char* label, const std::string& value) {
    std::fprintf(out, "%-13s%s\n", label, value.c_str());
}

// An imported song is told by its name alone, and no version is given for it.
std::string formatLine(const SongEntry& entry, const Song& song) {
    if (isHscName(entry.dosPath)) return "HSC song (imported)";
    std::string line = "Quellarion song, version " + std::to_string(song.version);
    if (song.lastError() == ErrorCode::NewerVersion)
        line += " (newer than this player's " + std::to_string(FormatVersion) + "; read as version " +
                std::to_string(FormatVersion) + ")";
    return line;
}

// lastOrder 11 gives "12 (lastOrder 11)". A value of OrderListSize or more marks an empty list,
// where pattern 0 plays if there is one.
std::string ordersLine(const Song& song) {
    const std::string last = "lastOrder " + std::to_string(song.lastOrder);
    if (song.lastOrder >= OrderListSize)
        return "0 (" + last + (song.patternCount > 0 ? ": empty, pattern 0 plays alone)" : ": empty, and no pattern)");
    return std::to_string(song.lastOrder + 1) + " (" + last + ")";
}

// A percussive song lists every kind, even those with a count of 0. A melodic one lists the first
// kind and, of the others, only those that have instruments.
std::string instrumentsLine(const Song& song) {
    const int kinds = isPercussive(song.songMode) ? InstrumentKindCount : 1;
    std::string line;
    for (int kind = 0; kind < InstrumentKindCount; ++kind) {
        if (kind >= kinds && song.instrumentCounts[size_t(kind)] == 0) continue;
        if (!line.empty()) line += ", ";
        line += std::string(KindNames[kind]) + " " + std::to_string(song.instrumentCounts[size_t(kind)]);
    }
    return line;
}

// The order of the tests matters: a result that neither ended nor holds samples belongs to a song
// that was never run, and would otherwise be reported as too long.
std::string durationLine(const RenderResult& result, uint64_t maxSeconds) {
    if (!result.ended && result.passSamples == 0) return "none: nothing to play (no orders, no patterns)";
    if (!result.ended) return "does not end within " + std::to_string(maxSeconds) + " s";
    return formatDuration(result.passSamples, NativeRateHz) + " (" + std::to_string(result.passSamples) +
           " samples at 3579545/72 Hz)";
}

// One song's lines, after a silent pass of it.
bool describeOne(const SongEntry& entry, const ToolOptions& options, int startOrder, const ToolOutput& output,
                 const ProgressReport& progress) {
    SongRender session;
    if (!session.load(entry.dosPath.c_str())) {
        std::fprintf(output.err, "quiro: %s: %s\n", entry.displayName.c_str(), loadProblem(session.song().lastError()));
        return false;
    }
    // Stays as it is when the song is not playable, and durationLine then reads it as nothing to
    // play.
    RenderResult result;
    const bool playable = session.hasSomethingToPlay();
    if (playable) {
        // Asked only of a playable song, so that an empty one is described and gets its own
        // message instead of one about the start order.
        const std::string problem = startOrderProblem(session, startOrder);
        if (!problem.empty()) {
            std::fprintf(output.err, "quiro: %s: %s\n", entry.displayName.c_str(), problem.c_str());
            return false;
        }
        const Song& song = session.song();
        const int orders = song.lastOrder < OrderListSize ? song.lastOrder + 1 : 1;
        RenderLimits limits;
        limits.startOrder = startOrder;
        limits.maxSamples = samplesInSeconds(options.maxSeconds);
        // With an empty sink the samples go nowhere; the run serves only for the length and the
        // progress.
        result = session.run(limits, {}, [&](uint64_t samples, int order) {
            if (progress) progress(samples, order, orders);
        });
    }
    printSongInfo(output.out, entry, session.song(), result, options.maxSeconds);
    // As the player, which takes such a file for a damaged one (an HSC name loads any file).
    if (!playable) {
        std::fprintf(output.err, "quiro: %s: has nothing to play (no orders, no patterns)\n", entry.displayName.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Takes the result of a finished run and plays nothing itself. `maxSeconds` must be the limit of
// that run, as it is named when the song did not end.
void printSongInfo(std::FILE* out, const SongEntry& entry, const Song& song, const RenderResult& result,
                   uint64_t maxSeconds) {
    const bool percussive = isPercussive(song.songMode);
    field(out, "file:", entry.displayName);
    field(out, "format:", formatLine(entry, song));
    field(out, "song name:", songNameUtf8(song.name()));
    field(out, "mode:", percussive ? "percussive" : "melodic");
    field(out, "tracks:", std::to_string(tracksPerLine(percussive)));
    field(out, "tempo:", std::to_string(song.tempo));
    field(out, "CI speed:", std::to_string(song.ciSpeed));
    field(out, "patterns:", std::to_string(song.patternCount));
    field(out, "orders:", ordersLine(song));
    field(out, "instruments:", instrumentsLine(song));
    const char* text = song.songText();
    // A null text means the song has none, which differs from an empty one, shown as "0
    // characters".
    field(out, "text:", text ? std::to_string(std::strlen(text)) + " characters" : "none");
    field(out, "duration:", durationLine(result, maxSeconds));
}

int describeSongs(const ToolOptions& options, const SongSelection& selection, const ToolOutput& output) {
    if (selection.songs.empty()) {
        if (!selection.failed) std::fprintf(output.err, "quiro: No files found.\n");
        return 1;
    }
    const int startOrder = options.startOrder ? *options.startOrder : selection.startOrder;
    const int processes = batchJobs(options);
    std::vector<BatchItem> items;
    // The estimate costs an extra load of each song, so it is left at 0 for a single song or a
    // single process.
    for (const SongEntry& entry : selection.songs)
        items.push_back({entry.displayName, processes > 1 && selection.songs.size() > 1 ? expectedWork(entry, startOrder) : 0});
    const bool described = runBatch(items, processes, [&](size_t item, const ToolOutput& to, const ProgressReport& progress) {
        return describeOne(selection.songs[item], options, startOrder, to, progress);
    }, output, "\n");
    // Fails also when the selection had problems of its own, even if every song found was
    // described.
    return selection.failed || !described ? 1 : 0;
}

}  // namespace render
