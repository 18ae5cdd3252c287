/*
 * Computes the safe area from Input's screen size and one shared set of simulated insets.
 * ParseInsets only turns text into a value; it takes effect once passed to SetSimulatedInsets.
 * SafeArea reads size and insets afresh at each call, so a resized window needs no update here.
 */
#include "engine/platform/Screen.h"

#include "engine/core/TestReset.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace engine
{
namespace
{
SafeAreaInsets& Insets()
{
    static SafeAreaInsets insets;
    return insets;
}

// Strips spaces only; a tab stays and makes the number invalid.
std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::optional<int> ParseWholeNumber(std::string_view text)
{
    text = Trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so "12px" parses as
    // 12 with `end` short of the text; comparing `end` rejects it. A number too large for int sets
    // `error`.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The span [start, size - end) after removing `start` and `end` pixels, clamped so it never turns negative.
void Inset(float size, int start, int end, float& outStart, float& outSize)
{
    // For size 100, start 30 and end 80 give position 30 and size 0; start 150 gives position 100
    // and size 0.
    outStart = std::min(static_cast<float>(start), size);
    outSize = std::max(size - static_cast<float>(start) - static_cast<float>(end), 0.0f);
}
} // namespace

int Screen::Width()
{
    return Input::ScreenWidth();
}

int Screen::Height()
{
    return Input::ScreenHeight();
}

ScreenRect Screen::SafeArea()
{
    const SafeAreaInsets& insets = Insets();
    ScreenRect area;
    Inset(static_cast<float>(Width()), insets.left, insets.right, area.x, area.width);
    // y runs up from the bottom edge, so the bottom inset is where the safe area starts.
    Inset(static_cast<float>(Height()), insets.bottom, insets.top, area.y, area.height);
    return area;
}

SafeAreaInsets Screen::SimulatedInsets()
{
    return Insets();
}

void Screen::SetSimulatedInsets(const SafeAreaInsets& insets)
{
    Insets() = {std::max(insets.top, 0), std::max(insets.bottom, 0), std::max(insets.left, 0),
                std::max(insets.right, 0)};
}

std::optional<SafeAreaInsets> Screen::ParseInsets(std::string_view text)
{
    std::array<int, 4> values{};
    std::size_t count = 0;
    while (true)
    {
        const auto comma = text.find(',');
        std::optional<int> value = ParseWholeNumber(text.substr(0, comma));
        // Testing the count before the write keeps a fifth number from going past the array.
        if (!value || *value < 0 || count == values.size())
            return std::nullopt;
        values[count++] = *value;
        if (comma == std::string_view::npos)
            break;
        // A trailing comma leaves empty text for the next pass, which rejects it.
        text.remove_prefix(comma + 1);
    }
    if (count != values.size())
        return std::nullopt;
    return SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

void Screen::ResetForTests()
{
    Insets() = {};
}
ENGINE_REGISTER_TEST_RESET(Engine, Screen, &Screen::ResetForTests);

} // namespace engine
