/*
 * Opens an SDL renderer on a window or on a plain surface in memory, and makes textures, render
 * targets and pixel read-backs for it. Both init calls start with shutdown, settle the pixel
 * formats and create a shared alive flag that the textures carry, so a texture may outlive its
 * renderer. Images come in as ABGR8888, and upload converts them to the format chosen at init. A
 * frame starts with begin_frame and ends with present, while read_pixels brings the drawn pixels
 * back as an Image.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/log.h"

namespace eng {
namespace {
// Shared by all renderers in the process and atomic, since picture renderers may create textures
// on loader threads. Ids start at 1.
std::atomic<std::uint64_t> g_next_texture_id{1};

// GL drivers (Mesa's software GL above all) allocate and free megabytes of command memory
// every frame (about 10 MB for the island benchmark scene). glibc hands freed heap back once
// its top is a few hundred KB free, so each frame faulted those pages in again: frames were
// 2-3x slower. Free heap up to this much stays; peak memory is unchanged.
constexpr int GL_HEAP_KEEP_BYTES = 32 << 20;

void keep_freed_heap_for_gl() {
#ifdef __GLIBC__
    static bool done = false;
    if (done) return;
    done = true;
    // 32 << 20 is 32 MiB. The setting is process-wide, and giving it explicitly also stops glibc
    // from adjusting its thresholds by itself.
    mallopt(M_TRIM_THRESHOLD, GL_HEAP_KEEP_BYTES);
#endif
}
}

// Takes ownership of t. The size is asked from SDL rather than from img, so it is right even when
// no pixels are kept.
Texture::Texture(SDL_Texture* t, Image img, std::shared_ptr<bool> renderer_alive)
    : texture_(t), image_(std::move(img)), id_(g_next_texture_id++),
      renderer_alive_(std::move(renderer_alive)) {
    if (t) SDL_QueryTexture(t, nullptr, nullptr, &width_, &height_);
}

Texture::~Texture() {
    // SDL_DestroyRenderer frees the renderer's textures itself. Once shutdown has set the shared
    // flag to false, texture_ dangles and must not be destroyed a second time.
    if (texture_ && renderer_alive_ && *renderer_alive_) SDL_DestroyTexture(texture_);
}

// Remembers what was last applied, so repeated draws with the same colour and mode make no SDL
// calls. Setting either directly on the SDL texture would leave that memory stale. Red is the
// lowest byte: 0x80ff0000 means red 0, green 0, blue 255, alpha 128.
void Texture::apply_state(std::uint32_t rgba, SDL_BlendMode mode) const {
    if (applied_mod_ != rgba) {
        SDL_SetTextureColorMod(texture_, Uint8(rgba), Uint8(rgba >> 8), Uint8(rgba >> 16));
        SDL_SetTextureAlphaMod(texture_, Uint8(rgba >> 24));
        applied_mod_ = rgba;
    }
    if (applied_blend_ != mode) {
        SDL_SetTextureBlendMode(texture_, mode);
        applied_blend_ = mode;
    }
}

Renderer::Renderer() = default;

Renderer::~Renderer() { shutdown(); }

// Can be called again on a live renderer, as shutdown releases the old one first. The failure
// paths after video starts also go through shutdown, so nothing stays half open.
bool Renderer::init(const RendererOptions& options, std::string* error) {
    shutdown();
    headless_ = options.headless;

    // SDL reads this hint when video starts, so it is set before SDL_InitSubSystem and skipped
    // when video is already running.
    if (headless_ && !SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Keep the window framebuffer a plain surface; no hidden GL context behind it. Only the
    // software renderer draws into it: shown through GL, it cost the desktop software fallback
    // 4 ms a frame and 100 MB. GL renderers never use it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error)
            *error = std::string("No display available (SDL: ") + SDL_GetError() +
                     "). Run with --headless to play without a window.";
        return false;
    }
    // SDL counts subsystem inits. The flag records that this renderer holds one, so shutdown gives
    // back exactly that one.
    video_inited_ = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    Uint32 flags = 0;
    if (headless_) flags |= SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
        if (error) *error = std::string("Cannot create the window: ") + SDL_GetError();
        shutdown();
        return false;
    }

    Uint32 vsync = options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    if (headless_) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        keep_freed_heap_for_gl();
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
        if (!renderer_) {
            log_warning(std::string("OpenGL ES 2 renderer unavailable: ") + SDL_GetError());
            // Without the reset, the second try would still ask for opengles2. It also drops the
            // accelerated flag, leaving the choice of driver to SDL; the software renderer is the
            // last resort.
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
            renderer_ = SDL_CreateRenderer(window_, -1, vsync);
        }
        if (!renderer_) {
            log_warning(std::string("Default renderer unavailable: ") + SDL_GetError());
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!renderer_) {
        if (error) *error = std::string("Cannot create a renderer: ") + SDL_GetError();
        shutdown();
        return false;
    }

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    driver_ = info.name ? info.name : "unknown";
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || driver_ == "software";
    // Read back from SDL, because the driver may not grant the vsync that was asked for.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // The software blitter has fast paths for ARGB onto the XRGB window surface; GPUs take
    // RGBA as is.
    texture_format_ = SDL_PIXELFORMAT_ARGB8888;
    if (!software_) {
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            if (info.texture_formats[i] == SDL_PIXELFORMAT_ABGR8888) texture_format_ = SDL_PIXELFORMAT_ABGR8888;
    }
    // SDL blits a picture without blending as plain row copies only when it has the window's
    // own format; an ARGB one is converted pixel by pixel (three times the cost).
    opaque_format_ = texture_format_;
    if (software_) {
        const SDL_Surface* surface = SDL_GetWindowSurface(window_);
        const Uint32 f = surface && surface->format ? surface->format->format : Uint32(SDL_PIXELFORMAT_UNKNOWN);
        // upload works with four bytes per pixel, so a window format of another size is not taken:
        // a 16-bit RGB565 window keeps ARGB here, while XRGB8888 is accepted.
        if (SDL_BYTESPERPIXEL(f) == 4 && SDL_ISPIXELFORMAT_PACKED(f) && !SDL_ISPIXELFORMAT_ALPHA(f)) opaque_format_ = f;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A new flag for this SDL renderer: textures left from an earlier init hold the old one, which
    // stays false.
    alive_ = std::make_shared<bool>(true);
    log_info("Renderer: " + driver_);
    return true;
}

// Needs neither the video subsystem nor a window. With window_ null, refresh_rate falls back to 60
// and begin_framebuffer_access returns null. Sizes below 1 are raised to 1.
bool Renderer::init_picture(int width, int height, std::string* error) {
    shutdown();
    picture_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!picture_) {
        if (error) *error = std::string("Cannot create a picture: ") + SDL_GetError();
        return false;
    }
    renderer_ = SDL_CreateSoftwareRenderer(picture_);
    if (!renderer_) {
        if (error) *error = std::string("Cannot draw into a picture: ") + SDL_GetError();
        shutdown();
        return false;
    }
    driver_ = "picture";
    software_ = true;
    headless_ = true;
    texture_format_ = SDL_PIXELFORMAT_ARGB8888;
    // The picture's own format: opaque copies are row copies already.
    opaque_format_ = texture_format_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    alive_ = std::make_shared<bool>(true);
    return true;
}

// The order matters: the flag turns false before SDL frees the textures, and the renderer goes
// before the surface or window it draws into. Pointers are cleared along the way, so a second call
// does nothing harmful.
void Renderer::shutdown() {
    frame_texture_ = nullptr;
    if (alive_) *alive_ = false;
    alive_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (picture_) SDL_FreeSurface(picture_);
    picture_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (video_inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_inited_ = false;
    driver_.clear();
    software_ = false;
    vsync_ = false;
}

double Renderer::refresh_rate() const {
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when the display does not specify one, which also ends in the
    // fallback of 60.
    if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

Vec2 Renderer::output_size() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {float(w), float(h)};
}

// The frame index advances even without a renderer or with clear_window false; in the latter case
// the old pixels and clip stay as they are.
void Renderer::begin_frame(Color clear, bool clear_window) {
    ++frame_index_;
    if (!renderer_ || !clear_window) return;
    // SDL keeps the clip between frames, so one left by the last frame would cut this frame's
    // draws.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, Color::to8(clear.r), Color::to8(clear.g), Color::to8(clear.b),
                           Color::to8(clear.a));
    SDL_RenderClear(renderer_);
}

void Renderer::present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

// The caller owns the returned texture. Null means no renderer, an empty picture or an SDL
// failure.
SDL_Texture* Renderer::upload(const Image& pixels, std::uint32_t format) {
    if (!renderer_ || pixels.empty()) return nullptr;
    // The software renderer's textures are plain surfaces: converted straight into theirs, a
    // picture needs no second buffer of its size (the island's ground is millions of pixels).
    const bool in_place = software_ && format != SDL_PIXELFORMAT_ABGR8888;
    SDL_Texture* t = SDL_CreateTexture(renderer_, format,
                                       in_place ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       pixels.width(), pixels.height());
    if (!t) {
        log_error(std::string("Cannot create a texture: ") + SDL_GetError());
        return nullptr;
    }
    const int pitch = pixels.width() * 4;
    void* dst = nullptr;
    int dst_pitch = 0;
    // SDL chooses the row pitch of the locked pixels, and it may be wider than width * 4, so
    // dst_pitch is passed on. If the lock fails, the code falls through to the converted copy
    // below.
    if (in_place && SDL_LockTexture(t, nullptr, &dst, &dst_pitch) == 0) {
        SDL_ConvertPixels(pixels.width(), pixels.height(), SDL_PIXELFORMAT_ABGR8888, pixels.data(), pitch, format,
                          dst, dst_pitch);
        SDL_UnlockTexture(t);
    } else if (format == SDL_PIXELFORMAT_ABGR8888) {
        SDL_UpdateTexture(t, nullptr, pixels.data(), pitch);
    } else {
        // One 32-bit value per pixel, so source and copy share the same pitch: 1000 x 500 pixels
        // take 2,000,000 bytes.
        std::vector<std::uint32_t> converted(std::size_t(pixels.width()) * pixels.height());
        SDL_ConvertPixels(pixels.width(), pixels.height(), SDL_PIXELFORMAT_ABGR8888, pixels.data(), pitch, format,
                          converted.data(), pitch);
        SDL_UpdateTexture(t, nullptr, converted.data(), pitch);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

// Hands t to a Texture tied to this renderer's alive flag. A failed upload arrives as null and
// leaves as null, so callers test the returned pointer.
TexturePtr Renderer::make_texture(SDL_Texture* t, Image image, bool opaque) {
    if (!t) return nullptr;
    TexturePtr made(new Texture(t, std::move(image), alive_));
    made->opaque_ = opaque;
    return made;
}

TexturePtr Renderer::create_texture(const Image& image) { return create_texture(image, true); }

TexturePtr Renderer::create_texture(Image&& image) {
    SDL_Texture* t = upload(image, texture_format_);
    // The pixels are moved after the upload has read them, and only if it succeeded; on failure
    // the caller's image is untouched.
    return make_texture(t, t ? std::move(image) : Image(), false);
}

TexturePtr Renderer::create_texture(const Image& image, bool keep_pixels) {
    SDL_Texture* t = upload(image, texture_format_);
    // Without keep_pixels the texture holds an empty Image, which spares a second copy of the
    // pixels in memory.
    return make_texture(t, t && keep_pixels ? image : Image(), false);
}

// When opaque_format_ is the window's own format it has no alpha bits, so transparency in the
// picture does not reach the texture. The Image kept beside it is unchanged.
TexturePtr Renderer::create_opaque_texture(Image&& image) {
    SDL_Texture* t = upload(image, opaque_format_);
    return make_texture(t, t ? std::move(image) : Image(), true);
}

TexturePtr Renderer::create_opaque_texture(const Image& image, bool keep_pixels) {
    SDL_Texture* t = upload(image, opaque_format_);
    return make_texture(t, t && keep_pixels ? image : Image(), true);
}

// SDL leaves a new target's pixels undefined, so clear or cover it before showing it. It keeps no
// Image. With window_format it uses opaque_format_, which lets the software renderer copy it to
// the window without converting.
TexturePtr Renderer::create_target(int width, int height, bool window_format) {
    if (!renderer_ || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* t = SDL_CreateTexture(renderer_, window_format ? opaque_format_ : texture_format_,
                                       SDL_TEXTUREACCESS_TARGET, width, height);
    if (!t) {
        log_error(std::string("Cannot create a render target: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return TexturePtr(new Texture(t, Image(), alive_));
}

bool Renderer::supports_targets() const {
    SDL_RendererInfo info{};
    return renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

bool Renderer::set_target(const Texture* target) {
    if (!renderer_) return false;
    // A null target goes back to the window, or to the picture surface after init_picture.
    if (SDL_SetRenderTarget(renderer_, target ? target->sdl() : nullptr) != 0) {
        log_error(std::string("Cannot switch the render target: ") + SDL_GetError());
        return false;
    }
    return true;
}

SDL_Surface* Renderer::begin_framebuffer_access() {
    // With a render target set, SDL's draws go there and not to the window, so direct access is
    // refused.
    if (!renderer_ || !window_ || !software_ || SDL_GetRenderTarget(renderer_)) return nullptr;
    // SDL queues draw calls. Flushing puts the earlier ones on the surface before the caller
    // writes; otherwise they could land on top of those writes later.
    SDL_RenderFlush(renderer_);
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // Callers can rely on 32-bit pixels. A surface that is returned may be locked, so pass it to
    // end_framebuffer_access before drawing through SDL again.
    if (!s || !s->pixels || s->format->BytesPerPixel != 4) return nullptr;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return nullptr;
    return s;
}

void Renderer::end_framebuffer_access(SDL_Surface* surface) {
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

Image Renderer::read_pixels() const {
    if (!renderer_) return {};
    Vec2 size = output_size();
    // The frame texture stands in for the window only if its renderer still lives, no other target
    // is set and its size equals the output's. A stale one, such as after a resize, is passed
    // over.
    const bool from_texture = frame_texture_ && frame_texture_->alive() && !SDL_GetRenderTarget(renderer_) &&
                              frame_texture_->width() == int(size.x) && frame_texture_->height() == int(size.y);
    Image img(int(size.x), int(size.y));
    if (img.empty()) return img;
    if (from_texture) SDL_SetRenderTarget(renderer_, frame_texture_->sdl());
    const bool read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, img.data(), img.width() * 4) == 0;
    if (!read) log_error(std::string("Cannot read the frame back: ") + SDL_GetError());
    // Restored even when the read failed. Null is the right value, since from_texture requires
    // that no target was set before.
    if (from_texture) SDL_SetRenderTarget(renderer_, nullptr);
    if (!read) return {};
    // A picture keeps its real alpha: PictureCanvas::finish divides the colours by it.
    if (picture_) return img;
    // Window surfaces have no alpha; a screenshot is always opaque.
    for (int i = 0, n = img.width() * img.height(); i < n; ++i) img.data()[i] |= 0xff000000u;
    return img;
}

bool Renderer::save_screenshot(const std::string& path, std::string* error) const {
    Image img = read_pixels();
    // Covers both a missing renderer and a failed read, as read_pixels returns an empty image for
    // either.
    if (img.empty()) {
        if (error) *error = "nothing to save: no frame";
        return false;
    }
    return img.save_png(path, error);
}

}  // namespace eng
