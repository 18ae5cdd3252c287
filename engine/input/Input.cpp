/*
 * Turns raw events from the current source into button, key and pointer state that stays the same
 * until the next frame. BeginFrame first ages every ButtonState, then polls the source and applies
 * its events in the order given; the queries only read the result. Everything lives in the single
 * InputState behind State(), so BeginFrame has to run before a frame's queries or they still show
 * the previous frame. Lookups by button or key go through the OrNull helpers, which keep bad
 * indices out of the arrays.
 */
#include "engine/input/Input.h"

#include "engine/base/Assert.h"
#include "engine/core/TestReset.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <vector>

namespace engine
{
namespace
{
// Down / held / up of one button or key across frames, with the deferred release that keeps fast taps.
class ButtonState
{
public:
    // Called at the start of each frame, before that frame's events.
    void BeginFrame()
    {
        m_Down = false;
        m_Up = false;
        // Delivers a release put off by Release. It runs after the flags are cleared, so Up lasts
        // for the whole new frame.
        if (m_ReleasePending)
        {
            m_ReleasePending = false;
            m_Held = false;
            m_Up = true;
        }
    }

    void Press()
    {
        // Cancels the put-off release: press, release, press in one frame leaves the button held
        // with a single Down and no Up on the next frame.
        if (m_ReleasePending)
        {
            m_ReleasePending = false;
            return;
        }
        // A repeated press while held must not raise Down again.
        if (m_Held)
            return;
        m_Held = true;
        m_Down = true;
    }

    void Release()
    {
        // Drops a release with no press before it, and a second release while one is already
        // waiting.
        if (!m_Held || m_ReleasePending)
            return;
        if (m_Down)
        {
            // Pressed this very frame: keep the press visible now and report the release next frame.
            m_ReleasePending = true;
            return;
        }
        // Held since an earlier frame, so it ends at once. If a new press follows in the same
        // frame, Up and Down both read true for that frame.
        m_Held = false;
        m_Up = true;
    }

    bool Down() const { return m_Down; }
    bool Held() const { return m_Held; }
    bool Up() const { return m_Up; }

private:
    bool m_Down = false;
    bool m_Held = false;
    bool m_Up = false;
    // Set from a same-frame release until the next BeginFrame or Press; m_Held stays true
    // meanwhile.
    bool m_ReleasePending = false;
};

struct InputState
{
    InputFrame frame;
    std::array<ButtonState, Input::kMouseButtonCount> mouseButtons;
    std::array<ButtonState, kKeyCodeCount> keys;
    ScreenPoint pointerPosition;
    // Never negative. BeginFrame does not reset it, so a count lasts until the next TouchCount
    // event.
    int reportedTouches = 0;
    int screenWidth = Input::kDefaultScreenWidth;
    int screenHeight = Input::kDefaultScreenHeight;
    std::shared_ptr<InputSource> source;
    // Reused each frame to avoid an allocation per poll.
    std::vector<InputEvent> events;
};

InputState& State()
{
    // Built on first use, so the test reset registered below and other callers do not depend on
    // the order of static initialization.
    static InputState state;
    return state;
}

ButtonState* MouseButtonOrNull(int button)
{
    if (button < 0 || button >= Input::kMouseButtonCount)
        return nullptr;
    return &State().mouseButtons[static_cast<size_t>(button)];
}

ButtonState* KeyOrNull(KeyCode key)
{
    const int index = static_cast<int>(key);
    // Rejects None (0) and Count (one past the last key), so events carrying them change nothing.
    if (index <= 0 || index >= kKeyCodeCount)
        return nullptr;
    return &State().keys[static_cast<size_t>(index)];
}

const ButtonState& CheckedMouseButton(int button)
{
    // A state that is never pressed, giving the function something valid to refer to for a bad
    // index wherever the assertion lets execution continue.
    static const ButtonState kReleased;
    ENGINE_ASSERT(MouseButtonOrNull(button) != nullptr, fmt::format("Input: mouse button {} is not in 0..{}",
                                                                    button, Input::kMouseButtonCount - 1));
    const ButtonState* state = MouseButtonOrNull(button);
    return state != nullptr ? *state : kReleased;
}

const ButtonState& KeyOrReleased(KeyCode key)
{
    static const ButtonState kReleased;
    const ButtonState* state = KeyOrNull(key);
    return state != nullptr ? *state : kReleased;
}

template <typename Predicate> bool AnyButtonOrKey(Predicate predicate)
{
    const InputState& state = State();
    return std::any_of(state.mouseButtons.begin(), state.mouseButtons.end(), predicate) ||
           std::any_of(state.keys.begin(), state.keys.end(), predicate);
}

void Apply(const InputEvent& event)
{
    InputState& state = State();
    // Done before the switch and for every event type, so a press and the place where it happened
    // change together.
    if (event.position)
        state.pointerPosition = *event.position;
    switch (event.type)
    {
    case InputEventType::PointerDown:
        if (ButtonState* button = MouseButtonOrNull(event.button))
            button->Press();
        break;
    case InputEventType::PointerUp:
        if (ButtonState* button = MouseButtonOrNull(event.button))
            button->Release();
        break;
    case InputEventType::KeyDown:
        if (ButtonState* key = KeyOrNull(event.key))
            key->Press();
        break;
    case InputEventType::KeyUp:
        if (ButtonState* key = KeyOrNull(event.key))
            key->Release();
        break;
    case InputEventType::TouchCount:
        state.reportedTouches = std::max(0, event.touchCount);
        break;
    case InputEventType::PointerMove:
        break;
    }
}
} // namespace

void Input::BeginFrame(const InputFrame& frame)
{
    InputState& state = State();
    state.frame = frame;
    // Ageing has to come before the events; afterwards it would wipe the Down and Up flags they
    // had just set.
    for (ButtonState& button : state.mouseButtons)
        button.BeginFrame();
    for (ButtonState& key : state.keys)
        key.BeginFrame();

    // Sources append to this vector, so events left from the last frame would be applied again.
    state.events.clear();
    if (state.source)
        state.source->Poll(frame, state.events);
    for (const InputEvent& event : state.events)
        Apply(event);
}

const InputFrame& Input::CurrentFrame()
{
    return State().frame;
}

bool Input::GetPointerDown()
{
    return GetMouseButtonDown(0);
}
bool Input::GetPointer()
{
    return GetMouseButton(0);
}
bool Input::GetPointerUp()
{
    return GetMouseButtonUp(0);
}
ScreenPoint Input::PointerPosition()
{
    return State().pointerPosition;
}
int Input::TouchCount()
{
    // A held mouse button with no touch report counts as 1; a reported 3 stays 3 whether or not
    // the pointer is held.
    return std::max(State().reportedTouches, GetPointer() ? 1 : 0);
}

bool Input::GetMouseButtonDown(int button)
{
    return CheckedMouseButton(button).Down();
}
bool Input::GetMouseButton(int button)
{
    return CheckedMouseButton(button).Held();
}
bool Input::GetMouseButtonUp(int button)
{
    return CheckedMouseButton(button).Up();
}

bool Input::GetKeyDown(KeyCode key)
{
    return KeyOrReleased(key).Down();
}
bool Input::GetKey(KeyCode key)
{
    return KeyOrReleased(key).Held();
}
bool Input::GetKeyUp(KeyCode key)
{
    return KeyOrReleased(key).Up();
}

bool Input::AnyKey()
{
    return AnyButtonOrKey([](const ButtonState& button) { return button.Held(); });
}

bool Input::AnyKeyDown()
{
    return AnyButtonOrKey([](const ButtonState& button) { return button.Down(); });
}

int Input::ScreenWidth()
{
    return State().screenWidth;
}
int Input::ScreenHeight()
{
    return State().screenHeight;
}

void Input::SetScreenSize(int width, int height)
{
    ENGINE_ASSERT(width > 0 && height > 0,
                  fmt::format("Input::SetScreenSize: {} x {} pixels", width, height));
    // Repeats the asserted condition so that a bad size leaves the old one in place if the
    // assertion does not stop the program.
    if (width <= 0 || height <= 0)
        return;
    State().screenWidth = width;
    State().screenHeight = height;
}

ScreenPoint Input::FromTopLeftPixels(float x, float yFromTop)
{
    // With a height of 1920, 0 from the top gives y = 1920 and 1920 from the top gives y = 0.
    return {x, static_cast<float>(State().screenHeight) - yFromTop};
}

void Input::SetSource(std::shared_ptr<InputSource> source)
{
    State().source = std::move(source);
}

const std::shared_ptr<InputSource>& Input::Source()
{
    // Refers to the live slot, so a later SetSource changes what the caller's reference shows;
    // copy the pointer to keep a source.
    return State().source;
}

void Input::ResetForTests()
{
    State() = InputState();
}
ENGINE_REGISTER_TEST_RESET(Engine, Input, &Input::ResetForTests);

} // namespace engine
