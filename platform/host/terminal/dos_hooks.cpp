/*
 * Routes the DOS layer's standard output, interpreter and exit hooks to one front end.
 */
#include "platform/host/terminal/dos_hooks.h"

#include "platform/dos/environment.h"
#include "platform/dos/program.h"
#include "platform/dos/standard_output.h"
#include "platform/host/terminal/front_end.h"

namespace host::terminal {

// The lambdas keep a reference to the front end, so it must outlive this object; declaring the
// hooks after it gives that order.
DosTerminalHooks::DosTerminalHooks(TerminalFrontEnd& frontEnd) {
    dos::setStandardOutputSink(
        [&frontEnd](const char* data, size_t size) { return frontEnd.writeProgramOutput(data, size); });
    dos::setInterpreterHook([&frontEnd](bool starting) {
        if (starting)
            frontEnd.suspend();
        else
            frontEnd.resume();
    });
    exitHook_ = dos::addExitHook([&frontEnd] { frontEnd.stop(); });
}

DosTerminalHooks::~DosTerminalHooks() {
    dos::removeExitHook(exitHook_);
    dos::setInterpreterHook({});
    dos::setStandardOutputSink({});
}

}  // namespace host::terminal
