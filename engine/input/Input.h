#pragma once

#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"

#include <memory>

namespace engine
{

// The input the game polls, frozen for the whole frame. The runtime calls BeginFrame once per frame, before
// the per-frame callbacks; every query below reads the state it built, so all callers in a frame agree.
//
// Buttons and keys have three readings: Down (pressed this frame), held (down now, the press frame included)
// and Up (released this frame). A press at frame 3 and a release read at frame 7 give Down at 3 only, held at
// 3..6 and Up at 7.
//
// Fast taps: a press and its release that arrive in the same frame (between two polls) are not lost. That
// frame reads Down and held; the next frame reads Up. A new press that arrives in the same frame after such a
// release merges with the first: the button simply stays held.
//
// The primary pointer is mouse button 0 or the first touch. Positions are ScreenPoints: pixels from the
// bottom-left corner, y up.
//
// Main thread only. State is static and lives for the process; ResetForTests clears it.
class Input
{
public:
    static constexpr int kMouseButtonCount = 3;
    static constexpr int kDefaultScreenWidth = 1080;
    static constexpr int kDefaultScreenHeight = 1920;

    // Pulls the source's events (if a source is set) and builds this frame's state.
    static void BeginFrame(const InputFrame& frame);
    // The frame passed to the last BeginFrame.
    static const InputFrame& CurrentFrame();

    // Primary pointer.
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    // The last position any source reported; kept after a release.
    static ScreenPoint PointerPosition();
    // 1 while the pointer is held, else 0; more when a source reports more touches.
    static int TouchCount();

    // Buttons 0..2 (0 left = the primary pointer, 1 right, 2 middle); another index is a caller error.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Any key or mouse button held / pressed this frame.
    static bool AnyKey();
    static bool AnyKeyDown();

    // Screen size in pixels; default 1080 x 1920 (a portrait phone). Both must be positive.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
    // Converts window pixels (from the top-left corner, y down) to a ScreenPoint with the current height.
    static ScreenPoint FromTopLeftPixels(float x, float yFromTop);

    // The source polled by each BeginFrame; null for none. Input shares ownership.
    static void SetSource(std::shared_ptr<InputSource> source);
    static const std::shared_ptr<InputSource>& Source();

    // No source, nothing held, position (0, 0), default screen size, frame 0.
    static void ResetForTests();
};

} // namespace engine
