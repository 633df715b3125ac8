/*
 * Runs a built binary in a tmux pane so that a test can type at it and read what it shows. start()
 * creates the session the other calls act on; before it they yield empty text, -1 or a test
 * failure. The exit code takes another path: the pane's shell writes it to a file in the scratch
 * folder, and exitCode() polls for that file.
 */
#include "platform/host/terminal/tests/tmux_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

namespace host::terminal::testing {

TmuxProgram::TmuxProgram(std::string program, int columns, int rows)
    : program_(std::move(program)), columns_(columns), rows_(rows) {}

std::string TmuxProgram::missing() const {
    if (!tmuxAvailable()) return "no tmux";
    if (!std::filesystem::exists(program_))
        return std::filesystem::path(program_).filename().string() + " is not built";
    return {};
}

void TmuxProgram::start(const std::string& folder, const std::string& arguments, const std::string& environment) {
    folder_ = folder;
    std::error_code ignored;
    // A code left by an earlier run in this folder would otherwise be read as this run's result.
    std::filesystem::remove(folder_ + "/exit-code", ignored);
    // Arguments and environment go in unquoted, so that each can hold several words.
    const std::string command = "cd " + shellQuote(folder_) + " && env " + environment + " " + program_ + " " +
                                arguments + "; echo $? > exit-code; sleep 600";
    tmux_ = std::make_unique<TmuxSession>(columns_, rows_, command);
}

std::string TmuxProgram::screen() { return tmux_ ? tmux_->capture() : std::string(); }

void TmuxProgram::press(const std::string& keys) {
    if (tmux_) tmux_->sendKeys(keys);
}

bool TmuxProgram::waitFor(const std::string& text) {
    if (tmux_ && tmux_->waitForText(text, 20000)) return true;
    ADD_FAILURE() << "never shown: " << text << "\n" << screen();
    return false;
}

bool TmuxProgram::waitUntilGone(const std::string& text) {
    std::string shown;
    if (tmux_ && tmux_->waitFor([&](const std::string& s) { return s.find(text) == std::string::npos; }, shown, 20000))
        return true;
    ADD_FAILURE() << "still shown: " << text << "\n" << shown;
    return false;
}

int TmuxProgram::exitCode() {
    if (!tmux_) return -1;
    for (int i = 0; i < 400; ++i) {
        std::ifstream file(folder_ + "/exit-code");
        int code = -1;
        // The shell creates the file before echo fills it; an empty file fails this read and is
        // tried again.
        if (file >> code) return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

std::string TmuxProgram::modes() {
    return tmux_ ? tmux_->display("#{alternate_on} #{cursor_flag} #{keypad_flag}") : std::string();
}

}  // namespace host::terminal::testing
