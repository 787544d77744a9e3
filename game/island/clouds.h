#pragma once
// The island's cloud layer ("Clouds"), whose children are cloud emitters. Each island refresh
// shows it by day only, at a random size and side: mirrored or not, and half the time turned
// upside down and moved 2000 units up, its clouds' pictures turned back upright.

#include "engine/platform/rng.h"
#include "engine/scene/canvas_item.h"

class CloudEmitter;

class Clouds : public eng::Node2D {
public:
    static constexpr float TURNED_RISE = 2000;

    Clouds();

    CloudEmitter* add_emitter(eng::Vec2 position);
    // The island's refresh: `daytime` is the clock's in_daytime.
    void refresh(bool daytime, eng::Rng& rng);
    // Where the scene put the layer: taken at the first refresh, unless set here before.
    eng::Vec2 home_position() const { return home_; }
    void set_home_position(eng::Vec2 p) {
        home_ = p;
        home_set_ = true;
    }

private:
    eng::Vec2 home_;
    bool home_set_ = false;
};
