#pragma once
// The picture of a pickup: one look of the collectables' table standing on the pickup's feet,
// with the white rim of the placed-object outline while it is pointed at, and the soft shine
// of a gold carrot.

#include "engine/scene/canvas_item.h"
#include "game/catalog/item_art.h"

class Prop;

class CollectableSprite : public eng::Node2D {
public:
    CollectableSprite(Prop* owner, float size) : eng::Node2D("Sprite"), owner_(owner), size_(size) {}

    void set_art(const ItemArt* art) { art_ = art; }
    const ItemArt* art() const { return art_; }
    void set_shine(bool on) { shine_ = on; }
    bool shine() const { return shine_; }
    void _draw(eng::Painter& p) override;

private:
    Prop* owner_;
    float size_;
    const ItemArt* art_ = nullptr;
    bool shine_ = false;
};
