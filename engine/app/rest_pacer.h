#pragma once
// The frame rate of a game left alone. An idle island only drifts clouds, sways plants and
// lets buns breathe: after a while with no input it is drawn at a lower rate, which shows
// the same slow life for a fraction of the cost, and the next input brings the full rate back
// at once. Times are seconds on any steady clock, given by the caller.

namespace eng {

class RestPacer {
public:
    static constexpr double REST_AFTER_S = 10;
    static constexpr double REST_FPS = 30;

    explicit RestPacer(double rest_after_s = REST_AFTER_S, double rest_fps = REST_FPS)
        : rest_after_(rest_after_s), rest_fps_(rest_fps) {}

    // The player did something (a key, the pointer, the window shown again).
    void input(double now) { last_input_ = now; }
    // The rate to pace the next frame at, for a loop that runs at `full` frames a second
    // (0: unpaced, which is never lowered).
    double rate(double full, double now) const { return resting(full, now) ? rest_fps_ : full; }
    bool resting(double full, double now) const {
        return full > rest_fps_ && now - last_input_ >= rest_after_;
    }

private:
    double rest_after_, rest_fps_;
    double last_input_ = 0;
};

}  // namespace eng
