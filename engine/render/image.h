#pragma once
// CPU-side RGBA picture. Safe to make and fill on any thread (loaders, photo encoding);
// only turning it into a Texture needs the main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace eng {

class Image {
public:
    Image() = default;
    Image(int width, int height, Color fill = Color::transparent());

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Pixels as 0xAABBGGRR words in memory order R, G, B, A (SDL_PIXELFORMAT_ABGR8888).
    std::uint32_t* data() { return pixels_.data(); }
    const std::uint32_t* data() const { return pixels_.data(); }
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);

    // Sets every alpha to 255 (a picture known to be opaque, less its blender's rounding).
    void make_opaque();

    // A grey copy (by luminance) with every alpha multiplied by `alpha`.
    Image greyscale(float alpha = 1.0f) const;

    static Image load_png(const std::string& path, std::string* error = nullptr);
    static Image load_png_bytes(const std::vector<std::uint8_t>& bytes, std::string* error = nullptr);
    bool save_png(const std::string& path, std::string* error = nullptr) const;
    std::vector<std::uint8_t> encode_png() const;

    bool operator==(const Image& o) const {
        return width_ == o.width_ && height_ == o.height_ && pixels_ == o.pixels_;
    }

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

}  // namespace eng
