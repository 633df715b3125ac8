#pragma once
// A front end that owns the screen has threads that must not run on while exit() tears down the
// process's statics, whoever calls exit(). The one that owns the screen registers its stop here,
// and an exit handler calls it.

#include <functional>

namespace host {

// `owner` stops through `stop` at exit from now on (one owner at a time).
void stopAtExit(const void* owner, std::function<void()> stop);
// `owner` has stopped by itself: nothing to do at exit for it any more.
void forgetStopAtExit(const void* owner);

}  // namespace host
