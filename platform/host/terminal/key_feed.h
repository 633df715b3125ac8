#pragma once
// Hands key strokes to the keyboard controller at the pace a keyboard would: the scan codes of
// one key event at a time, the next only once the controller has passed on the last. A
// terminal delivers a burst of keys in one read (a paste, a fast typist, tmux send-keys), and
// the machine takes every queued code at its next wait point; fed all at once they would
// overflow the BIOS buffer's 15 keys before the program had looked at one.

#include <cstdint>
#include <deque>
#include <vector>

namespace pc {
class KeyboardController;
}

namespace host::terminal {

class KeyFeed {
public:
    explicit KeyFeed(pc::KeyboardController& keyboard) : keyboard_(keyboard) {}

    // One key event's scan codes.
    void add(std::vector<uint8_t> codes);
    // Passes on the next stroke if the controller is idle; true while strokes are still waiting.
    bool pump();
    // Passes on everything now (the terminal is being handed away).
    void flush();
    bool waiting() const { return !strokes_.empty(); }

private:
    pc::KeyboardController& keyboard_;
    std::deque<std::vector<uint8_t>> strokes_;
};

}  // namespace host::terminal
