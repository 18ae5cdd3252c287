#pragma once

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/render/GlRenderBackend.h"

#include <chrono>
#include <memory>
#include <string>

namespace engine
{

struct WindowDef
{
    std::string title = "chiselrun";
    // The logical screen the game sees (Input's screen size, pixels); the window keeps its shape and is
    // scaled down to fit the desktop.
    int logicalWidth = 1080;
    int logicalHeight = 1920;
    bool vsync = true;
    // Frames per second Present holds to when vertical sync is off or unavailable; 0 for no limit.
    int targetFrameRate = 60;
};

// The desktop window: an SDL2 window with a GL context, the GL back end drawing into it, and the system's
// events turned into Input events (through a QueuedInputSource), focus, pause and close requests.
// Main thread only. Use: Open, then each frame PollEvents, Runtime::Tick, Present, until ShouldClose.
class Window
{
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window, makes its GL context current, sets Input's screen size and source, and installs
    // the GL back end with Renderer::Install. False, with one logged warning, when there is no display (or
    // no GL context); the game then runs headless.
    bool Open(const WindowDef& def = {});
    bool IsOpen() const { return m_Window != nullptr; }

    // Reads the system's events: the mouse (touches arrive as mouse events too) and keys go to Input for the
    // next frame; focus changes raise Runtime::NotifyFocus; minimising and restoring raise
    // Runtime::NotifyPause; closing the window makes ShouldClose true.
    void PollEvents();
    // Shows the frame drawn in the Render phase; without vertical sync, waits to hold the target rate.
    void Present();
    bool ShouldClose() const { return m_ShouldClose; }
    void RequestClose() { m_ShouldClose = true; }

    // The window's size in points (mouse coordinates); 0 x 0 when it is not open.
    void GetSize(int& width, int& height) const;

    // Null until Open succeeds.
    const std::shared_ptr<GlRenderBackend>& Backend() const { return m_Backend; }
    const std::shared_ptr<QueuedInputSource>& Events() const { return m_Events; }

    // Window position (points from the top-left) to a logical screen point (pixels from the bottom-left).
    static ScreenPoint ToLogical(float x, float y, int windowWidth, int windowHeight, int logicalWidth,
                                 int logicalHeight);
    // The largest window of the logical shape that fits in `usable` (at most the logical size), in points.
    static void FitToDesktop(int logicalWidth, int logicalHeight, int usableWidth, int usableHeight,
                             int& width, int& height);
    // The key for an SDL scancode; KeyCode::None for keys the runtime does not report.
    static KeyCode KeyFromScancode(int scancode);

private:
    void HandleWindowEvent(int event);
    void PushPointer(InputEventType type, float x, float y, int button);

    void* m_Window = nullptr;  // SDL_Window
    void* m_Context = nullptr; // SDL_GLContext
    WindowDef m_Def;
    std::shared_ptr<GlRenderBackend> m_Backend;
    std::shared_ptr<QueuedInputSource> m_Events;
    bool m_ShouldClose = false;
    bool m_Minimised = false;
    bool m_VsyncActive = false;
    int m_Touches = 0;
    std::chrono::steady_clock::time_point m_NextFrame;
};

} // namespace engine
