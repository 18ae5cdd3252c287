/*
 * Measures how long the canvas takes to produce its overlay meshes for a crowded screen. The tree
 * of panels, images and texts is built once under one scaled canvas and then left unchanged, so
 * the iterations repeat the same BuildOverlay work. The screen size is set before the canvas is
 * made.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace bench
{
namespace
{

// Both anchors and the pivot sit at (0, 0), so position and size are plain units that do not
// stretch with the parent. The cast is unchecked: the object must have been created with
// RectTransform::StaticType().
engine::RectTransform& Place(engine::GameObject& object, float x, float y, float width, float height)
{
    auto& rect = static_cast<engine::RectTransform&>(object.GetTransform());
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({0, 0});
    rect.SetPivot({0, 0});
    rect.SetAnchoredPosition({x, y});
    rect.SetSizeDelta({width, height});
    return rect;
}

// Laying out and building the drawing of one 1080 x 1920 screen: 250 images under nested panels and 50
// texts (a frame's whole UI work on the CPU; no GPU in the measure).
void LayOutAndBuildAScreenOfThreeHundredElements(benchmark::State& state)
{
    engine::Runtime::ResetForTests();
    engine::Input::SetScreenSize(1080, 1920);
    engine::GameObject& root =
        engine::GameObject::Create("Canvas", nullptr, engine::RectTransform::StaticType());
    root.AddComponent<engine::Canvas>();
    root.AddComponent<engine::CanvasScaler>();
    engine::Transform* panel = &root.GetTransform();
    for (int i = 0; i < 250; ++i)
    {
        // Images 0, 25, 50 and so on open a new panel, 10 in all. One row fills it: 25 images 40
        // apart end at 24 * 40 + 36 = 996 of its 1000 units.
        if (i % 25 == 0)
        {
            engine::GameObject& group = engine::GameObject::Create("Panel", &root.GetTransform(),
                                                                   engine::RectTransform::StaticType());
            Place(group, 40.0f, static_cast<float>(i / 25) * 180.0f, 1000.0f, 170.0f);
            panel = &group.GetTransform();
        }
        engine::GameObject& image =
            engine::GameObject::Create("Image", panel, engine::RectTransform::StaticType());
        Place(image, static_cast<float>(i % 25) * 40.0f, 10.0f, 36.0f, 36.0f);
        image.AddComponent<engine::UiImage>()->SetColor(engine::Color(0.9f, 0.7f, 0.2f));
    }
    for (int i = 0; i < 50; ++i)
    {
        engine::GameObject& label =
            engine::GameObject::Create("Text", &root.GetTransform(), engine::RectTransform::StaticType());
        Place(label, 40.0f + static_cast<float>(i % 5) * 200.0f, 1000.0f + static_cast<float>(i / 5) * 80.0f,
              190.0f, 70.0f);
        auto* text = label.AddComponent<engine::Text>();
        text->SetFontSize(36);
        // The number makes the strings differ, and the size tag gives a label two font sizes.
        text->SetText("Level " + std::to_string(i + 1) + " <size=50%>best</size>");
    }
    // One untimed frame, so that first-frame work stays out of the loop.
    engine::Runtime::Tick(1.0 / 60.0);
    for ([[maybe_unused]] auto _ : state)
    {
        auto meshes = engine::Canvas::BuildOverlay();
        benchmark::DoNotOptimize(meshes.data());
    }
    engine::Runtime::ResetForTests();
}
BENCHMARK(LayOutAndBuildAScreenOfThreeHundredElements)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace bench
