#pragma once
#include <SDL.h>

#include <cstdint>

#include "platform/Window.h"

// What the desktop platform's files share about SDL, kept out of the shared headers.

namespace tessary::platform {

struct Window::State {
    SDL_Window* window = nullptr;
    std::uint32_t lastMouseMove = 0;  // SDL ticks
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed;  // where the window was before full screen

    Event translate(Window& self, const SDL_Event& e);
};

// The SDL window under a window of ours (presenters, the GL context).
SDL_Window* sdlWindow(const Window& window);

// Whether showErrorBox has put up a box in this process.
bool errorBoxShown();

// The video driver of a --headless run: one that shows nothing (src/platform/posix,
// src/platform/windows).
const char* headlessVideoDriver();

// Silences what the system's sound libraries print of their own while SDL probes for a device.
void quietAudioDrivers();

class Controllers;

// An SDL event from the pump for the controllers; other than controller events are ignored.
void controllerEvent(Controllers& controllers, const SDL_Event& event);

}  // namespace tessary::platform
