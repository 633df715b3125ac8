#pragma once
// The main loop's keys: the keys that the editors pass up, by scan code, and the commands they
// run (global_keys.cpp holds the table).

namespace tracker {

// Runs the command of scan code `scan`; returns the key it leaves pending (the scan code an
// editor returned, or 0 for none). Unknown scan codes do nothing.
int runGlobalKey(int scan);

// The editor that activeEditor names, run until it returns a key for the main loop.
int runActiveEditor();

}  // namespace tracker
