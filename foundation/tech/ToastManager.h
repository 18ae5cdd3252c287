#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"

#include <memory>
#include <string>
#include <vector>

namespace TavrinPackages::Tech
{

class Toast;
class ToastData;

// Short text messages in a box near the top of the screen, above everything else ("Video not ready yet").
// Each message builds its own small object tree on a shared overlay canvas created on first use; the look
// comes from the data asset "ToastData". The canvas and the list are handles: a canvas whose scene was
// unloaded counts as absent and the next message makes a new one. Main thread only.
class ToastManager
{
public:
    static constexpr const char* kToastDataPath = "data/ToastData";
    static constexpr int kUiLayer = 5;

    // Shows one message; messages shown while others are visible overlap at the same place.
    static void NewToast(const std::string& message);

    // The messages on screen, oldest first.
    static std::vector<Toast*> Toasts();
    static engine::Canvas* CurrentCanvas() { return s_Canvas.Get(); }
    // Forgets the style, the canvas and the list (tests).
    static void ResetForTests();

private:
    static const ToastData* Style();
    static engine::Canvas& Canvas(const ToastData& style);

    static inline engine::Handle<engine::Canvas> s_Canvas;
    static inline std::vector<engine::Handle<Toast>> s_Toasts;
    static inline std::shared_ptr<ToastData> s_ToastData;
};

} // namespace TavrinPackages::Tech
