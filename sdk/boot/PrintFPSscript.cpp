#include "sdk/boot/PrintFPSscript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace sdk
{

ENGINE_REGISTER_TYPE(PrintFPSscript, "sdk.PrintFPSscript") {}

namespace
{
// Smoothing: the new average weighs the old one 99 times and the frame once.
constexpr float kHistoryWeight = 99;
constexpr float kWeightSum = 100;
// Far above any real frame rate; keeps the conversion to an integer defined for tiny frame times.
constexpr double kLargestShownRate = 1e9;
} // namespace

std::string PrintFPSscript::FpsText(float averageDelta)
{
    if (!(averageDelta > 0))
        return kPrefix;
    // nearbyint rounds to the nearest integer, halves to the even one (the default rounding mode).
    const double rate = std::min(std::nearbyint(1.0 / averageDelta), kLargestShownRate);
    return fmt::format("{}{}", kPrefix, static_cast<long long>(rate));
}

void PrintFPSscript::Start()
{
    CreateDisplay();
    AverageDelta = static_cast<float>(engine::Time::DeltaTime());
}

void PrintFPSscript::CreateDisplay()
{
    engine::Canvas* canvas = engine::Runtime::FindObjectOfType<engine::Canvas>();
    if (!canvas)
    {
        engine::Log::Warning("PrintFPSscript: no canvas in the scene; the frame rate is not shown");
        return;
    }
    CanvasObject = &canvas->GetGameObject();
    engine::GameObject& display = engine::GameObject::Create(kDisplayName, &canvas->GetTransform(),
                                                             engine::RectTransform::StaticType());
    engine::Transform& transform = display.GetTransform();
    transform.SetPosition({0, kDisplayHeight, 0});
    const engine::Vector3 local = transform.GetLocalPosition();
    transform.SetLocalPosition({0, local.y, 0});
    transform.SetLocalScale({1, 1, 1});
    engine::Text& text = *display.AddComponent<engine::Text>();
    text.SetFont(engine::Font::Default());
    text.SetFontSize(kFontSize);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    text.SetOverflow(engine::TextOverflow::Overflow);
    FPS_Text = &text;
}

void PrintFPSscript::Update()
{
    AverageDelta =
        (AverageDelta * kHistoryWeight + static_cast<float>(engine::Time::DeltaTime())) / kWeightSum;
    if (engine::Text* text = FPS_Text.Get())
        text->SetText(FpsText(AverageDelta));
}

} // namespace sdk
