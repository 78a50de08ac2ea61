#pragma once
#include <SDL.h>
#include <string>

// The game's SDL window with an OpenGL 3.3 core context (vsync on), resizable, F11 for fullscreen.
class Window {
public:
    Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // Opens the window; false with a message in `error` when SDL or GL cannot start.
    bool Open(const std::string& title, int width, int height, std::string& error);
    void ToggleFullscreen();
    void Swap();
    // Size of the drawable area in pixels (differs from the window size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    // Window coordinates to drawable pixels.
    float PixelScale() const;
    SDL_Window* Handle() const { return _window; }

private:
    SDL_Window* _window = nullptr;
    SDL_GLContext _context = nullptr;
    bool _fullscreen = false;
};
