#pragma once
// Renders a Score into a seamless stereo loop with its ending: every note is played into a
// dry mix and a reverb send, the room is added, the ringing past the loop end is folded
// onto its start (not for a one-shot tune), and the loudness is set. Runs for seconds on a worker thread, never on the
// main thread.

#include "engine/audio/synth/rendered.h"
#include "engine/audio/synth/score.h"

namespace eng::synth {

class MusicRenderer {
public:
    static constexpr double TAIL_SECONDS = 5.0;
    static Rendered render(const Score& score);
};

}  // namespace eng::synth
