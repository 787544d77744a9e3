/*
 * Shows either a catalogue record or a texture, whichever was set last, inside a box worked out by
 * update_icon_size(). Drawing goes through a kept picture of the plain contents, and the grey and
 * outlined looks are made from that. Whatever changes the contents or the box must therefore
 * invalidate picture_.
 */
#include "game/ui/item_texture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"

using namespace eng;

ItemTexture::ItemTexture(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::IGNORE);
    resized.connect([this]() { picture_.invalidate(); }, this);
}

ItemTexture* ItemTexture::add_centred(Control* parent, int size) {
    auto* holder = parent->add<CenterContainer>("Icon");
    holder->set_mouse_filter(MouseFilter::IGNORE);
    auto* icon = holder->add<ItemTexture>("ItemTexture");
    icon->icon_size = size;
    icon->force_use_icon_size = true;
    return icon;
}

void ItemTexture::set_item(std::shared_ptr<Item_Resource> item) {
    item_ = std::move(item);
    // The two sources exclude each other. picture_size() and draw_plain() look at the texture
    // first, so one left behind would hide the new record.
    texture_.reset();
    picture_.invalidate();
}

void ItemTexture::set_texture(TexturePtr texture) {
    texture_ = std::move(texture);
    item_.reset();
    picture_.invalidate();
}

Vec2 ItemTexture::picture_size() const {
    if (texture_) return texture_->size();
    if (item_) return {float(icon_size), float(icon_size)};
    return {};
}

void ItemTexture::update_icon_size() {
    Vec2 ts = picture_size();
    float side = float(icon_size);
    // The pivot's halves are whole numbers, the remainder dropped.
    Vec2 half{float(icon_size / 2), float(icon_size / 2)};
    // With a side of 100, a 200 by 50 texture gets k = min(0.5, 2) = 0.5 and is drawn 100 by 25 at
    // (0, 37.5). A drawn record is exactly one side large, so it never comes this way.
    if (ts.x > side || ts.y > side) {
        float k = std::min(side / ts.x, side / ts.y);
        Vec2 s = ts * k;
        box_size_ = {side, side};
        picture_rect_ = Rect2((box_size_ - s) * 0.5f, s);
        set_pivot_offset(half);
    } else if (force_use_icon_size) {
        box_size_ = {side, side};
        // Rounded down to whole pixels, so an unscaled picture stays sharp: one 41 wide in a
        // square of 100 starts at 29, not 29.5.
        picture_rect_ = Rect2(((box_size_ - ts) * 0.5f).floor(), ts);
        set_pivot_offset(half);
    } else {
        box_size_ = ts;
        picture_rect_ = Rect2({0, 0}, ts);
        set_pivot_offset((ts * 0.5f).floor());
    }
    picture_.invalidate();
    update_minimum_size();
}

void ItemTexture::draw_plain(Painter& p) {
    if (texture_)
        p.texture_rect(*texture_, picture_rect_);
    else if (item_)
        CatalogArt::draw_item(p, *item_, picture_rect_);
}

void ItemTexture::_draw(Painter& p) {
    if (!has_picture() || size().x <= 0 || size().y <= 0) return;
    // While the kept picture is being rendered only the bare contents are drawn, so outline and
    // grey never become part of it.
    if (picture_.rendering()) {
        draw_plain(p);
        return;
    }
    const TexturePtr& pic = picture_.get(p, *this, shown_picture_scale(*this));
    if (!pic) {
        draw_plain(p);
        return;
    }
    Rect2 whole({0, 0}, size());
    if (outline_width_ > 0) {
        // The tinted outline is two wider and goes first, leaving a soft rim around the white one.
        p.texture_outline(*pic, whole, Color(0.45f, 0.28f, 0.15f, 0.3f), outline_width_ + 2);
        p.texture_outline(*pic, whole, Color::white(), outline_width_);
    }
    const Texture* shown = pic.get();
    if (greyed_) {
        // The grey copy is kept between draws and remade only when the kept picture has a new id.
        // If it cannot be made, the coloured picture is shown.
        if (!grey_ || grey_source_ != pic->id()) {
            grey_ = p.renderer().create_texture(pic->image().greyscale(0.75f));
            grey_source_ = pic->id();
        }
        if (grey_) shown = grey_.get();
    }
    p.texture_rect(*shown, whole);
}
