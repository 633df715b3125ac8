#pragma once
// A tmux server of a test's own (a socket named after the process), with one pane running a
// command: keys go in with send-keys, the screen comes out with capture-pane, and the pane's
// modes (alternate screen, cursor shown, keypad) through display-message. The server is
// killed when the session object ends.

#include <functional>
#include <string>

namespace host::terminal::testing {

bool tmuxAvailable();

// Quotes `text` for sh.
std::string shellQuote(const std::string& text);

class TmuxSession {
public:
    TmuxSession(int columns, int rows, const std::string& command);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    const std::string& socket() const { return socket_; }
    bool started() const { return started_; }

    // tmux send-keys with key names (separated by spaces, as on its command line).
    void sendKeys(const std::string& keys);
    std::string capture(bool withAttributes = false);
    std::string display(const std::string& format);
    void resize(int columns, int rows);

    // Polls the screen until `found` holds for it (at most `limitMs`); returns the last capture
    // either way.
    bool waitFor(const std::function<bool(const std::string&)>& found, std::string& screen, int limitMs = 5000);
    bool waitForText(const std::string& text, int limitMs = 5000);

private:
    std::string tmux(const std::string& arguments);

    std::string socket_;
    bool started_ = false;
};

}  // namespace host::terminal::testing
