#pragma once
// The world's areas as one flat list (an island holds a few hundred), queried by point or by
// overlap. Query results come in one fixed order, front first: the area lower on the screen
// (greater global y) is in front; at equal y the one further right; at equal position the one
// made later. So exactly one area is in front of any other, and drawing, hit tests and taps agree.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {

class Area2D;
struct InputEvent;

struct PointHit {
    Area2D* area = nullptr;
    int shape = 0;
};

class PhysicsSpace2D {
public:
    static constexpr std::size_t MAX_POINT_RESULTS = 32;
    static constexpr std::uint32_t ALL_LAYERS = 0xffffffffu;

    void add(Area2D* area);
    void remove(Area2D* area);
    const std::vector<Area2D*>& areas() const { return areas_; }

    // The areas on a layer of `mask` with an enabled shape holding the world point, front
    // first, at most `max_results` (the frontmost ones).
    std::vector<PointHit> intersect_point(Vec2 world_point, std::uint32_t mask = ALL_LAYERS,
                                          std::size_t max_results = MAX_POINT_RESULTS) const;
    // The areas on a layer of `area`'s mask whose shapes overlap `area`'s, front first.
    std::vector<Area2D*> overlapping_areas(const Area2D& area) const;
    static bool shapes_overlap(const Area2D& a, const Area2D& b);

    // Strict front-to-back order of two areas (see above).
    static bool is_in_front(const Area2D& a, const Area2D& b);

    // Hands a pointer event (canvas units) to the pickable, visible areas under `world_point`,
    // front first, and tracks which ones the mouse is over (enter and exit calls).
    void pick(InputEvent& event, Vec2 world_point);
    // Areas the mouse is over now.
    std::vector<Area2D*> hovered() const;

    // Shape tests made since the space was made (work counter for tests and benchmarks).
    std::uint64_t shape_tests() const { return shape_tests_; }

private:
    std::vector<Area2D*> areas_;
    std::vector<Handle<Area2D>> hovered_;
    mutable std::uint64_t shape_tests_ = 0;
};

}  // namespace eng
