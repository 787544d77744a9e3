#pragma once
// Timing of a stretch of frames for benchmarks: the wall time from one presented frame to the
// next, and the process's CPU time (every thread) over the stretch. Scripts open and close
// such stretches by name (measure_begin / measure_end) and get one line of numbers back.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace eng {

struct FrameSummary {
    std::size_t frames = 0;
    double mean_ms = 0, p50_ms = 0, p95_ms = 0, p99_ms = 0, max_ms = 0;
    double wall_s = 0, cpu_s = 0;
    // Share of the window's pixels drawn again, over the stretch's frames, in per cent.
    double drawn_pct = 0;
    // CPU time over wall time, in per cent of one core.
    double cpu_pct() const { return wall_s > 0 ? 100.0 * cpu_s / wall_s : 0.0; }
    // "frames=.. mean=.. p50=.. p95=.. p99=.. max=.. wall_s=.. cpu_s=.. cpu_pct=.. drawn_pct=.."
    // (times in ms).
    std::string line() const;
};

// Nearest rank of sorted values: sorted[ceil(p/100 n) - 1]; 0 when empty.
double percentile_of_sorted(const std::vector<double>& sorted, double p);
FrameSummary summarise_frames(std::vector<double> frame_ms, double wall_s, double cpu_s);

// Seconds of CPU the process has used so far, all threads.
double process_cpu_seconds();
// Peak resident memory of the process so far, in MiB.
double process_peak_rss_mb();

class FrameStats {
public:
    using Clock = std::chrono::steady_clock;

    // Starts (or restarts) a stretch; its first frame counts from now.
    void begin(const std::string& name);
    // Ends a stretch; false when none of that name is open.
    bool end(const std::string& name, FrameSummary* out);
    bool active() const { return !open_.empty(); }
    // A frame was presented (or skipped, as it showed nothing new) at `now`, having drawn
    // `drawn_share` (0..1) of the window's pixels.
    void frame_done(Clock::time_point now, double drawn_share = 1.0);

private:
    struct Stretch {
        Clock::time_point start, last;
        double cpu_start = 0;
        std::vector<double> frame_ms;
        double drawn = 0;
    };
    std::map<std::string, Stretch> open_;
};

}  // namespace eng
