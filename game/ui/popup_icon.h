#pragma once
// The picture at the top of a popup: a texture, or an emoji drawn at a given height.

#include <string>

#include <memory>

#include "engine/render/image.h"
#include "engine/render/renderer.h"

struct PopupIcon {
    eng::TexturePtr texture;
    std::shared_ptr<const eng::Image> image;  // a picture not yet on the GPU
    std::string emoji;
    int emoji_height = 128;

    PopupIcon() = default;
    explicit PopupIcon(eng::TexturePtr t) : texture(std::move(t)) {}
    explicit PopupIcon(std::string e, int height = 128) : emoji(std::move(e)), emoji_height(height) {}

    explicit PopupIcon(std::shared_ptr<const eng::Image> i) : image(std::move(i)) {}

    bool empty() const { return !texture && !image && emoji.empty(); }
    int height() const {
        if (texture) return texture->height();
        if (image) return image->height();
        return emoji.empty() ? 0 : emoji_height;
    }
};
