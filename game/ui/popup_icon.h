#pragma once
// The picture at the top of a popup: a texture, an emoji drawn at a given height, or a
// picture the game draws itself in the box it is given (a character's portrait: the dialogue
// notice draws it).

#include <functional>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

struct PopupIcon {
    eng::TexturePtr texture;
    std::shared_ptr<const eng::Image> image;  // a picture not yet on the GPU
    std::string emoji;
    int emoji_height = 128;
    std::function<void(eng::Painter&, const eng::Rect2&)> paint;  // in the box's local units

    PopupIcon() = default;
    explicit PopupIcon(eng::TexturePtr t) : texture(std::move(t)) {}
    explicit PopupIcon(std::string e, int height = 128) : emoji(std::move(e)), emoji_height(height) {}

    explicit PopupIcon(std::shared_ptr<const eng::Image> i) : image(std::move(i)) {}
    static PopupIcon painted(std::function<void(eng::Painter&, const eng::Rect2&)> f, int height = 110) {
        PopupIcon icon;
        icon.paint = std::move(f);
        icon.emoji_height = height;
        return icon;
    }

    bool empty() const { return !texture && !image && emoji.empty() && !paint; }
    int height() const {
        if (texture) return texture->height();
        if (image) return image->height();
        return emoji.empty() && !paint ? 0 : emoji_height;
    }
};
