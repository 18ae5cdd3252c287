#pragma once

#include <cstdint>
#include <string_view>

namespace engine
{

// Keyboard keys the runtime reports. Modifier keys are separate left and right keys.
enum class KeyCode : uint8_t
{
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    Count,
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// Script names, case-insensitive: "a".."z", "0".."9", "space", "return" (or "enter"), "escape" (or "esc"),
// "backspace", "tab", "up", "down", "left", "right", "f1".."f12", "left-shift", "right-shift", "left-ctrl",
// "right-ctrl", "left-alt", "right-alt". KeyCode::None for any other name.
KeyCode KeyCodeFromName(std::string_view name);
// The name KeyCodeFromName reads ("space"); empty for None and Count.
std::string_view KeyCodeName(KeyCode key);

} // namespace engine
