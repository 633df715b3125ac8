// The song name on the song name line (row 47), edited in place.

#include "tracker/dialogs/file_dialogs.h"

#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"
#include "tracker/shell/tracker_state.h"

#include <cstring>

namespace tracker {

void editSongName() {
    constexpr int Column = 25, Row = 47;
    constexpr uint8_t Attribute = 0x0F;
    char name[SongNameLength + 1];
    std::memcpy(name, song.name(), sizeof name);
    name[SongNameLength] = 0;
    setTextPosition(Column, Row);
    putText(Attribute, name);
    setTextPosition(Column, Row);
    // Any name, an empty one too, is taken as typed. A new name is a change like any other: a quit
    // or a clear then warns that it is not saved.
    if (editLine(Attribute, name, SongNameLength) >= 0) {
        if (std::strncmp(name, song.name(), SongNameLength) != 0) editor.songSaved = 0;
        song.setName(name);
        song.copyFieldsTo(headerCopy);
    }
    showSongName();
}

}  // namespace tracker
