/*
 * Plays a sheet by keeping a clock and asking the current frames which picture belongs to that
 * time. set_sheets() and play() choose the sheet and refresh the cached pointers, _process() moves
 * the clock, and _draw() makes the picture's texture on first use. Drawing goes from back to
 * front: object, bun, accessory, then the object's lower part again. Everything is placed around
 * the node's origin, which is the bun's ground point.
 */
#include "game/buns/bun_sprite.h"

#include <cmath>

#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/rabbit_painter.h"

namespace {
// The frame's ground point (the bun's feet), as a fraction of the frame from its top-left.
constexpr float GROUND_X = 0.5f, GROUND_Y = 0.95f;
}  // namespace

BunSprite::BunSprite() : eng::Node2D("Sprite") { set_process(true); }

// The cached pointers aim into the two maps replaced here, so find_current() must run before
// anything reads them again. If the new sheets still have the current id, it plays on from the
// same time.
void BunSprite::set_sheets(std::map<std::string, PoseFrames> sheets) {
    sheets_ = std::move(sheets);
    textures_.clear();
    if (!sheets_.count(current_)) current_.clear();
    find_current();
}

bool BunSprite::play(const std::string& sheet_id) {
    if (!sheets_.count(sheet_id)) return false;
    current_ = sheet_id;
    time_ = 0;
    find_current();
    return true;
}

void BunSprite::find_current() {
    auto it = sheets_.find(current_);
    current_frames_ = it == sheets_.end() ? nullptr : &it->second;
    // Looked up again by the next draw; a map's elements stay in place when others are added, so
    // the pointer then holds until the sheets change.
    current_textures_ = nullptr;
}

int BunSprite::frame() const {
    const PoseFrames* f = current_frames();
    return f ? f->frame_at(time_) : 0;
}

void BunSprite::_process(double dt) {
    // A pause stops only the clock; the callback below still runs.
    if (!paused_) time_ += dt;
    if (advanced) advanced();
}

eng::Rect2 BunSprite::frame_rect() const {
    // For a world size of 64 this spans x from -32 to 32 and y from -60.8 to 3.2, so the feet land
    // on the origin.
    return eng::Rect2(-world_size * GROUND_X, -world_size * GROUND_Y, world_size, world_size);
}

eng::Transform2D BunSprite::head_transform() const {
    const PoseFrames* f = current_frames();
    if (!f || f->frames.empty() || f->size <= 0) return eng::Transform2D::translation({0, -world_size * 0.6f});
    const int i = std::min<int>(frame(), int(f->frames.size()) - 1);
    const float k = world_size / float(f->size);
    // Read from right to left: head units to frame pixels, pixels to world units (64 / 96 = 2/3
    // for a 96-pixel frame), then a shift to the frame's corner.
    return eng::Transform2D::translation(frame_rect().position) * eng::Transform2D::make({}, 0, {k, k}) *
           f->frames[std::size_t(i)].head;
}

std::size_t BunSprite::texture_count() const {
    std::size_t n = 0;
    for (auto& [id, list] : textures_)
        for (auto& t : list) n += t ? 1 : 0;
    return n;
}

void BunSprite::_draw(eng::Painter& p) {
    const eng::Transform2D base = p.transform();
    if (object && draw_object_behind) CatalogArt::draw_item(p, *object, object_rect, object_flip);
    const PoseFrames* f = current_frames();
    if (f && !f->frames.empty()) {
        const int i = std::min<int>(frame(), int(f->frames.size()) - 1);
        if (!current_textures_) current_textures_ = &textures_[current_];
        auto& list = *current_textures_;
        if (list.size() != f->frames.size()) list.assign(f->frames.size(), nullptr);
        if (!list[std::size_t(i)] && !f->frames[std::size_t(i)].image.empty())
            list[std::size_t(i)] = p.renderer().create_texture(f->frames[std::size_t(i)].image);
        if (const eng::TexturePtr& tex = list[std::size_t(i)]) {
            eng::Rect2 dest = frame_rect();
            // The share of the picture kept, from the top. With sink 0 it is 0.95, ending at the
            // ground line; with sink 0.25 it is 0.7, so a 64-unit bun is drawn 44.8 high and ends
            // at y -16. Source and target shrink alike, so nothing is squashed.
            const float keep = std::clamp(GROUND_Y - sink, 0.05f, 1.0f);
            eng::Rect2 src(0, 0, float(tex->width()), float(tex->height()) * keep);
            dest.size.y *= keep;
            if (outlined) p.texture_outline(*tex, dest, eng::Color::white(), 3);
            p.texture_rect(*tex, dest, &src);
            if (sink > 0) {
                // Ripples where the bun meets the water.
                p.ellipse({0, dest.end().y}, {world_size * 0.34f, world_size * 0.06f}, eng::Color(1, 1, 1, 0.45f));
            }
        }
        if (art && sink < 0.5f) {
            p.set_transform(base * head_transform());
            RabbitPainter::draw_accessory(p, *art);
            // Without this the object's lower part below would be drawn in head units.
            p.set_transform(base);
        }
    }
    if (object && front_cut > 0) {
        // The object's lower part again, over the bun: clip to it on the screen.
        const eng::Rect2 r = object_rect;
        const float top = r.end().y - r.size.y * front_cut;
        eng::Vec2 a = base.xform({r.position.x, top}), b = base.xform(r.end());
        // A mirrored transform swaps the corners, so the smaller coordinates and absolute sizes
        // keep the clip's width and height from going negative.
        eng::Rect2 clip(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
        p.set_clip(clip);
        CatalogArt::draw_item(p, *object, object_rect, object_flip);
        p.clear_clip();
    }
}

void BunPoof::_draw(eng::Painter& p) {
    if (scale().x <= 0.001f) return;
    const eng::Color puff = eng::Color(0.98f, 0.97f, 0.95f, 0.95f), shade = eng::Color(0.86f, 0.86f, 0.9f, 0.9f);
    const eng::Vec2 bumps[] = {{-0.55f, 0.15f}, {0.55f, 0.15f}, {-0.25f, -0.3f}, {0.3f, -0.25f}, {0, 0.2f}};
    // All shades go first, a little larger and lower, so that no shade covers a neighbouring puff.
    for (eng::Vec2 b : bumps) p.circle(b * radius + eng::Vec2{0, radius * 0.12f}, radius * 0.5f, shade);
    for (eng::Vec2 b : bumps) p.circle(b * radius, radius * 0.48f, puff);
}
