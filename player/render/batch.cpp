/*
 * Runs a batch of work items, either one after another in this process or side by side in forked
 * children, and prints their texts in list order. Both routes end in workHere, which captures what
 * the work writes into an Outcome, and in a Printer, which releases outcomes only as far as they
 * are complete without a gap. A child frames its progress, texts and result as messages on a pipe;
 * the parent polls the pipes, reassembles the messages per child and turns the end of the stream
 * into an Outcome. Outcomes are indexed by item, so the order in which items start or end never
 * affects the order of the output.
 */
#include "player/render/batch.h"

#include "player/render/progress_bar.h"
#include "player/render/text_capture.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <numeric>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace render {

namespace {

// Messages from a child: a kind, a length (4 bytes, little-endian) and as many bytes.
enum Message : char {
    ProgressMessage = 'p',  // samples (8 bytes), order and orders (4 each)
    ResultText = 'o',       // for output.out
    ProblemText = 'e',      // for output.err
    DoneMessage = 'd',      // 1 when the work succeeded, else 0
};
constexpr size_t MessageHeadBytes = 5;
// The least time between two progress messages of one child; reports that come sooner are held
// back.
constexpr auto ProgressInterval = std::chrono::milliseconds(50);
// The longest one pass of the parent's loop waits for its children before it refreshes the
// progress line.
constexpr int PollMilliseconds = 100;

// The result of one item. `finished` says that the other fields are final and lets the Printer
// pass this item; an item that failed is finished too, with `ok` false.
struct Outcome {
    bool finished = false;
    bool ok = false;
    std::string out;
    std::string err;
};

// Appends the low `count` bytes of the value, lowest first: 300 in 4 bytes becomes 2C 01 00 00.
void put(std::string& bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) bytes += char(uint8_t(value >> (8 * i)));
}

// The reverse of put. Each char goes through uint8_t first, since a signed char of 0x80 or more
// would otherwise spread its sign over the higher bytes. The caller makes sure that `at + count`
// lies within the string.
uint64_t get(const std::string& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) value |= uint64_t(uint8_t(bytes[at + size_t(i)])) << (8 * i);
    return value;
}

// A write to a pipe may take only part of the bytes or be interrupted by a signal, so it repeats
// from where it stopped until all are out.
bool sendAll(int descriptor, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t done = ::write(descriptor, bytes.data() + sent, bytes.size() - sent);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        sent += size_t(done);
    }
    return true;
}

bool sendMessage(int descriptor, Message kind, const std::string& payload) {
    std::string bytes(1, char(kind));
    put(bytes, payload.size(), 4);
    return sendAll(descriptor, bytes + payload);
}

// The work of one item in this process, its texts captured.
Outcome workHere(const BatchWork& work, size_t item, const ProgressReport& progress) {
    Outcome outcome;
    TextCapture out, err;
    if (!out.ok() || !err.ok()) {
        // Without the captures the work never runs, but the item must still count as finished, or
        // the Printer would stop at it for good.
        outcome.finished = true;
        outcome.err = "quiro: not enough memory\n";
        return outcome;
    }
    outcome.ok = work(item, ToolOutput{out.file(), err.file(), false}, progress);
    outcome.out = out.text();
    outcome.err = err.text();
    outcome.finished = true;
    return outcome;
}

// Writes the outcomes that are complete, in order, from `next` on.
class Printer {
public:
    Printer(const ToolOutput& output, const char* separator) : output_(output), separator_(separator) {}

    // Stops at the first unfinished item and leaves `next` there for the following call. With
    // items 0 and 2 finished it prints 0 only; once 1 is finished too, the next call prints 1 and
    // 2.
    bool print(std::vector<Outcome>& outcomes, size_t& next) {
        bool printed = false;
        for (; next < outcomes.size() && outcomes[next].finished; ++next) {
            Outcome& outcome = outcomes[next];
            std::fputs(outcome.err.c_str(), output_.err);
            std::fflush(output_.err);
            if (!outcome.out.empty()) {
                // The separator goes before a result, not after it, so items without results leave
                // no stray or doubled separators.
                if (anyResults_) std::fputs(separator_, output_.out);
                std::fputs(outcome.out.c_str(), output_.out);
                std::fflush(output_.out);
                anyResults_ = true;
            }
            outcome.out.clear();
            outcome.err.clear();
            printed = true;
        }
        return printed;
    }

private:
    const ToolOutput& output_;
    const char* separator_;
    bool anyResults_ = false;
};

// True for an empty list, so a batch without items succeeds.
bool allSucceeded(const std::vector<Outcome>& outcomes) {
    return std::all_of(outcomes.begin(), outcomes.end(), [](const Outcome& o) { return o.ok; });
}

bool runHere(const std::vector<BatchItem>& items, const BatchWork& work, const ToolOutput& output,
             const char* separator) {
    std::vector<Outcome> outcomes(items.size());
    Printer printer(output, separator);
    size_t next = 0;
    if (items.size() == 1) {
        // One song: its own bar, with its orders.
        std::optional<ProgressBar> bar;
        outcomes[0] = workHere(work, 0, [&](uint64_t samples, int order, int orders) {
            // The bar is made at the first report, because the number of orders is not known
            // before.
            if (!bar) bar.emplace(output.err, output.progress, items[0].label, orders);
            bar->update(samples, order);
        });
        bar.reset();
    } else {
        BatchProgressLine line(output.err, output.progress, items.size());
        uint64_t before = 0;  // samples of the songs done
        for (size_t i = 0; i < items.size(); ++i) {
            uint64_t current = 0;
            outcomes[i] = workHere(work, i, [&](uint64_t samples, int order, int orders) {
                current = samples;
                // The position in the batch is the songs done plus the share of this one: in the
                // third song (i = 2), order 4 of 10 gives 2 + 5/10 = 2.5. The max keeps a count of
                // zero orders from dividing by zero.
                line.update(i, double(i) + double(order + 1) / double(std::max(orders, 1)), before + samples);
            });
            before += current;
            line.clear();
            printer.print(outcomes, next);
        }
    }
    printer.print(outcomes, next);
    return allSucceeded(outcomes);
}

// A child process at work on an item.
struct Child {
    pid_t pid = -1;
    int pipe = -1;
    size_t item = 0;
    // Bytes received that do not yet make up a complete message.
    std::string incoming;
    bool done = false;
    bool ok = false;
    std::string out;
    std::string err;
    uint64_t samples = 0;
    double part = 0;  // how much of its item is done, 0..1
};

// The child's side: the work, its progress sent now and then, its texts and its result at the
// end. The child ends when the batch's process ends.
[[noreturn]] void childMain(int pipe, pid_t parent, const BatchWork& work, size_t item) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent ended before prctl took effect, no signal would ever come. The child then has
    // another parent, which this comparison with the id taken before the fork detects.
    if (::getppid() != parent) ::_exit(1);
    // Set one interval back so that the first report is sent at once.
    auto lastSent = std::chrono::steady_clock::now() - ProgressInterval;
    std::string last;  // the last progress, sent at the end in any case
    auto send = [&](const std::string& progress) { return progress.empty() || sendMessage(pipe, ProgressMessage, progress); };
    const Outcome outcome = workHere(work, item, [&](uint64_t samples, int order, int orders) {
        last.clear();
        put(last, samples, 8);
        put(last, uint32_t(order), 4);
        put(last, uint32_t(orders), 4);
        const auto now = std::chrono::steady_clock::now();
        // A report held back stays in `last`, and one that is sent clears it, so after the work
        // `last` holds only news the parent has not had.
        if (now - lastSent < ProgressInterval) return;
        lastSent = now;
        send(last);
        last.clear();
    });
    // DoneMessage goes last: once the parent has seen it, both texts have arrived in full. The
    // process then leaves through _exit, which skips the exit handlers and stdio buffers inherited
    // from the parent.
    const bool sent = send(last) && sendMessage(pipe, ProblemText, outcome.err) &&
                      sendMessage(pipe, ResultText, outcome.out) &&
                      sendMessage(pipe, DoneMessage, std::string(1, char(outcome.ok ? 1 : 0)));
    ::_exit(sent ? 0 : 1);
}

// Takes the complete messages out of what came from a child.
void readMessages(Child& child) {
    std::string& in = child.incoming;
    size_t at = 0;
    while (in.size() - at >= MessageHeadBytes) {
        const size_t length = size_t(get(in, at + 1, 4));
        // A read may end anywhere in a message. Of 30 bytes that start with a progress message (5
        // + 16), 21 are used and the other 9 wait for the next read.
        if (in.size() - at - MessageHeadBytes < length) break;
        const std::string payload = in.substr(at + MessageHeadBytes, length);
        switch (in[at]) {
        case ProgressMessage:
            if (length == 16) {
                child.samples = get(payload, 0, 8);
                // The cast to int32_t restores the sign of a negative order, which put sent as its
                // 32-bit pattern.
                const auto order = int32_t(get(payload, 8, 4));
                const auto orders = int32_t(get(payload, 12, 4));
                child.part = std::clamp(double(order + 1) / double(std::max(orders, 1)), 0.0, 1.0);
            }
            break;
        case ResultText: child.out += payload; break;
        case ProblemText: child.err += payload; break;
        case DoneMessage:
            child.done = true;
            child.ok = length == 1 && payload[0] == 1;
            break;
        default: break;
        }
        at += MessageHeadBytes + length;
    }
    in.erase(0, at);
}

std::string abnormalEnd(const std::string& label, int status) {
    char text[160];
    if (WIFSIGNALED(status))
        std::snprintf(text, sizeof(text), "quiro: %s: its process ended abnormally (signal %d, %s)\n", label.c_str(),
                      WTERMSIG(status), strsignal(WTERMSIG(status)));
    else
        std::snprintf(text, sizeof(text), "quiro: %s: its process ended abnormally (exit code %d)\n", label.c_str(),
                      WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return text;
}

// Starts a child for `item`; false when no process could be started.
bool startChild(Child& child, size_t item, const BatchWork& work, const ToolOutput& output) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    // Nothing the child inherits unwritten may come out twice.
    std::fflush(output.out);
    std::fflush(output.err);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    // Each side closes the end it does not use. The parent must not keep the write end, or its
    // read would never report the end of the stream after the child has gone.
    if (pid == 0) {
        ::close(ends[0]);
        childMain(ends[1], parent, work, item);
    }
    ::close(ends[1]);
    child = Child{};
    child.pid = pid;
    child.pipe = ends[0];
    child.item = item;
    return true;
}

// Reads what a child sent; when it is done, waits for it and returns its outcome.
std::optional<Outcome> serveChild(Child& child, const std::string& label) {
    char buffer[65536];
    // One read per call, made after poll has reported the pipe, so that a talkative child does not
    // keep the others waiting. Zero bytes mean the child has closed its end; that, or a real read
    // error, leads on to the waitpid.
    const ssize_t got = ::read(child.pipe, buffer, sizeof(buffer));
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return std::nullopt;
    if (got > 0) {
        child.incoming.append(buffer, size_t(got));
        readMessages(child);
        return std::nullopt;
    }
    ::close(child.pipe);
    child.pipe = -1;
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    Outcome outcome;
    outcome.finished = true;
    // Success needs the DoneMessage, not just a process that ended. Texts received before a crash
    // are kept, and the line about the abnormal end follows them.
    outcome.ok = child.done && child.ok;
    outcome.out = std::move(child.out);
    outcome.err = std::move(child.err);
    if (!child.done) outcome.err += abnormalEnd(label, status);
    return outcome;
}

bool runInChildren(const std::vector<BatchItem>& items, int jobs, const BatchWork& work, const ToolOutput& output,
                   const char* separator) {
    // The heaviest first; items of the same weight in their order.
    std::vector<size_t> queue(items.size());
    std::iota(queue.begin(), queue.end(), size_t(0));
    // The queue holds item indices in starting order: weights 1, 5, 5 give 1, 2, 0.
    std::stable_sort(queue.begin(), queue.end(), [&](size_t a, size_t b) { return items[a].weight > items[b].weight; });

    std::vector<Outcome> outcomes(items.size());
    Printer printer(output, separator);
    BatchProgressLine line(output.err, output.progress, items.size());
    std::vector<Child> children;
    size_t queued = 0, next = 0, finished = 0;
    uint64_t samplesDone = 0;  // of the songs finished
    while (finished < items.size()) {
        while (queued < queue.size() && children.size() < size_t(jobs)) {
            Child child;
            if (startChild(child, queue[queued], work, output)) {
                children.push_back(std::move(child));
            } else if (children.empty()) {
                // No process to be had: the work is done here, in the meantime.
                outcomes[queue[queued]] = workHere(work, queue[queued], {});
                ++finished;
            } else {
                // Leaves before `queued` advances, so the same item is tried again on the next
                // pass.
                break;  // another try when a child has ended
            }
            ++queued;
        }

        std::vector<pollfd> waiting;
        for (const Child& child : children) waiting.push_back({child.pipe, POLLIN, 0});
        if (!waiting.empty() && ::poll(waiting.data(), waiting.size(), PollMilliseconds) < 0) {
            // Without poll (it ran out of memory), each child is read in turn, waiting on it.
            for (pollfd& wait : waiting) wait.revents = errno == EINTR ? 0 : POLLIN;
        }
        for (size_t i = 0; i < children.size();) {
            // POLLHUP counts as well: a child that has ended may leave nothing to read, and only
            // the read that returns zero gets it reaped.
            if (!(waiting[i].revents & (POLLIN | POLLHUP | POLLERR))) {
                ++i;
                continue;
            }
            std::optional<Outcome> outcome = serveChild(children[i], items[children[i].item].label);
            if (!outcome) {
                ++i;
                continue;
            }
            samplesDone += children[i].samples;
            outcomes[children[i].item] = std::move(*outcome);
            ++finished;
            // `children` and `waiting` run in parallel, so both lose the same index, and `i` stays
            // because the next child has moved into its place.
            children.erase(children.begin() + std::ptrdiff_t(i));
            waiting.erase(waiting.begin() + std::ptrdiff_t(i));
        }

        if (next < outcomes.size() && outcomes[next].finished) {
            line.clear();
            printer.print(outcomes, next);
        }
        // Finished items count 1 each and running ones their share: three finished and two
        // children at 0.5 and 0.25 give 3.75.
        double part = double(finished);
        uint64_t samples = samplesDone;
        for (const Child& child : children) {
            part += child.part;
            samples += child.samples;
        }
        line.update(finished, part, samples);
    }
    line.clear();
    printer.print(outcomes, next);
    return allSucceeded(outcomes);
}

}  // namespace

int availableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask comes first because it can allow fewer processors than are online; the
    // online count serves only when the mask cannot be read.
    if (::sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? int(online) : 1;
}

bool runBatch(const std::vector<BatchItem>& items, int jobs, const BatchWork& work, const ToolOutput& output,
              const char* separator) {
    // This also catches zero and negative job counts, so runInChildren can rely on at least two
    // jobs when it converts the number to size_t.
    if (jobs <= 1 || items.size() <= 1) return runHere(items, work, output, separator);
    return runInChildren(items, jobs, work, output, separator);
}

}  // namespace render
