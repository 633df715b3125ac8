#pragma once
// The environment of the program (the host's) and the command interpreter.

#include "platform/dos/error_code.h"

#include <functional>
#include <string>

namespace dos {

// The value of an environment variable, or null. The text belongs to the environment.
const char* getEnvironment(const char* name);

// True when the host has no sound device for the FM card's output: the music plays on
// silently. It can become true while the program runs (a device that goes away).
bool soundDeviceMissing();

// The command interpreter: COMSPEC when it is set and not empty, else the user's SHELL, else
// /bin/sh. A COMSPEC in DOS form ("C:\BIN\BASH") is turned into its host path.
std::string commandInterpreter();

// Called just before the interpreter starts (`starting` true) and just after it has ended
// (`starting` false): the terminal front end hands the terminal back in its normal state there
// and takes it again afterwards. An empty hook does nothing.
using InterpreterHook = std::function<void(bool starting)>;
void setInterpreterHook(InterpreterHook hook);

// What the user types to leave an interactive command interpreter on this host, for the hint a
// program gives before it opens one. The interpreters here are the Unix shells, which take
// "exit" in lower case only (Ctrl+D ends them as well).
inline constexpr char InterpreterExitCommand[] = "exit";

// Runs the command interpreter: interactive when `command` is null or empty, otherwise as
// `interpreter -c command`. Returns once it has ended; meanwhile the program keeps reaching wait
// points, so that interrupts (the music) go on. FileNotFound when the interpreter cannot be
// started; `exitStatus`, if given, receives its exit status (128 + the signal if one ended it).
ErrorCode runCommandInterpreter(const char* command, int* exitStatus = nullptr);

}  // namespace dos
