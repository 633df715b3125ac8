// The title line of the title screen and the main screen: the program's name, version and
// release date, padded to the full width of row 1.

#include "tracker/main_screen/main_screen.h"
#include "tracker/screen/toolkit.h"

namespace tracker {

const char TitleLine[] = " QUELL Tracker version 1.45   (C) 1993-1995 Velmora   Released 3 November 1995  ";
static_assert(sizeof(TitleLine) == ScreenColumns + 1, "the title line is one full row");

}  // namespace tracker
