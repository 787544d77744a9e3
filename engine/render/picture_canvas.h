#pragma once
// Draws with the painter's shapes into a picture of its own on any thread (a software
// renderer over a plain surface; one thread uses a canvas at a time), for pictures made on
// loader threads and turned into textures on the main thread. It draws `supersample` times
// larger and shrinks the result smoothly, so edges come out soft. Text is not available here.

#include <memory>
#include <string>

#include "engine/render/image.h"

namespace eng {

class Painter;
class Renderer;
class Fonts;

class PictureCanvas {
public:
    PictureCanvas(int width, int height, int supersample = 2);
    ~PictureCanvas();
    PictureCanvas(const PictureCanvas&) = delete;
    PictureCanvas& operator=(const PictureCanvas&) = delete;

    bool ok() const { return painter_ != nullptr; }
    const std::string& error() const { return error_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Clears the canvas to transparent; the painter's local units are output pixels.
    Painter& begin();
    // The picture drawn since begin, with straight alpha; empty when the canvas is not ok.
    Image finish();

private:
    int width_, height_, supersample_;
    std::string error_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Fonts> fonts_;
    std::unique_ptr<Painter> painter_;
};

}  // namespace eng
