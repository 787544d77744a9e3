#pragma once
// The icon box of grid cells and popups: a catalogue record's drawn picture (or a plain
// texture) fitted into an `icon_size` square. It can be drawn in greyscale (unaffordable,
// sold) and with a white outline of a given width (hover); both work on the picture as
// rendered once, so a picture made of emoji and shapes outlines along its own shape.

#include <memory>

#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"

class Item_Resource;

class ItemTexture : public eng::Control {
public:
    explicit ItemTexture(std::string name = "ItemTexture");
    // A popup's picture: an icon box of that size centred in a holder added to `parent`.
    static ItemTexture* add_centred(eng::Control* parent, int icon_size);

    // The side of the icon square.
    int icon_size = 100;
    // Small pictures get the full square too (and stay unscaled in its middle).
    bool force_use_icon_size = false;

    void set_item(std::shared_ptr<Item_Resource> item);
    const std::shared_ptr<Item_Resource>& item() const { return item_; }
    void set_texture(eng::TexturePtr texture);
    const eng::TexturePtr& texture() const { return texture_; }
    bool has_picture() const { return item_ || texture_; }
    // The picture's own size: a texture's pixels, a drawn record's icon square.
    eng::Vec2 picture_size() const;

    // Fits the picture into the box (call after setting it): larger pictures shrink into the
    // square keeping their shape, smaller ones keep their size (in the square's middle with
    // force_use_icon_size, else the box takes their size). The pivot goes to the middle.
    void update_icon_size();
    // Where the picture is drawn, in the box.
    eng::Rect2 picture_rect() const { return picture_rect_; }

    void set_greyed(bool g) { greyed_ = g; }
    bool greyed() const { return greyed_; }
    // 0 turns the outline off.
    void set_outline_width(int w) { outline_width_ = w; }
    int outline_width() const { return outline_width_; }

    void _draw(eng::Painter& p) override;

protected:
    eng::Vec2 _get_minimum_size() const override { return box_size_; }

private:
    void draw_plain(eng::Painter& p);

    std::shared_ptr<Item_Resource> item_;
    eng::TexturePtr texture_;
    eng::Vec2 box_size_;
    eng::Rect2 picture_rect_;
    bool greyed_ = false;
    int outline_width_ = 0;
    eng::PictureCache picture_;
    eng::TexturePtr grey_;
    std::uint64_t grey_source_ = 0;
};
