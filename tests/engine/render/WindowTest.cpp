/*
 * Checks the window at two levels: its static mapping functions as plain arithmetic, and real
 * Window objects opened against a chosen SDL video driver. The driver comes from environment
 * variables, so a ScopedEnvironment has to be in place before Open is called. The offscreen tests
 * push events into SDL's queue and call Frame, which polls them, starts the input frame, runs the
 * runtime and presents. Results are then read from Input, the render backend or a probe component.
 */
#include "engine/render/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/support/RuntimeFixture.h"

#include <SDL.h>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <string>
#include <vector>

namespace engine
{

// Records the application notifications it gets.
class FocusProbe final : public Component
{
    ENGINE_TYPE(FocusProbe, Component)
public:
    // Kept in the order of arrival, so a test can check sequence as well as count.
    std::vector<std::string> calls;

protected:
    void OnApplicationFocus(bool focused) override { calls.emplace_back(focused ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { calls.emplace_back(paused ? "pause" : "resume"); }
};
ENGINE_REGISTER_TYPE(FocusProbe, "tests.render.FocusProbe") {}

namespace
{

// Sets an environment variable for the life of the object, restoring the previous value after.
class ScopedEnvironment
{
public:
    // A null value unsets the variable.
    ScopedEnvironment(const char* name, const char* value) : m_Name(name)
    {
        // The pointer from getenv may stop being valid once the environment changes, so the value
        // is copied before setenv or unsetenv runs.
        const char* previous = std::getenv(name);
        m_HadValue = previous != nullptr;
        m_Previous = previous ? previous : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_HadValue)
            setenv(m_Name.c_str(), m_Previous.c_str(), 1);
        else
            unsetenv(m_Name.c_str());
    }

private:
    std::string m_Name;
    std::string m_Previous;
    // Tells a variable that was unset from one set to an empty string; m_Previous is empty in both
    // cases.
    bool m_HadValue = false;
};

TEST(WindowMapping, WindowPointsBecomeLogicalPixelsFromTheBottomLeft)
{
    struct Case
    {
        // Window points count from the top left with y downwards, while the logical screen counts
        // from the bottom left.
        float x, y;
        ScreenPoint expected;
    };
    // A 540 x 960 window showing the 1080 x 1920 logical screen.
    for (const Case& c : {Case{0, 0, {0, 1920}}, Case{540, 960, {1080, 0}}, Case{270, 480, {540, 960}},
                          Case{100, 900, {200, 120}}})
    {
        // Both axes scale by 2 here and y is flipped: the point (100, 900) gives x = 200 and y =
        // (960 - 900) x 2 = 120.
        EXPECT_EQ(Window::ToLogical(c.x, c.y, 540, 960, 1080, 1920), c.expected) << c.x << ", " << c.y;
    }
}

TEST(WindowMapping, ThePortraitWindowShrinksToFitTheDesktopAndNeverGrows)
{
    struct Case
    {
        int usableWidth, usableHeight, width, height;
    };
    // A height of 1040 limits the first case, giving a width of 1040 x 1080 / 1920 = 585. The
    // second desktop has room to spare, so the logical size is kept. A width of 500 limits the
    // third, where 888.9 is cut to 888 so that the window still fits.
    for (const Case& c :
         {Case{1920, 1040, 585, 1040}, Case{3840, 2160, 1080, 1920}, Case{500, 2000, 500, 888}})
    {
        int width = 0;
        int height = 0;
        Window::FitToDesktop(1080, 1920, c.usableWidth, c.usableHeight, width, height);
        EXPECT_EQ(width, c.width) << c.usableWidth << " x " << c.usableHeight;
        EXPECT_EQ(height, c.height) << c.usableWidth << " x " << c.usableHeight;
    }
}

TEST(WindowMapping, ScancodesMapToTheRuntimesKeys)
{
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_A), KeyCode::A);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_Z), KeyCode::Z);
    // SDL numbers the 0 key after 9 rather than before 1, so zero is a case apart from the run 1
    // to 9.
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_0), KeyCode::Alpha0);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_1), KeyCode::Alpha1);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_9), KeyCode::Alpha9);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_F12), KeyCode::F12);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_SPACE), KeyCode::Space);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_ESCAPE), KeyCode::Escape);
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_RALT), KeyCode::RightAlt);
    // A key the runtime has no code for gives None instead of some neighbouring key.
    EXPECT_EQ(Window::KeyFromScancode(SDL_SCANCODE_CAPSLOCK), KeyCode::None);
}

TEST(Window, WithoutADisplayOpenFailsWithOneMessage)
{
    ScopedEnvironment driver("SDL_VIDEODRIVER", "no-such-driver");
    {
        LogCapture capture;
        Window window;
        EXPECT_FALSE(window.Open());
        EXPECT_FALSE(window.IsOpen());
        EXPECT_EQ(capture.Count(LogLevel::Warning, "running headless"), 1);
        // The total is checked as well as the match, so a second message with other wording also
        // fails the test.
        EXPECT_EQ(capture.Messages().size(), 1u);
        // Polling and presenting must stay callable after a failed Open, and ShouldClose must stay
        // false, or a headless main loop would end at once.
        window.PollEvents();
        window.Present();
        EXPECT_FALSE(window.ShouldClose());
    }
}

// With neither session variable set, no display library is probed (the Wayland one would print its own
// error).
TEST(Window, WithoutASessionOpenFailsBeforeProbingWithOneMessage)
{
    // All three are cleared whatever the machine has set, so the outcome does not depend on the
    // desktop the test runs on.
    ScopedEnvironment driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnvironment x11("DISPLAY", nullptr);
    LogCapture capture;
    Window window;
    EXPECT_FALSE(window.Open());
    EXPECT_EQ(capture.Count(LogLevel::Warning, "neither WAYLAND_DISPLAY nor DISPLAY"), 1);
    EXPECT_EQ(capture.Messages().size(), 1u);
    // Zero shows that Open gave up before it initialised SDL's video subsystem.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// Mesa's driver, which SDL loads for the window and unloads when video quits, leaves its own allocations
// behind once it is gone; the leak checker cannot tell them from ours, so it ignores what is allocated while
// a window test runs. Our own code's leaks are still caught by every other test.
#if defined(__SANITIZE_ADDRESS__)
struct DriverLeaksIgnored
{
    // Disable and enable calls must stay in pairs, which tying them to one object's lifetime
    // ensures.
    DriverLeaksIgnored() { __lsan_disable(); }
    ~DriverLeaksIgnored() { __lsan_enable(); }
};
#else
// Empty in builds without the address sanitizer, so the fixture can hold the member in either
// case.
struct DriverLeaksIgnored
{
};
#endif

// A real window on SDL's display-less "offscreen" video driver (an EGL context on Mesa).
class OffscreenWindowTest : public testing::RuntimeFixture
{
protected:
    // Declared before the driver setting and the window, so it is destroyed after both and covers
    // what the driver allocates while shutting down.
    DriverLeaksIgnored m_DriverLeaksIgnored;

    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Window = std::make_unique<Window>();
        // Vsync is off so that Present does not wait for a display refresh. A skip here passes
        // over the test body but still runs TearDown, which therefore also handles a window that
        // failed to open.
        if (!m_Window->Open(
                {.logicalWidth = 1080, .logicalHeight = 1920, .vsync = false, .targetFrameRate = 0}))
            GTEST_SKIP() << "SDL's offscreen video driver gives no GL window here";
    }
    void TearDown() override
    {
        // The window goes first, while the runtime it was opened under is still up.
        m_Window.reset();
        RuntimeFixture::TearDown();
    }

    // SDL copies the event into its queue, so passing the address of a parameter is enough.
    static void Push(SDL_Event event) { SDL_PushEvent(&event); }
    static SDL_Event MouseButton(Uint32 type, int x, int y)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event WindowEvent(Uint8 kind)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        return event;
    }
    // Events are polled before BeginFrame, so an event pushed by a test is visible to Input within
    // the same call.
    void Frame()
    {
        m_Window->PollEvents();
        Input::BeginFrame({.frameIndex = Time::FrameCount(), .time = Time::UnscaledTime()});
        RunFrames(1);
        m_Window->Present();
    }

    // Set while the fixture is constructed, before SetUp opens the window. Being declared above
    // m_Window, it restores the variable only after the window is destroyed.
    std::unique_ptr<ScopedEnvironment> m_Driver =
        std::make_unique<ScopedEnvironment>("SDL_VIDEODRIVER", "offscreen");
    std::unique_ptr<Window> m_Window;
};

TEST_F(OffscreenWindowTest, DrawsTheMainCameraIntoTheWindow)
{
    EXPECT_EQ(Renderer::Backend(), m_Window->Backend().get());
    EXPECT_EQ(Input::ScreenWidth(), 1080);
    EXPECT_EQ(Input::ScreenHeight(), 1920);
    GameObject::Create("Camera").AddComponent<Camera>()->SetBackgroundColor(Color::Red());
    // The steps are written out instead of calling Frame because the pixels have to be read before
    // Present; after a buffer swap the back buffer's content is no longer defined.
    m_Window->PollEvents();
    RunFrames(1);
    std::optional<Image> image = m_Window->Backend()->ReadPixels();
    ASSERT_TRUE(image.has_value());
    // Cross-multiplying compares the two ratios in whole numbers: 540 x 960 would give 1036800 on
    // both sides.
    EXPECT_EQ(image->width * 1920, image->height * 1080) << "the window keeps the portrait shape";
    EXPECT_EQ(image->pixels[image->pixels.size() / 2], Color32(255, 0, 0, 255));
    m_Window->Present();
}

TEST_F(OffscreenWindowTest, MouseEventsReachInputInLogicalPixelsFromTheBottomLeft)
{
    int width = 0;
    int height = 0;
    // The window is fitted to the desktop, so its real size is asked for rather than assumed.
    m_Window->GetSize(width, height);
    ASSERT_GT(width, 0);
    Push(MouseButton(SDL_MOUSEBUTTONDOWN, width / 4, height / 4));
    Frame();
    EXPECT_TRUE(Input::GetPointerDown());
    // A quarter of the way across is 1080 / 4 = 270, and a quarter down from the top is 1920 x 3 /
    // 4 = 1440 from the bottom. The tolerance is one window point in logical pixels, since width /
    // 4 drops its remainder: at a width of 585, point 146 maps to about 269.5.
    EXPECT_NEAR(Input::PointerPosition().x, 270.0f, 1080.0f / static_cast<float>(width));
    EXPECT_NEAR(Input::PointerPosition().y, 1440.0f, 1920.0f / static_cast<float>(height));
    Push(MouseButton(SDL_MOUSEBUTTONUP, width / 4, height / 4));
    Frame();
    EXPECT_TRUE(Input::GetPointerUp());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // Only the scancode is filled in, because keys are mapped by physical position and not by
    // layout.
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    Push(key);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
}

TEST_F(OffscreenWindowTest, FocusMinimiseAndCloseBecomeRuntimeNotifications)
{
    FocusProbe& probe = *GameObject::Create("Probe").AddComponent<FocusProbe>();
    // All five events are polled in one frame, so the probe also shows that none are merged or
    // reordered.
    for (Uint8 kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                       SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
        Push(WindowEvent(kind));
    Frame();
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"blur", "pause", "resume", "focus"}))
        << "a restore without a minimise raises nothing";
    // None of the focus and minimise events above may count as a request to close.
    EXPECT_FALSE(m_Window->ShouldClose());
    Push(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    Frame();
    EXPECT_TRUE(m_Window->ShouldClose());
}

} // namespace
} // namespace engine
