#pragma once
// The window and SDL_Renderer behind every frame, and the textures made for it.
// Main thread only. Headless runs use SDL's offscreen video with the software renderer.

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/image.h"

namespace eng {

class Renderer;
class Painter;
class LightBuffer;

// A picture on the renderer. Shared by everything that draws it; freed with the last holder.
// Painter caches key on id() and watch the texture through weak_from_this().
class Texture : public std::enable_shared_from_this<Texture> {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {float(width_), float(height_)}; }
    SDL_Texture* sdl() const { return texture_; }
    std::uint64_t id() const { return id_; }
    // The pixels it was made from, kept for tinted, outlined and brightened copies.
    const Image& image() const { return image_; }
    // False once its renderer is gone (SDL freed the texture with it).
    bool alive() const { return texture_ && renderer_alive_ && *renderer_alive_; }
    // Made by create_opaque_texture: every pixel is opaque, so the software renderer copies
    // it without blending, several times faster for a large picture such as the ground.
    bool opaque() const { return opaque_; }
    // Sets SDL's colour / alpha mod and blend mode for the next draw, unless already set.
    void apply_state(std::uint32_t rgba, SDL_BlendMode mode) const;

private:
    friend class Renderer;
    friend class Painter;
    friend class LightBuffer;
    Texture(SDL_Texture* t, Image img, std::shared_ptr<bool> renderer_alive);
    SDL_Texture* texture_ = nullptr;
    Image image_;
    int width_ = 0, height_ = 0;
    std::uint64_t id_ = 0;
    // SDL frees every texture with its renderer; only destroy ours while it still lives.
    std::shared_ptr<bool> renderer_alive_;
    // Last modulate / blend sent to SDL for this texture, so unchanged state is not resent.
    mutable std::uint32_t applied_mod_ = 0xffffffffu;
    mutable SDL_BlendMode applied_blend_ = SDL_BLENDMODE_BLEND;
    bool opaque_ = false;
};
using TexturePtr = std::shared_ptr<Texture>;

struct RendererOptions {
    std::string title = "Pome Lune";
    int width = 1280;
    int height = 720;
    bool headless = false;   // offscreen video, software renderer, no window shown
    bool resizable = true;
    bool vsync = false;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the window and renderer. On the desktop: OpenGL ES 2, then SDL's default,
    // then software, logging which one it got. Headless: offscreen + software with
    // SDL_FRAMEBUFFER_ACCELERATION=0. Returns false with a message in *error.
    bool init(const RendererOptions& options, std::string* error);
    // A software renderer over a picture of its own (no window, no video subsystem), for
    // drawing pictures on a worker thread; one thread uses it at a time. Its frames keep
    // their alpha.
    bool init_picture(int width, int height, std::string* error);
    void shutdown();

    SDL_Window* window() const { return window_; }
    SDL_Renderer* sdl() const { return renderer_; }
    const std::string& driver_name() const { return driver_; }
    bool is_software() const { return software_; }
    bool is_headless() const { return headless_; }
    // Presents wait for the display's refresh, whose rate (frames a second, 60 when the
    // display does not say) this gives.
    bool vsync() const { return vsync_; }
    double refresh_rate() const;
    Vec2 output_size() const;  // pixels

    // Starts a frame; `clear` false leaves the window's pixels as they are (a frame drawn
    // only where it changed).
    void begin_frame(Color clear, bool clear_window = true);
    void present();
    // Frames begun so far (caches spread their work over frames by it).
    std::uint64_t frame_index() const { return frame_index_; }

    TexturePtr create_texture(const Image& image);
    TexturePtr create_texture(Image&& image);
    // keep_pixels=false drops the Image after upload (for copies never tinted again).
    TexturePtr create_texture(const Image& image, bool keep_pixels);
    // For a picture whose every pixel is opaque (alpha is ignored). The software renderer
    // makes it in the window's own format, without alpha, so a copy of it is a row copy
    // rather than a conversion of each pixel.
    TexturePtr create_opaque_texture(Image&& image);
    TexturePtr create_opaque_texture(const Image& image, bool keep_pixels);
    // A texture that can be drawn into (a render target); no pixels kept. `window_format`: in
    // the format opaque pictures take (the software window's own), so what is drawn into it
    // blends as on the window.
    TexturePtr create_target(int width, int height, bool window_format = false);
    // Whether SDL can draw into textures here.
    bool supports_targets() const;
    // Draws go to `target` from now on; nullptr returns to the window.
    bool set_target(const Texture* target);
    // The software renderer's window pixels, for direct work on the frame (everything queued
    // is drawn first). Null on GPU renderers, while a render target is set, or for pixels
    // other than 32-bit. Hand it back with end_framebuffer_access.
    SDL_Surface* begin_framebuffer_access();
    void end_framebuffer_access(SDL_Surface* surface);
    // The frame drawn so far, read back (for screenshots and photos): from `frame_texture`
    // when one is set and draws go to the window.
    Image read_pixels() const;
    // Where the frame is kept when the window's own pixels are not (kept frames on a GPU
    // renderer: after a present the window's are undefined). Null: the window.
    void set_frame_texture(const Texture* t) { frame_texture_ = t; }
    const Texture* frame_texture() const { return frame_texture_; }
    bool save_screenshot(const std::string& path, std::string* error = nullptr) const;

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* picture_ = nullptr;
    std::string driver_;
    bool software_ = false;
    bool headless_ = false;
    bool vsync_ = false;
    bool video_inited_ = false;
    std::uint32_t texture_format_ = SDL_PIXELFORMAT_ABGR8888;
    // Opaque pictures' format: the software window's own when it has no alpha.
    std::uint32_t opaque_format_ = SDL_PIXELFORMAT_ABGR8888;
    std::uint64_t frame_index_ = 0;
    const Texture* frame_texture_ = nullptr;
    std::shared_ptr<bool> alive_;

    SDL_Texture* upload(const Image& pixels, std::uint32_t format);
    TexturePtr make_texture(SDL_Texture* t, Image image, bool opaque);
};

}  // namespace eng
