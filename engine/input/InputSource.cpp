/*
 * Builds each kind of InputEvent through two helpers that set only the fields they are given and
 * leave the others at their defaults.
 */
#include "engine/input/InputSource.h"

namespace engine
{
namespace
{
InputEvent PointerEvent(InputEventType type, std::optional<ScreenPoint> position, int button)
{
    InputEvent event;
    event.type = type;
    event.position = position;
    event.button = button;
    return event;
}

// The position stays empty, so a key event leaves the pointer where it was when Input applies it.
InputEvent KeyEvent(InputEventType type, KeyCode key)
{
    InputEvent event;
    event.type = type;
    event.key = key;
    return event;
}
} // namespace

InputEvent InputEvent::PointerDown(ScreenPoint position, int button)
{
    return PointerEvent(InputEventType::PointerDown, position, button);
}

InputEvent InputEvent::PointerUp(std::optional<ScreenPoint> position, int button)
{
    return PointerEvent(InputEventType::PointerUp, position, button);
}

InputEvent InputEvent::PointerMove(ScreenPoint position)
{
    // The button is only a filler here; Input does not read it for a move.
    return PointerEvent(InputEventType::PointerMove, position, 0);
}

InputEvent InputEvent::KeyDown(KeyCode key)
{
    return KeyEvent(InputEventType::KeyDown, key);
}

InputEvent InputEvent::KeyUp(KeyCode key)
{
    return KeyEvent(InputEventType::KeyUp, key);
}

InputEvent InputEvent::Touches(int count)
{
    InputEvent event;
    event.type = InputEventType::TouchCount;
    // Stored as given; Input raises a negative count to 0 when it applies the event.
    event.touchCount = count;
    return event;
}

} // namespace engine
