#pragma once
// When the areas of the main screen that follow the cursor keys (the pattern view, the order
// view, the instrument panel) leave their drawing for later: a key is waiting and the editing
// state lets them skip. Key repeat then never queues up behind drawing; the editors draw again
// after every key, so the screen shows the final state once the keyboard is idle.

namespace tracker {

bool skipDrawingWhileKeysWait();

}  // namespace tracker
