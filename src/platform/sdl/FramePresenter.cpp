#include "platform/FramePresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Simd.h"
#include "platform/Letterbox.h"
#include "platform/Window.h"
#include "platform/sdl/Sdl.h"

namespace tessary::platform {

namespace {

// Each 5-bit field goes to 8 bits by copying its top bits into the low ones: 31 gives 248|7 = 255,
// 16 gives 128|4 = 132 and 0 stays 0. The top bit of p is ignored and alpha is set to 0xFF.
std::uint32_t expandOne(std::uint16_t p) {
    const std::uint32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
    return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

// Surfaces whose pixels are 32-bit words 0x??RRGGBB take expanded pixels as they are.
bool takesXrgb(const SDL_Surface* s) {
    // The remaining byte is not checked, so any surface with these masks qualifies.
    return s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 &&
           s->format->Gmask == 0xFF00 && s->format->Bmask == 0xFF;
}

// Each pixel repeated scale times; the common scales get loops the compiler unrolls.
template <int Scale>
void widenRowBy(const std::uint32_t* in, std::uint32_t* out, int width) {
    for (int x = 0; x < width; ++x, out += Scale)
        for (int k = 0; k < Scale; ++k) out[k] = in[x];
}

// Scale 1 never reaches this function, because present expands that case straight into the output;
// the default branch covers scales of 5 and above.
void widenRow(const std::uint32_t* in, std::uint32_t* out, int width, int scale) {
    switch (scale) {
        case 2:
            widenRowBy<2>(in, out, width);
            return;
        case 3:
            widenRowBy<3>(in, out, width);
            return;
        case 4:
            widenRowBy<4>(in, out, width);
            return;
        default:
            for (int x = 0; x < width; ++x, out += scale) std::fill_n(out, scale, in[x]);
    }
}

}  // namespace

// Eight pixels are handled per step, each channel widened in its own 16-bit lane. Blue and green
// are packed into one lane pair and red and 0xFF into another, and the lo/hi interleave yields the
// 32-bit words 0xFFRRGGBB for pixels 0-3 and 4-7. expandOne finishes any tail, so count need not
// be a multiple of 8.
void expandRgb555(const std::uint16_t* source, std::uint32_t* target, int count) {
    int i = 0;
    using namespace simd::ops;
    const simd::I128 five = _mm_set1_epi16(0x1F);
    const simd::I128 alpha = _mm_set1_epi16(static_cast<short>(0xFF00));
    const auto widen = [](simd::I128 c) {
        // This is the same widening as expandOne; the result stays below 256, so it fits the low
        // byte of its lane.
        return _mm_or_si128(_mm_slli_epi16(c, 3), _mm_srli_epi16(c, 2));
    };
    for (; i + 8 <= count; i += 8) {
        const simd::I128 p = _mm_loadu_si128(reinterpret_cast<const simd::I128*>(source + i));
        const simd::I128 b = widen(_mm_and_si128(p, five));
        const simd::I128 g = widen(_mm_and_si128(_mm_srli_epi16(p, 5), five));
        const simd::I128 r = widen(_mm_and_si128(_mm_srli_epi16(p, 10), five));
        const simd::I128 bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        const simd::I128 ra = _mm_or_si128(r, alpha);
        _mm_storeu_si128(reinterpret_cast<simd::I128*>(target + i), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<simd::I128*>(target + i + 4), _mm_unpackhi_epi16(bg, ra));
    }
    for (; i < count; ++i) target[i] = expandOne(source[i]);
}

struct FramePresenter::Sdl {
    SDL_Surface* surface = nullptr;  // the window's, as last seen
    int surfaceWidth = 0, surfaceHeight = 0;
    // Starting at -1, with surface null, makes the first present count as fresh.
    int exposures = -1;              // the window's count when the bars were last drawn
    SDL_Surface* frame = nullptr;    // the expanded frame, for SDL's stretching
    std::vector<std::uint32_t> row;  // one expanded row, for whole-multiple enlargement

    ~Sdl() {
        if (frame) SDL_FreeSurface(frame);
    }
};

FramePresenter::FramePresenter(Window* window) : window_(window) {}

FramePresenter::~FramePresenter() = default;

// The SDL renderer is made without vsync: the frame loop's own clock paces the frames.
bool FramePresenter::waitsForDisplay() const { return false; }

bool FramePresenter::present(const std::uint16_t* pixels, int width, int height, int pitch) {
    // Bad arguments return false without setting failed_; once failed_ is set, nothing is shown
    // again.
    if (failed_ || window_ == nullptr || sdlWindow(*window_) == nullptr || window_->headless() ||
        pixels == nullptr || width <= 0 || height <= 0)
        return false;
    if (!sdl_) sdl_ = std::make_unique<Sdl>();
    Sdl& s = *sdl_;
    // Frees the whole Sdl state, including the intermediate frame surface.
    const auto fail = [&] {
        warn(std::string("cannot show the software frame: ") + SDL_GetError());
        failed_ = true;
        sdl_.reset();
        return false;
    };

    // The window hands out a new surface after every change of size.
    SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow(*window_));
    if (!surface) return fail();
    const bool fresh = surface != s.surface || surface->w != s.surfaceWidth ||
                       surface->h != s.surfaceHeight || window_->exposures() != s.exposures;
    const PictureRect r = letterbox(surface->w, surface->h, width, height);
    // Integer division: if letterbox gives a 1920 by 1080 picture for a 640 by 360 frame, scale is
    // 3 and whole holds; for a 1600 by 900 picture, scale is 2, 1280 differs from 1600 and whole
    // fails.
    const int scale = r.width / width;
    const bool whole = r.width == width * scale && r.height == height * scale && scale >= 1;
    // Auto chooses nearest only for whole multiples. Linear smoothing is used only on the
    // stretching path with an XRGB surface.
    const bool nearest = window_->filter() == ScaleFilter::Nearest ||
                         (window_->filter() == ScaleFilter::Auto && whole);

    // The surface is locked only when SDL requires it, and every exit below unlocks it again.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return fail();
    if (fresh) {
        // Black over the whole surface paints the bars, and the picture is then drawn over the
        // middle.
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        s.surface = surface;
        s.surfaceWidth = surface->w;
        s.surfaceHeight = surface->h;
        s.exposures = window_->exposures();
    }
    if (whole && nearest && takesXrgb(surface)) {
        // Straight into the window: each row expanded once, each pixel and row repeated.
        auto* base = static_cast<std::uint8_t*>(surface->pixels) +
                     std::ptrdiff_t(r.y) * surface->pitch + std::ptrdiff_t(r.x) * 4;
        if (scale > 1) s.row.resize(std::size_t(width));
        for (int y = 0; y < height; ++y) {
            auto* out =
                reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t(y) * scale * surface->pitch);
            const std::uint16_t* in = pixels + std::ptrdiff_t(y) * pitch;
            if (scale == 1) {
                expandRgb555(in, out, width);
                continue;
            }
            expandRgb555(in, s.row.data(), width);
            widenRow(s.row.data(), out, width, scale);
            // Each copy is r.width * 4 bytes, the whole widened row.
            for (int k = 1; k < scale; ++k)
                std::memcpy(
                    reinterpret_cast<std::uint8_t*>(out) + std::ptrdiff_t(k) * surface->pitch, out,
                    std::size_t(r.width) * 4);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    } else {
        // SDL stretches between surfaces of one format: the frame is expanded into a surface
        // like the window's (or a plain 32-bit one, converted while copying).
        const Uint32 format =
            takesXrgb(surface) ? surface->format->format : Uint32(SDL_PIXELFORMAT_ARGB8888);
        // The frame surface is reused between calls and remade only when the size or format
        // changes.
        if (!s.frame || s.frame->w != width || s.frame->h != height ||
            s.frame->format->format != format) {
            if (s.frame) SDL_FreeSurface(s.frame);
            s.frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
            if (!s.frame) {
                if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
                return fail();
            }
        }
        for (int y = 0; y < height; ++y)
            expandRgb555(
                pixels + std::ptrdiff_t(y) * pitch,
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s.frame->pixels) +
                                                 std::ptrdiff_t(y) * s.frame->pitch),
                width);
        // Unlocked before the blits below, which refuse locked surfaces.
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        SDL_Rect target{r.x, r.y, r.width, r.height};
        const int done = !takesXrgb(surface) ? SDL_BlitScaled(s.frame, nullptr, surface, &target)
                         : nearest           ? SDL_SoftStretch(s.frame, nullptr, surface, &target)
                                   : SDL_SoftStretchLinear(s.frame, nullptr, surface, &target);
        if (done != 0) return fail();
    }

    // Only the picture changes from frame to frame; the bars go out when they are new.
    const SDL_Rect picture{r.x, r.y, r.width, r.height};
    // A fresh surface is pushed whole so that the new bars appear; otherwise only the picture
    // rectangle is updated.
    const int shown = fresh ? SDL_UpdateWindowSurface(sdlWindow(*window_))
                            : SDL_UpdateWindowSurfaceRects(sdlWindow(*window_), &picture, 1);
    if (shown != 0) return fail();
    return true;
}

}  // namespace tessary::platform
