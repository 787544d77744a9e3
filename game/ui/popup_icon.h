#pragma once
// The picture at the top of a popup: a texture, or an emoji drawn at a given height.

#include <string>

#include "engine/render/renderer.h"

struct PopupIcon {
    eng::TexturePtr texture;
    std::string emoji;
    int emoji_height = 128;

    PopupIcon() = default;
    explicit PopupIcon(eng::TexturePtr t) : texture(std::move(t)) {}
    explicit PopupIcon(std::string e, int height = 128) : emoji(std::move(e)), emoji_height(height) {}

    bool empty() const { return !texture && emoji.empty(); }
    int height() const { return texture ? texture->height() : (emoji.empty() ? 0 : emoji_height); }
};
