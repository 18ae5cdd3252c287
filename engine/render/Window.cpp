/*
 * Opens a desktop window with a GL context through SDL and links it to the engine: drawing goes to
 * the back end it installs, system events go to the input queue or to Runtime. Open builds the
 * parts in dependency order and undoes its own steps on failure, so the window and context members
 * are set only once both exist; the destructor takes them down in reverse. Each frame PollEvents
 * drains SDL's queue, and Present swaps the buffers and paces the loop. Mouse positions pass
 * through ToLogical, since the game sees a fixed logical screen whatever the window's size.
 */
#include "engine/render/Window.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <thread>

namespace engine
{

namespace
{

SDL_Window* AsWindow(void* window)
{
    return static_cast<SDL_Window*>(window);
}

// SDL numbers the buttons left, middle, right; Input events take 0 left, 1 right, 2 middle. Other
// buttons give -1, which PollEvents drops.
int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

// An ES 3.0 context first (the level the renderer targets), else desktop GL 3.3 core.
SDL_GLContext CreateContext(SDL_Window* window)
{
    // These attributes are global SDL state read when a context is created, so they have to be set
    // before the call below.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    if (SDL_GLContext context = SDL_GL_CreateContext(window))
        return context;
    // The failed attempt leaves its ES values set, so the profile and both version numbers are all
    // written again.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    return SDL_GL_CreateContext(window);
}

// Picks the video driver from the environment before SDL probes, so that a machine without a display hears
// nothing from the display libraries (the Wayland library complains on stderr when it finds no session).
// SDL_VIDEODRIVER, when set, is left to SDL. False when there is no display to open a window on.
bool ChooseVideoDriver()
{
    if (std::getenv("SDL_VIDEODRIVER"))
        return true;
    const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
    const bool x11 = std::getenv("DISPLAY") != nullptr;
    if (!wayland && !x11)
        return false;
    // With only DISPLAY set, naming x11 keeps SDL from trying Wayland first. When WAYLAND_DISPLAY
    // is set, SDL makes its own choice.
    if (!wayland)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    return true;
}

} // namespace

Window::Window() = default;

Window::~Window()
{
    // Another back end may have been installed since Open; only this window's own is uninstalled.
    if (m_Backend && Renderer::Backend() == m_Backend.get())
        Renderer::Uninstall();
    // Released before the context, because GL objects can only be freed while their context still
    // exists.
    m_Backend.reset();
    if (m_Context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_Context));
    if (m_Window)
    {
        SDL_DestroyWindow(AsWindow(m_Window));
        // Balances the SDL_InitSubSystem in Open. The failure paths there quit the subsystem
        // themselves and leave m_Window null, so it is never released twice.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool Window::Open(const WindowDef& def)
{
    m_Def = def;
    if (!ChooseVideoDriver())
    {
        Log::Warning(
            "No display for a window (neither WAYLAND_DISPLAY nor DISPLAY is set); running headless");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        Log::Warning("No display for a window ({}); running headless", SDL_GetError());
        return false;
    }
    // SDL falls back to drivers that show nothing on a machine without a display; treat them as none, unless
    // SDL_VIDEODRIVER asks for one of them (tests use the offscreen driver on purpose).
    const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // The driver counts as asked for only when its name equals the variable exactly: "offscreen"
    // requested and obtained goes on, while "offscreen" reached by fallback is refused below.
    const bool asked = requested && driver == requested;
    if (!asked && (driver == "offscreen" || driver == "dummy" || driver == "evdev"))
    {
        Log::Warning("No display for a window (only the \"{}\" video driver); running headless", driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    Log::Info("window: SDL video driver \"{}\"", driver);
    // Starts at the logical size, so if SDL cannot report the desktop's bounds the window simply
    // opens unscaled.
    SDL_Rect usable{0, 0, def.logicalWidth, def.logicalHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    int width = 0;
    int height = 0;
    FitToDesktop(def.logicalWidth, def.logicalHeight, usable.w, usable.h, width, height);

    // Depth size and double buffering shape the window's pixel format, so they must be set before
    // the window is created.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? CreateContext(window) : nullptr;
    if (!context)
    {
        // SDL's error text is logged before the cleanup calls, which could replace it.
        Log::Warning("No GL window could be made ({}); running headless", SDL_GetError());
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_Window = window;
    m_Context = context;
    // SDL returns 0 when it accepts the interval. If it refuses, m_VsyncActive stays false and
    // Present holds the rate by sleeping.
    m_VsyncActive = def.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!def.vsync)
        SDL_GL_SetSwapInterval(0);

    int drawableWidth = 0;
    int drawableHeight = 0;
    // On a high-DPI display the drawable has more pixels than the window has points; the back end
    // needs the pixel size.
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    m_Backend = std::make_shared<GlRenderBackend>(drawableWidth, drawableHeight, 0);
    Renderer::Install(m_Backend);

    m_Events = std::make_shared<QueuedInputSource>();
    // Input works in logical pixels, not window points, which is why PushPointer converts each
    // position.
    Input::SetScreenSize(def.logicalWidth, def.logicalHeight);
    Input::SetSource(m_Events);
    Runtime::SetRealTimeFromClock(true);
    // Starts the pacing clock, so the first Present measures its deadline from here.
    m_NextFrame = std::chrono::steady_clock::now();
    return true;
}

ScreenPoint Window::ToLogical(float x, float y, int windowWidth, int windowHeight, int logicalWidth,
                              int logicalHeight)
{
    // For a 540 x 960 window and a 1080 x 1920 logical screen, the window point (270, 240) doubles
    // to (540, 480) and flips to (540, 1440). The lower bound of 1 avoids dividing by zero when
    // the window has no size.
    const float scaleX = static_cast<float>(logicalWidth) / static_cast<float>(std::max(windowWidth, 1));
    const float scaleY = static_cast<float>(logicalHeight) / static_cast<float>(std::max(windowHeight, 1));
    return {x * scaleX, static_cast<float>(logicalHeight) - y * scaleY};
}

void Window::FitToDesktop(int logicalWidth, int logicalHeight, int usableWidth, int usableHeight, int& width,
                          int& height)
{
    // One scale for both axes keeps the shape, and the 1.0 prevents enlarging. A 1080 x 1920
    // screen on a 1920 x 960 desktop gives min(1, 1.78, 0.5), so the window is 540 x 960.
    const double scale = std::min({1.0, static_cast<double>(usableWidth) / logicalWidth,
                                   static_cast<double>(usableHeight) / logicalHeight});
    // Truncation rounds down so the window does not outgrow the usable area; the minimum of 1
    // keeps the size valid for very small desktops.
    width = std::max(1, static_cast<int>(logicalWidth * scale));
    height = std::max(1, static_cast<int>(logicalHeight * scale));
}

KeyCode Window::KeyFromScancode(int scancode)
{
    // Scancodes name physical keys, so the result does not depend on the keyboard layout. The
    // offset arithmetic needs KeyCode to list A to Z without gaps, as SDL does: SDL_SCANCODE_C is
    // 2 past A and becomes KeyCode::A + 2. The digit and function key ranges rely on the same.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
    // SDL orders the digits 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
    static constexpr std::array<std::pair<int, KeyCode>, 15> kOthers = {{
        {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_SPACE, KeyCode::Space},
        {SDL_SCANCODE_RETURN, KeyCode::Return},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape},
        {SDL_SCANCODE_BACKSPACE, KeyCode::Backspace},
        {SDL_SCANCODE_TAB, KeyCode::Tab},
        {SDL_SCANCODE_UP, KeyCode::UpArrow},
        {SDL_SCANCODE_DOWN, KeyCode::DownArrow},
        {SDL_SCANCODE_LEFT, KeyCode::LeftArrow},
        {SDL_SCANCODE_RIGHT, KeyCode::RightArrow},
        {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDL_SCANCODE_RSHIFT, KeyCode::RightShift},
        {SDL_SCANCODE_LCTRL, KeyCode::LeftControl},
        {SDL_SCANCODE_RCTRL, KeyCode::RightControl},
        {SDL_SCANCODE_LALT, KeyCode::LeftAlt},
    }};
    if (scancode == SDL_SCANCODE_RALT)
        return KeyCode::RightAlt;
    for (const auto& [code, key] : kOthers)
        if (code == scancode)
            return key;
    return KeyCode::None;
}

void Window::GetSize(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (m_Window)
        SDL_GetWindowSize(AsWindow(m_Window), &width, &height);
}

void Window::PushPointer(InputEventType type, float x, float y, int button)
{
    int width = 0;
    int height = 0;
    // Read for each event, so positions stay right after the window changes size.
    GetSize(width, height);
    const ScreenPoint point = ToLogical(x, y, width, height, m_Def.logicalWidth, m_Def.logicalHeight);
    switch (type)
    {
    case InputEventType::PointerDown:
        m_Events->Push(InputEvent::PointerDown(point, button));
        break;
    case InputEventType::PointerUp:
        m_Events->Push(InputEvent::PointerUp(point, button));
        break;
    default:
        m_Events->Push(InputEvent::PointerMove(point));
        break;
    }
}

void Window::HandleWindowEvent(int event)
{
    switch (event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Runtime::NotifyFocus(true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Runtime::NotifyFocus(false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        m_Minimised = true;
        Runtime::NotifyPause(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // SDL also sends this event when a maximised window returns to normal size. The flag makes
        // sure a pause is lifted only if minimising raised one.
        if (m_Minimised)
        {
            m_Minimised = false;
            Runtime::NotifyPause(false);
        }
        break;
    // The event carries the size in points, so the pixel size for the viewport is asked for
    // separately.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        int width = 0;
        int height = 0;
        SDL_GL_GetDrawableSize(AsWindow(m_Window), &width, &height);
        m_Backend->SetViewport(width, height);
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        // Only sets the flag: the window stays usable until the owner leaves its loop and destroys
        // it.
        m_ShouldClose = true;
        break;
    default:
        break;
    }
}

void Window::PollEvents()
{
    if (!m_Window)
        return;
    SDL_Event event;
    // Empties the whole queue, so events do not pile up and reach the game frames late.
    while (SDL_PollEvent(&event))
    {
        switch (event.type)
        {
        case SDL_QUIT:
            m_ShouldClose = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window.event);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            const int button = ButtonIndex(event.button.button);
            if (button >= 0)
                PushPointer(event.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                                                              : InputEventType::PointerUp,
                            static_cast<float>(event.button.x), static_cast<float>(event.button.y), button);
            break;
        }
        case SDL_MOUSEMOTION:
            PushPointer(InputEventType::PointerMove, static_cast<float>(event.motion.x),
                        static_cast<float>(event.motion.y), 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            // The count is clamped because a finger may lift without its press having been seen
            // here. Input gets the number of fingers down, not their positions.
            m_Touches = std::max(0, m_Touches + (event.type == SDL_FINGERDOWN ? 1 : -1));
            m_Events->Push(InputEvent::Touches(m_Touches));
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            const KeyCode key = KeyFromScancode(event.key.keysym.scancode);
            // Repeats are skipped, so holding a key gives one KeyDown until its KeyUp.
            if (key != KeyCode::None && event.key.repeat == 0)
                m_Events->Push(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
            break;
        }
        default:
            break;
        }
    }
}

void Window::Present()
{
    if (!m_Window)
        return;
    SDL_GL_SwapWindow(AsWindow(m_Window));
    // With vertical sync the swap already sets the pace. A target of 0 also has to leave here,
    // before the division below.
    if (m_VsyncActive || m_Def.targetFrameRate <= 0)
        return;
    const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / m_Def.targetFrameRate));
    // The deadline moves by a fixed step rather than from the current time, so oversleeping does
    // not add up: at 60 frames per second, waking 1 ms late shortens the next wait by 1 ms. A
    // frame that misses its deadline restarts the schedule at now, so a long stall is not followed
    // by a burst of frames without waiting.
    m_NextFrame += frame;
    const auto now = std::chrono::steady_clock::now();
    if (m_NextFrame > now)
        std::this_thread::sleep_until(m_NextFrame);
    else
        m_NextFrame = now;
}

} // namespace engine
