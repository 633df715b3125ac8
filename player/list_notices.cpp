#include "player/list_notices.h"

#include "platform/console/output.h"

#include <cstdio>
#include <cstring>

namespace player {

namespace {

constexpr int NoticeColour = 0x0C;  // light red
constexpr size_t NoticeColumns = ListNoticeSize - 1;
constexpr char Cut[] = "...";

// `lead`, then `name` cut short with "..." where needed, then " (and N more)" for the other
// `count` - 1 names: one line of at most 72 characters.
void addNamedNotice(const char* lead, const char* name, int count) {
    if (run.listNoticeCount >= MaxListNotices) return;
    char more[32] = "";
    if (count > 1) std::snprintf(more, sizeof(more), " (and %d more)", count - 1);
    const size_t room = NoticeColumns - std::strlen(lead) - std::strlen(more);
    const size_t length = std::strlen(name);
    const int shown = int(length <= room ? length : room - (sizeof(Cut) - 1));
    char* line = run.listNotices[size_t(run.listNoticeCount++)].data();
    std::snprintf(line, ListNoticeSize, "%s%.*s%s%s", lead, shown, name, length <= room ? "" : Cut, more);
    // A list file's line may hold any bytes: control characters would move the cursor.
    for (char* p = line; *p; ++p)
        if (uint8_t(*p) < 0x20) *p = '?';
}

void addLeftOutNotice(int leftOut) {
    if (run.listNoticeCount >= MaxListNotices) return;
    char* line = run.listNotices[size_t(run.listNoticeCount++)].data();
    std::snprintf(line, ListNoticeSize, "Song list full at %d songs: %d more left out.", MaxSongs, leftOut);
}

}  // namespace

bool tellListNotices(const ListReport& report, const SongList& list) {
    const int first = run.listNoticeCount;
    if (report.tooLong > 0) addNamedNotice("Name too long, left out: ", report.firstTooLong, report.tooLong);
    if (list.leftOut > 0) addLeftOutNotice(list.leftOut);
    if (list.count == 0 && report.missing > 0) addNamedNotice("Not found: ", report.firstMissing, report.missing);
    for (int i = first; i < run.listNoticeCount; ++i) {
        console::setTextColour(NoticeColour);
        console::write(run.listNotices[size_t(i)].data());
        console::write("\r\n");
    }
    return run.listNoticeCount > first;
}

const char* listNotice(int index) {
    return index >= 0 && index < run.listNoticeCount ? run.listNotices[size_t(index)].data() : nullptr;
}

}  // namespace player
