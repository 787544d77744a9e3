/*
 * Answers queries by scanning the whole area list and sorting the matches, so results don't depend
 * on the order of registration. Picking builds on the point query: it filters the hits, updates
 * the hovered set with exit and enter signals, then delivers the event. The list holds raw
 * pointers, so an area must be removed before it dies. Hovered areas and pick targets are handles,
 * because the handlers called along the way may destroy them.
 */
#include "engine/physics/physics_space.h"

#include <algorithm>

#include "engine/input/input_event.h"
#include "engine/physics/area2d.h"

namespace eng {

void PhysicsSpace2D::add(Area2D* area) {
    if (std::find(areas_.begin(), areas_.end(), area) == areas_.end()) areas_.push_back(area);
}

void PhysicsSpace2D::remove(Area2D* area) {
    areas_.erase(std::remove(areas_.begin(), areas_.end(), area), areas_.end());
    // Sweeps out handles whose area is already gone as well.
    std::erase_if(hovered_, [area](const Handle<Area2D>& h) { return !h || h.get() == area; });
}

bool PhysicsSpace2D::is_in_front(const Area2D& a, const Area2D& b) {
    Vec2 pa = a.global_position(), pb = b.global_position();
    if (pa.y != pb.y) return pa.y > pb.y;
    if (pa.x != pb.x) return pa.x > pb.x;
    // Ids break the last tie, which keeps the order strict, as std::sort requires.
    return a.instance_id() > b.instance_id();
}

std::vector<PointHit> PhysicsSpace2D::intersect_point(Vec2 world_point, std::uint32_t mask,
                                                      std::size_t max_results) const {
    std::vector<PointHit> hits;
    for (Area2D* a : areas_) {
        if ((a->collision_layer() & mask) == 0 || a->shapes_.empty()) continue;
        Vec2 local = a->get_global_transform().xform_inv(world_point);
        for (size_t i = 0; i < a->shapes_.size(); ++i) {
            const CollisionShape& s = a->shapes_[i];
            if (s.disabled) continue;
            ++shape_tests_;
            if (s.contains(local)) {
                hits.push_back({a, int(i)});
                // One hit for each area: the enabled shape with the lowest index wins.
                break;
            }
        }
    }
    std::sort(hits.begin(), hits.end(), [](const PointHit& x, const PointHit& y) { return is_in_front(*x.area, *y.area); });
    // The cut must follow the sort, or the hits kept would be the first registered instead of the
    // frontmost.
    if (hits.size() > max_results) hits.resize(max_results);
    return hits;
}

bool PhysicsSpace2D::shapes_overlap(const Area2D& a, const Area2D& b) {
    Transform2D ta = a.get_global_transform(), tb = b.get_global_transform();
    for (const CollisionShape& sa : a.shapes_) {
        if (sa.disabled) continue;
        std::vector<Vec2> oa = sa.outline(ta);
        for (const CollisionShape& sb : b.shapes_) {
            if (sb.disabled) continue;
            if (polygons_overlap(oa, sb.outline(tb))) return true;
        }
    }
    return false;
}

std::vector<Area2D*> PhysicsSpace2D::overlapping_areas(const Area2D& area) const {
    std::vector<Area2D*> out;
    for (Area2D* other : areas_) {
        // A one-way test: the other's layer against this area's mask. So one area can list another
        // that doesn't list it back.
        if (other == &area || (other->collision_layer() & area.collision_mask()) == 0) continue;
        if (shapes_overlap(area, *other)) out.push_back(other);
    }
    std::sort(out.begin(), out.end(), [](Area2D* x, Area2D* y) { return is_in_front(*x, *y); });
    return out;
}

std::vector<Area2D*> PhysicsSpace2D::hovered() const {
    std::vector<Area2D*> out;
    for (auto& h : hovered_)
        if (Area2D* a = h.get()) out.push_back(a);
    return out;
}

void PhysicsSpace2D::pick(InputEvent& event, Vec2 world_point) {
    if (event.type == InputType::KEY || event.type == InputType::WHEEL) return;
    // Asks for as many hits as there are areas. The default limit of 32 would apply before the
    // filter below, and hidden or unpickable areas could crowd out a pickable one.
    std::vector<PointHit> all = intersect_point(world_point, ALL_LAYERS, areas_.size());
    std::vector<Handle<Area2D>> targets;
    std::vector<int> shapes;
    for (const PointHit& h : all) {
        if (!h.area->is_input_pickable() || !h.area->is_visible_in_tree()) continue;
        targets.emplace_back(h.area);
        shapes.push_back(h.shape);
    }
    if (event.type == InputType::MOUSE_MOTION || event.type == InputType::MOUSE_BUTTON) {
        // Exits before enters, so an object handed from one area to the next sees them in order.
        std::vector<Handle<Area2D>> was;
        was.swap(hovered_);
        // The new set is in place before any signal goes out, so a handler calling hovered() sees
        // it. The loops run over local lists because a handler that removes an area changes
        // hovered_.
        hovered_ = targets;
        for (auto& h : was) {
            Area2D* a = h.get();
            if (a && std::find(targets.begin(), targets.end(), h) == targets.end()) a->mouse_exited.emit();
        }
        for (auto& h : targets) {
            Area2D* a = h.get();
            if (a && std::find(was.begin(), was.end(), h) == was.end()) a->mouse_entered.emit();
        }
    }
    for (size_t i = 0; i < targets.size(); ++i) {
        Area2D* a = targets[i].get();
        // An earlier handler may have destroyed this area or taken it out of the tree.
        if (a && a->in_world()) a->_input_event(event, shapes[i]);
    }
}

}  // namespace eng
