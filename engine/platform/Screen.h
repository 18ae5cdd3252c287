#pragma once

#include <optional>
#include <string_view>

namespace engine
{

// A rectangle on the screen in pixels, from the bottom-left corner, y up (the convention of engine::Input).
struct ScreenRect
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Pixels of the screen's edges that the device covers (a notch, rounded corners, a gesture bar).
struct SafeAreaInsets
{
    int top = 0;
    int bottom = 0;
    int left = 0;
    int right = 0;

    friend bool operator==(const SafeAreaInsets&, const SafeAreaInsets&) = default;
};

// The screen as the game sees it: its size in pixels (the one engine::Input holds, which the window keeps up
// to date) and the safe area, the part no device feature covers. A desktop window is safe all over; a phone's
// cut-outs are simulated by insets given as a setting (the app's option), in pixels of the current screen.
// Main thread only.
class Screen
{
public:
    static int Width();
    static int Height();

    // The screen minus the simulated insets; insets larger than the screen leave an empty rectangle at the
    // remaining edge, never a negative size.
    static ScreenRect SafeArea();
    static SafeAreaInsets SimulatedInsets();
    // Negative insets count as 0.
    static void SetSimulatedInsets(const SafeAreaInsets& insets);

    // "top,bottom,left,right" in whole pixels ("132,48,0,0"), spaces allowed around the numbers; nullopt for
    // anything else (the caller reports it with its option's name).
    static std::optional<SafeAreaInsets> ParseInsets(std::string_view text);

    // No insets.
    static void ResetForTests();
};

} // namespace engine
