#pragma once
// The island benchmark scene in engine nodes: 150 overlapping static sprites and 30 buns
// that bob and squash in their own process step, all in one y-sorted node, a warm tint over
// their layer, and ten labels drawn after them. Header-only so the engine tests can draw
// the same scene the benchmark times.

#include <array>
#include <cmath>
#include <string>

#include "engine/scene/canvas_item.h"
#include "engine/scene/scene_tree.h"
#include "engine/scene/sprite2d.h"
#include "engine/ui/controls.h"

#include "bench/island_textures.h"

namespace bench {

constexpr int SCENE_WIDTH = 1280, SCENE_HEIGHT = 720;
constexpr eng::Color CLEAR_COLOR = eng::Color::rgb8(107, 181, 219);
constexpr eng::Color SCENE_TINT{1.0f, 0.92f, 0.84f};
constexpr int GRID_COLUMNS = 15, GRID_ROWS = 10;
constexpr int BUN_COLUMNS = 6, BUN_ROWS = 5;
constexpr float BOB_PX = 8, BOB_HZ = 0.75f, BOB_PHASE_STEP = 0.9f, SQUASH = 0.06f;
constexpr int LABEL_COUNT = 10;
constexpr int LABEL_FONT_PX = 12;

inline const char* island_label_text(int i) {
    static const char* texts[LABEL_COUNT] = {
        "Bun Island - day 12", "Coins: 48210",          "Buns awake: 30 / 30", "Flowers bloomed: 37",
        "Weather: sunny, 21 C", "Next harvest in 03:12", "Bakery level 4",      "Rocks cleared: 112",
        "Visitors today: 9",   "Tea brewing..."};
    return texts[i];
}

inline eng::Vec2 static_center(int column, int row) { return {64.0f + 82.0f * column, 72.0f + 64.0f * row}; }
inline eng::Vec2 bun_base(int column, int row) { return {105.0f + 205.0f * column, 104.0f + 128.0f * row}; }

// A bun breathing on the spot: its centre bobs and it squashes about it, `phase` ahead of
// the first bun. Time counts the frame steps since the first frame.
class Bun : public eng::Sprite2D {
public:
    Bun(std::string name, eng::TexturePtr texture, eng::Vec2 base, float phase)
        : eng::Sprite2D(std::move(name), std::move(texture)), base_(base), phase_(phase) {
        set_position(base);
        set_process(true);
    }
    double seconds() const { return seconds_; }

protected:
    void _process(double dt) override {
        seconds_ += dt;
        const float s = std::sin(float(seconds_ * 2.0 * eng::PI * BOB_HZ) + phase_);
        set_position({base_.x, base_.y + BOB_PX * s});
        set_scale({1 + SQUASH * s, 1 - SQUASH * s});
    }

private:
    eng::Vec2 base_;
    float phase_;
    double seconds_ = 0;
};

// Adds the scene to the tree's root: a tinted layer holding the y-sorted objects and the
// labels. Labels need the UI fonts set (eng::set_ui_fonts) to get their size.
inline eng::CanvasLayer* build_island_scene(eng::SceneTree& tree,
                                             const std::array<eng::TexturePtr, TEX_COUNT>& textures) {
    tree.set_clear_color(CLEAR_COLOR);
    auto* layer = tree.root()->add<eng::CanvasLayer>("Island", 0);
    layer->set_tint(SCENE_TINT);
    auto* objects = layer->add<eng::Node2D>("Objects");
    objects->set_y_sort_enabled(true);
    for (int r = 0; r < GRID_ROWS; ++r) {
        for (int c = 0; c < GRID_COLUMNS; ++c) {
            const int kind = (GRID_COLUMNS * r + c) % 4;
            auto* s = objects->add<eng::Sprite2D>(std::string(island_texture_name(kind)) + "_" + std::to_string(r) +
                                                      "_" + std::to_string(c),
                                                  textures[size_t(kind)]);
            s->set_position(static_center(c, r));
        }
    }
    for (int r = 0; r < BUN_ROWS; ++r) {
        for (int c = 0; c < BUN_COLUMNS; ++c) {
            const int i = BUN_COLUMNS * r + c;
            objects->add<Bun>("bun_" + std::to_string(i), textures[TEX_BUN], bun_base(c, r), BOB_PHASE_STEP * float(i));
        }
    }
    eng::TextStyle style;
    style.size = LABEL_FONT_PX;
    for (int i = 0; i < LABEL_COUNT; ++i) {
        auto* label = layer->add<eng::Label>("label_" + std::to_string(i), island_label_text(i), style);
        label->set_align(eng::HAlign::LEFT, eng::VAlign::TOP);
        label->set_position({24.0f + 250.0f * float(i % 5), i < 5 ? 4.0f : 698.0f});
        label->set_size({0, 0});  // grows to the text
    }
    return layer;
}

}  // namespace bench
