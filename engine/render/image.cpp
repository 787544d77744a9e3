/*
 * Moves pictures between PNG data and an in-memory array of 32-bit pixels, and edits those pixels.
 * Both loaders have SDL_image decode into a surface, then from_surface converts it to the one
 * pixel layout used here and copies it out. Saving and encoding go the other way without a copy,
 * through a surface laid over the image's own pixels. A failed load gives an empty image and a
 * failed encode an empty vector; a message is written only where the caller passed a string for
 * it.
 */
#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <mutex>

namespace eng {
namespace {

// Red goes in the lowest byte and alpha in the highest, which is SDL_PIXELFORMAT_ABGR8888 as a
// 32-bit value: channel bytes 255, 0, 0, 255 give 0xff0000ff. The surface calls, get_pixel and
// make_opaque rely on this order, so change them together.
std::uint32_t pack(Color c) {
    return std::uint32_t(Color::to8(c.r)) | (std::uint32_t(Color::to8(c.g)) << 8) |
           (std::uint32_t(Color::to8(c.b)) << 16) | (std::uint32_t(Color::to8(c.a)) << 24);
}

// SDL_image initialises its PNG codec lazily; doing it once up front keeps loader threads
// from racing on that.
void ensure_img_init() {
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG); });
}

void set_error(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Takes ownership of `loaded` and frees it even when the conversion fails.
Image from_surface(SDL_Surface* loaded, std::string* error) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) {
        set_error(error, std::string("cannot convert picture: ") + SDL_GetError());
        return {};
    }
    Image img(s->w, s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    // Copied row by row because the surface's pitch may be wider than its w * 4 bytes of pixels,
    // while the image's rows have no gap.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(img.data() + std::size_t(y) * s->w,
                    static_cast<const std::uint8_t*>(s->pixels) + std::size_t(y) * s->pitch,
                    std::size_t(s->w) * 4);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return img;
}

// SDL_RWops that appends to a byte vector, so encoding needs no guess of the PNG size.
struct VectorSink {
    std::vector<std::uint8_t>* out;
    Sint64 pos;
};

Sint64 sink_size(SDL_RWops* rw) {
    return Sint64(static_cast<VectorSink*>(rw->hidden.unknown.data1)->out->size());
}

// A position past the end is accepted; the next write grows the vector to reach it. With 100 bytes
// held, RW_SEEK_END and -4 give 96.
Sint64 sink_seek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorSink*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s->pos : Sint64(s->out->size());
    Sint64 p = base + offset;
    if (p < 0) return SDL_SetError("seek before start");
    s->pos = p;
    return p;
}

size_t sink_read(SDL_RWops*, void*, size_t, size_t) { return 0; }

// Overwrites from pos and grows the vector only as needed: with 10 bytes held and pos 6, writing 8
// resizes to 14. SDL expects the count of objects back, not bytes.
size_t sink_write(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* s = static_cast<VectorSink*>(rw->hidden.unknown.data1);
    size_t n = size * num;
    if (n == 0) return 0;
    if (std::size_t(s->pos) + n > s->out->size()) s->out->resize(std::size_t(s->pos) + n);
    std::memcpy(s->out->data() + s->pos, ptr, n);
    s->pos += Sint64(n);
    return num;
}

int sink_close(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// A surface view over the image's pixels (no copy); valid while the image lives.
SDL_Surface* surface_view(const Image& img) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(img.data()), img.width(),
                                              img.height(), 32, img.width() * 4,
                                              SDL_PIXELFORMAT_ABGR8888);
}

}  // namespace

// Negative sizes become 0, giving an image with no pixels.
Image::Image(int width, int height, Color fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(std::size_t(width_) * std::size_t(height_), pack(fill)) {}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::transparent();
    std::uint32_t p = pixels_[std::size_t(y) * width_ + x];
    return Color::rgb8(int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24));
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * width_ + x] = pack(c);
}

Image Image::load_png(const std::string& path, std::string* error) {
    ensure_img_init();
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        set_error(error, "cannot open " + path + ": " + SDL_GetError());
        return {};
    }
    // The 1 makes SDL_image close `rw`, on failure too, so it must not be closed here.
    SDL_Surface* s = IMG_Load_RW(rw, 1);
    if (!s) {
        set_error(error, "cannot read picture " + path + ": " + IMG_GetError());
        return {};
    }
    return from_surface(s, error);
}

Image Image::load_png_bytes(const std::vector<std::uint8_t>& bytes, std::string* error) {
    ensure_img_init();
    if (bytes.empty()) {
        set_error(error, "no picture data");
        return {};
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
    if (!s) {
        set_error(error, std::string("cannot read picture data: ") + IMG_GetError());
        return {};
    }
    return from_surface(s, error);
}

bool Image::save_png(const std::string& path, std::string* error) const {
    if (empty()) {
        set_error(error, "cannot save an empty picture");
        return false;
    }
    ensure_img_init();
    SDL_Surface* s = surface_view(*this);
    if (!s) {
        set_error(error, std::string("cannot save picture: ") + SDL_GetError());
        return false;
    }
    int rc = IMG_SavePNG(s, path.c_str());
    // Frees only the surface; the pixels still belong to the image.
    SDL_FreeSurface(s);
    if (rc != 0) {
        set_error(error, "cannot save " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

std::vector<std::uint8_t> Image::encode_png() const {
    std::vector<std::uint8_t> out;
    if (empty()) return out;
    ensure_img_init();
    SDL_Surface* s = surface_view(*this);
    if (!s) return out;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(s);
        return out;
    }
    // Lives on the stack, which suffices because IMG_SavePNG_RW closes `rw` before returning.
    VectorSink sink{&out, 0};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = sink_size;
    rw->seek = sink_seek;
    rw->read = sink_read;
    rw->write = sink_write;
    rw->close = sink_close;
    int rc = IMG_SavePNG_RW(s, rw, 1);
    SDL_FreeSurface(s);
    // A failed encode may have left some bytes behind.
    if (rc != 0) out.clear();
    return out;
}

void Image::make_opaque() {
    for (std::uint32_t& p : pixels_) p |= 0xff000000u;
}

Image Image::greyscale(float alpha) const {
    Image out = *this;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Color c = get_pixel(x, y);
            // The weights add up to 1, so a grey pixel keeps its brightness.
            float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            out.set_pixel(x, y, Color(l, l, l, c.a * alpha));
        }
    }
    return out;
}

}  // namespace eng
