#pragma once

#include "engine/input/KeyCode.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine
{

// A point on the screen in pixels from the BOTTOM-LEFT corner, y up (a pointer at the top edge has
// y = Input::ScreenHeight()). Sources that read window coordinates (y down) convert with
// Input::FromTopLeftPixels.
struct ScreenPoint
{
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

// What the runtime tells input at the start of each frame.
struct InputFrame
{
    // 0 for the first frame.
    int64_t frameIndex = 0;
    // Unscaled seconds since start (the unscaled time at this frame).
    double time = 0.0;
};

enum class InputEventType : uint8_t
{
    PointerDown,
    PointerUp,
    PointerMove,
    KeyDown,
    KeyUp,
    // The number of touches the source sees now (a touch screen with several fingers).
    TouchCount,
};

// One raw event from a source, in the order it happened.
struct InputEvent
{
    InputEventType type = InputEventType::PointerMove;
    // Pointer events: where it happened; empty keeps the last position (a release without a position).
    std::optional<ScreenPoint> position;
    // Pointer down and up: 0 is the primary pointer (left mouse button or the first touch), 1 the right and
    // 2 the middle mouse button. Other buttons are ignored.
    int button = 0;
    // Key events.
    KeyCode key = KeyCode::None;
    // TouchCount events.
    int touchCount = 0;

    static InputEvent PointerDown(ScreenPoint position, int button = 0);
    static InputEvent PointerUp(std::optional<ScreenPoint> position = std::nullopt, int button = 0);
    static InputEvent PointerMove(ScreenPoint position);
    static InputEvent KeyDown(KeyCode key);
    static InputEvent KeyUp(KeyCode key);
    static InputEvent Touches(int count);
};

// Where Input pulls raw events from, once per frame. The window and scripts implement it.
class InputSource
{
public:
    virtual ~InputSource() = default;

    // Appends the events that happened since the last poll, oldest first. Called by Input::BeginFrame at the
    // start of each frame, on the main thread.
    virtual void Poll(const InputFrame& frame, std::vector<InputEvent>& events) = 0;
};

} // namespace engine
