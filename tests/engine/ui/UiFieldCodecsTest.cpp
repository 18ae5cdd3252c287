/*
 * Checks how sprite and rectangle fields in template data become component values, and how bad
 * ones are reported. Each test puts its templates and images into an in-memory asset source, loads
 * a template and then inspects either the created components or the captured log.
 */
#include "engine/ui/UiFieldCodecs.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/PngBytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace engine
{
namespace
{

class UiFieldCodecsTest : public testing::UiFixture
{
protected:
    void TearDown() override
    {
        // The textures come from this test's in-memory files, so they are cleared before the next
        // test can install others under the same paths.
        RenderAssets::Clear();
        UiFixture::TearDown();
    }
};

TEST_F(UiFieldCodecsTest, ImagesAndRawImagesReadTheirSpritesAndRectanglesFromData)
{
    // A sprite can be an object with texture, rect and border, as on the root, or just a texture
    // path, as on "Whole". The "type" inside the fields is how the image is drawn, not the
    // component's type.
    AssetSource::InstallMemory({{"sprites/panel.png", testing::PngBytes(64, 32)},
                                {"templates/panel.json", R"({"kind": "template", "name": "Panel", "root": {
        "transform": "RectTransform",
        "components": [{"type": "Image", "fields": {"type": "Sliced", "color": [1, 0, 0, 1],
            "sprite": {"texture": "sprites/panel.png", "rect": [0, 0, 32, 32], "border": [4, 4, 4, 4]}}}],
        "children": [{"name": "Whole", "transform": "RectTransform",
                      "components": [{"type": "Image", "fields": {"sprite": "sprites/panel.png"}}]},
                     {"name": "Raw", "transform": "RectTransform",
                      "components": [{"type": "RawImage", "fields": {"uvRect": [0.25, 0, 0.5, 1]}}]}]}})"}});
    GameObject* panel = Templates::Load("templates/panel.json");
    ASSERT_NE(panel, nullptr);
    const auto* image = panel->GetComponent<UiImage>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetImageType(), ImageType::Sliced);
    ASSERT_NE(image->GetSprite().texture, nullptr);
    EXPECT_EQ(image->GetSprite().texture->Width(), 64);
    EXPECT_EQ(image->GetSprite().rect, (Rect{0, 0, 32, 32}));
    // The rect is in pixels and the UVs are fractions of the 64 x 32 texture: 32 / 64 = 0.5 wide
    // and 32 / 32 = 1 high.
    EXPECT_EQ(image->GetSprite().UvRect(), (Rect{0, 0, 0.5f, 1}));
    EXPECT_EQ(image->GetSprite().border, Vector4(4, 4, 4, 4));

    const auto* whole = panel->GetTransform().Find("Whole")->GetGameObject().GetComponent<UiImage>();
    // A bare path has no rect, so the sprite takes the full texture.
    EXPECT_EQ(whole->GetSprite().PixelSize(), Vector2(64, 32));
    const auto* raw = panel->GetTransform().Find("Raw")->GetGameObject().GetComponent<RawImage>();
    EXPECT_EQ(raw->GetUvRect(), (Rect{0.25f, 0, 0.5f, 1}));
}

TEST_F(UiFieldCodecsTest, BadSpritesAreReportedWithTheirKey)
{
    // The capture has to exist before the loads, since it is asked afterwards for the errors they
    // logged.
    LogCapture capture;
    AssetSource::InstallMemory(
        {{"templates/key.json", R"({"kind": "template", "name": "Key", "root": {"transform": "RectTransform",
            "components": [{"type": "Image", "fields": {"sprite": {"size": 3}}}]}})"},
         {"templates/missing.json", R"({"kind": "template", "name": "Missing", "root": {
            "transform": "RectTransform",
            "components": [{"type": "Image", "fields": {"sprite": "sprites/none.png"}}]}})"}});
    // One bad field makes the whole load fail with null instead of giving an object with an empty
    // sprite. The error names the field and the offending key or path.
    EXPECT_EQ(Templates::Load("templates/key.json"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "fields/sprite: unknown sprite key \"size\""), 1);
    EXPECT_EQ(Templates::Load("templates/missing.json"), nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error, "fields/sprite: no texture at \"sprites/none.png\""), 1);
}

} // namespace
} // namespace engine
