#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Text.h"

#include <string>

namespace sdk
{

// Shows the measured frame rate, "FPS : 60", in a text it creates under the scene's first canvas; the frame
// time is smoothed over about a hundred frames.
class PrintFPSscript : public engine::Component
{
    ENGINE_TYPE(PrintFPSscript, engine::Component)
public:
    static constexpr const char* kDisplayName = "FPS Display";
    static constexpr const char* kPrefix = "FPS : ";
    static constexpr float kFontSize = 60;
    static constexpr float kDisplayHeight = 100; // world y of the display

    engine::Handle<engine::GameObject> CanvasObject;
    engine::Handle<engine::Text> FPS_Text;
    float AverageDelta = 0;

    // The text for a smoothed frame time: the prefix and the rate rounded to the nearest integer, halves to
    // the even neighbour. A time of 0 or less has no rate: the prefix alone.
    static std::string FpsText(float averageDelta);

    void Start() override;
    void Update() override;

private:
    void CreateDisplay();
};

} // namespace sdk
