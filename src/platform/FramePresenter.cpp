/*
 * Shows 16-bit RGB555 frames through an SDL renderer that the first present makes on the window,
 * kept with a streaming texture in the Sdl holder. Each present copies the rows into the texture,
 * clears the window to black and draws the texture at the top-left corner, enlarged by the
 * window's whole-number scale. A failure to create the renderer or the texture sets failed_, so
 * every later call returns false at once and the warning is given only once.
 */
#include "platform/FramePresenter.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "app/Log.h"
#include "platform/Window.h"

namespace tessary::platform {

// Holds the renderer and the texture together with the frame size the texture was made for; the
// texture is destroyed first because it was made from the renderer.
struct FramePresenter::Sdl {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;

    ~Sdl()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
    }
};

FramePresenter::FramePresenter(Window* window) : window_(window) {}

FramePresenter::~FramePresenter() = default;

// The SDL renderer is made without vsync: the frame loop's own clock paces the frames.
bool FramePresenter::waitsForDisplay() const { return false; }

bool FramePresenter::present(const std::uint16_t* pixels, int width, int height, int pitch)
{
    // failed_ never clears, so after one creation failure each later frame is refused without
    // another warning.
    if (failed_ || window_ == nullptr || window_->sdlWindow() == nullptr || pixels == nullptr)
        return false;
    if (!sdl_) {
        sdl_ = std::make_unique<Sdl>();
        sdl_->renderer = SDL_CreateRenderer(window_->sdlWindow(), -1, 0);
        if (!sdl_->renderer) {
            warn(std::string("cannot show the software frame: ") + SDL_GetError());
            failed_ = true;
            // Dropping the holder also destroys the renderer when only the texture failed.
            sdl_.reset();
            return false;
        }
    }
    // The texture is remade only when the frame size changes, for example from 320x200 to 640x400;
    // equal sizes reuse it.
    if (!sdl_->texture || sdl_->width != width || sdl_->height != height) {
        if (sdl_->texture)
            SDL_DestroyTexture(sdl_->texture);
        sdl_->texture = SDL_CreateTexture(sdl_->renderer, SDL_PIXELFORMAT_RGB555,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!sdl_->texture) {
            warn(std::string("cannot show the software frame: ") + SDL_GetError());
            failed_ = true;
            sdl_.reset();
            return false;
        }
        // Nearest sampling keeps each source pixel a sharp block when the frame is enlarged.
        SDL_SetTextureScaleMode(sdl_->texture, SDL_ScaleModeNearest);
        sdl_->width = width;
        sdl_->height = height;
    }

    void* locked = nullptr;
    int lockedPitch = 0;
    // A failed lock returns false without setting failed_, so the next frame tries again.
    if (SDL_LockTexture(sdl_->texture, nullptr, &locked, &lockedPitch) != 0)
        return false;
    // Rows are copied one by one because the source pitch counts pixels and the texture's pitch
    // counts bytes; a 320-pixel row is 640 bytes.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 2;
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked) + static_cast<std::ptrdiff_t>(y) * lockedPitch,
                    pixels + static_cast<std::ptrdiff_t>(y) * pitch, rowBytes);
    SDL_UnlockTexture(sdl_->texture);

    // A scale below 1 is treated as 1; at scale 2 a 320x200 frame fills 640x400 from the top-left
    // corner.
    const int scale = std::max(window_->scale(), 1);
    const SDL_Rect target{0, 0, width * scale, height * scale};
    SDL_SetRenderDrawColor(sdl_->renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_->renderer);
    SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, &target);
    SDL_RenderPresent(sdl_->renderer);
    return true;
}

} // namespace tessary::platform
