#pragma once
// The picture at the top of a popup: a texture, an emoji drawn at a given height, a picture
// the game draws itself in the box it is given (a character's portrait: the dialogue notice
// draws it), or a catalogue record's own drawn picture.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

class Item_Resource;

struct PopupIcon {
    // The side of the square a record's picture is fitted into.
    static constexpr int ITEM_SIZE = 150;

    eng::TexturePtr texture;
    std::shared_ptr<const eng::Image> image;  // a picture not yet on the GPU
    std::string emoji;
    int emoji_height = 128;
    std::function<void(eng::Painter&, const eng::Rect2&)> paint;  // in the box's local units
    std::shared_ptr<Item_Resource> item;

    PopupIcon() = default;
    explicit PopupIcon(eng::TexturePtr t) : texture(std::move(t)) {}
    explicit PopupIcon(std::string e, int height = 128) : emoji(std::move(e)), emoji_height(height) {}

    explicit PopupIcon(std::shared_ptr<const eng::Image> i) : image(std::move(i)) {}
    explicit PopupIcon(std::shared_ptr<Item_Resource> record) : item(std::move(record)) {}
    static PopupIcon painted(std::function<void(eng::Painter&, const eng::Rect2&)> f, int height = 110) {
        PopupIcon icon;
        icon.paint = std::move(f);
        icon.emoji_height = height;
        return icon;
    }

    bool empty() const { return !texture && !image && emoji.empty() && !paint && !item; }
    int height() const {
        if (item) return ITEM_SIZE;
        if (texture) return texture->height();
        if (image) return image->height();
        return emoji.empty() && !paint ? 0 : emoji_height;
    }
};
