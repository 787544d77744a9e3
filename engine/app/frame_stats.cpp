/*
 * Times named stretches of frames and boils each down to one line of numbers. A stretch opens with
 * a wall and CPU reading, gains one interval per finished frame, and is summarised and dropped
 * when it ends. Several stretches may be open at once, and each gets the same frames.
 */
#include "engine/app/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace eng {

std::string FrameSummary::line() const {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "frames=%zu mean=%.3f p50=%.3f p95=%.3f p99=%.3f max=%.3f wall_s=%.2f cpu_s=%.2f cpu_pct=%.1f "
                  "drawn_pct=%.1f",
                  frames, mean_ms, p50_ms, p95_ms, p99_ms, max_ms, wall_s, cpu_s, cpu_pct(), drawn_pct);
    return buf;
}

double percentile_of_sorted(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    // Nearest rank: with 10 values, p = 95 gives ceil(9.5) - 1 = 9, the largest; p = 0 gives -1,
    // which the clamp lifts to 0.
    long i = long(std::ceil(p / 100.0 * double(sorted.size()))) - 1;
    return sorted[std::size_t(std::clamp(i, 0L, long(sorted.size()) - 1))];
}

FrameSummary summarise_frames(std::vector<double> ms, double wall_s, double cpu_s) {
    FrameSummary s;
    s.wall_s = wall_s;
    s.cpu_s = cpu_s;
    s.frames = ms.size();
    // With no frames the mean would divide by zero and back() would be undefined, so the times
    // stay 0.
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    s.mean_ms = sum / double(ms.size());
    s.p50_ms = percentile_of_sorted(ms, 50);
    s.p95_ms = percentile_of_sorted(ms, 95);
    s.p99_ms = percentile_of_sorted(ms, 99);
    s.max_ms = ms.back();
    return s;
}

double process_cpu_seconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

double process_peak_rss_mb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

void FrameStats::begin(const std::string& name) {
    Stretch s;
    s.start = s.last = Clock::now();
    s.cpu_start = process_cpu_seconds();
    // Room for 4096 frames up front keeps reallocation out of the measured time until then.
    s.frame_ms.reserve(4096);
    // Replaces an open stretch of the same name, discarding its frames.
    open_[name] = std::move(s);
}

bool FrameStats::end(const std::string& name, FrameSummary* out) {
    auto it = open_.find(name);
    if (it == open_.end()) return false;
    const Stretch& s = it->second;
    const double wall = std::chrono::duration<double>(Clock::now() - s.start).count();
    *out = summarise_frames(s.frame_ms, wall, process_cpu_seconds() - s.cpu_start);
    // drawn sums the per-frame shares: 1.0 over 4 frames gives 25 per cent.
    if (!s.frame_ms.empty()) out->drawn_pct = 100.0 * s.drawn / double(s.frame_ms.size());
    // Erased last, since s refers into this entry.
    open_.erase(it);
    return true;
}

void FrameStats::frame_done(Clock::time_point now, double drawn_share) {
    for (auto& [name, s] : open_) {
        s.drawn += drawn_share;
        s.frame_ms.push_back(std::chrono::duration<double, std::milli>(now - s.last).count());
        s.last = now;
    }
}

}  // namespace eng
