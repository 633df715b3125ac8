/*
 * Moves a volume toward its target one clock tick at a time, with the fader's state serving as
 * both idle mark and tick count.
 */
#include "engine/playback/fader.h"

bool stepFader(Fader& fader, int16_t& value) {
    if (fader.state == FaderIdle) return false;
    ++fader.state;
    int period = 12 - fader.speed;
    int amount = 1;
    if (fader.speed > 11) {
        period = 1;
        amount = fader.speed - 10;
    }
    if (fader.state < period) return true;

    fader.state = 0;
    int next = value;
    if (fader.target >= value) {
        next += amount;
        // From 62 toward 64 at speed 15, the step gives 67, which is cut to 64.
        if (next >= fader.target) {
            next = fader.target;
            fader.state = FaderIdle;
        }
    } else {
        next -= amount;
        if (next <= fader.target) {
            next = fader.target;
            fader.state = FaderIdle;
        }
    }
    value = static_cast<int16_t>(next);
    return true;
}
