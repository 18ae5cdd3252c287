/*
 * Exercises materials in two ways: built directly from a shader name, and loaded from JSON through
 * RenderAssets. The direct tests write values with the setters and read them back, which shows how
 * the shader decides which named properties exist and what a change of shader or a copy carries
 * over. The file tests place text in an in-memory asset source first, then load by path.
 * RenderAssets and AssetSource hold state shared by the whole process, so the fixture resets both.
 * Where errors are counted, a LogCapture is created before the call that should log.
 */
#include "engine/render/Material.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

TEST(Material, NamedColoursAreIgnoredWhenTheShaderLacksThem)
{
    auto brick = Material::Create("LitLine", "Brick");
    auto saw = Material::Create("Lit", "Saw");
    // LitLine has `_ColorLine` and Lit does not, so the same call stores red on brick and does
    // nothing on saw.
    brick->SetColor("_ColorLine", Color::Red());
    saw->SetColor("_ColorLine", Color::Red());
    saw->SetColor("_TintColor", Color::Red());
    EXPECT_EQ(brick->GetColor("_ColorLine"), Color::Red());
    EXPECT_TRUE(brick->HasProperty("_ColorLine"));
    EXPECT_FALSE(saw->HasProperty("_ColorLine"));
    // An absent colour reads as clear, which a present one could also hold. HasProperty is what
    // tells the two apart.
    EXPECT_EQ(saw->GetColor("_ColorLine"), Color::Clear());
    EXPECT_EQ(saw->GetColor("_TintColor"), Color::Clear());

    // The setter without a name writes `_Color`, so both ways of reading give blue.
    saw->SetColor(Color::Blue());
    EXPECT_EQ(saw->GetColor("_Color"), Color::Blue());
    EXPECT_EQ(saw->GetColor(), Color::Blue());
}

TEST(Material, UnknownShaderFallsBackToLitWithOneError)
{
    LogCapture capture;
    Material material("Nope", "Odd");
    EXPECT_EQ(material.GetShader().name, "Lit");
    // The opening quote in the searched text keeps this from matching the later AlsoNope message.
    EXPECT_EQ(capture.Count(LogLevel::Error, "unknown shader \"Nope\""), 1);
    material.SetShader("AlsoNope");
    EXPECT_EQ(material.GetShader().name, "Lit");
    EXPECT_EQ(capture.Count(LogLevel::Error, "AlsoNope"), 1);
}

TEST(Material, ChangingShaderKeepsSharedPropertiesAndTakesTheNewDefaults)
{
    Material material("Lit");
    material.SetColor(Color::Green());
    // `_Color` exists in both shaders, so green survives the switch. Lit has no `_TintColor`, so
    // that one starts at the Particles default of half grey, and the blend mode becomes additive
    // too.
    material.SetShader("Particles");
    EXPECT_EQ(material.GetColor(), Color::Green());
    EXPECT_EQ(material.GetColor("_TintColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(material.GetBlendMode(), BlendMode::Additive);
    EXPECT_TRUE(material.IsTransparent());
}

TEST(Material, CloneCopiesEveryValueIntoANewMaterial)
{
    auto original = Material::Create("LitLine", "Wall");
    original->SetColor(Color::Yellow());
    original->SetColor("_ColorLine", Color::Cyan());
    original->SetMainTextureScale({2, 3});
    original->SetMainTextureOffset({0.25f, 0.5f});
    original->SetMainTexture(Texture::Solid({1, 2, 3, 4}));
    auto copy = original->Clone();
    EXPECT_EQ(copy->GetName(), "Wall (Instance)");
    EXPECT_NE(copy->Serial(), original->Serial());
    EXPECT_EQ(copy->GetColor(), Color::Yellow());
    EXPECT_EQ(copy->GetColor("_ColorLine"), Color::Cyan());
    EXPECT_EQ(copy->GetMainTextureScale(), Vector2(2, 3));
    EXPECT_EQ(copy->GetMainTextureOffset(), Vector2(0.25f, 0.5f));
    EXPECT_EQ(copy->GetMainTexture(), original->GetMainTexture());
    // Written after the comparisons above, to show that the clone's values are separate from the
    // original's.
    copy->SetColor(Color::Black());
    EXPECT_EQ(original->GetColor(), Color::Yellow());
}

TEST(Material, ACopyKeepsTheNameAndValuesWithASerialOfItsOwn)
{
    Material box("LitLine", "Box");
    box.SetColor(Color::Red());
    // Unlike Clone, the copy constructor leaves the name as it is, with no " (Instance)" added.
    Material copy(box);
    EXPECT_EQ(copy.GetName(), "Box");
    EXPECT_EQ(copy.GetShader().name, "LitLine");
    EXPECT_EQ(copy.GetColor(), Color::Red());
    EXPECT_NE(copy.Serial(), box.Serial());

    Material other("Unlit", "Other");
    // Assignment replaces the shader and values but not the serial: it identifies the object, not
    // its contents. Code that remembers a material by serial therefore sees the same one after an
    // assignment.
    const uint64_t serial = other.Serial();
    other = box;
    EXPECT_EQ(other.GetShader().name, "LitLine");
    EXPECT_EQ(other.GetColor(), Color::Red());
    EXPECT_EQ(other.Serial(), serial);
}

class MaterialFiles : public ::testing::Test
{
protected:
    // Loaded materials are kept by path, so one left over from another test would be returned in
    // place of this test's file.
    void SetUp() override { RenderAssets::Clear(); }
    void TearDown() override
    {
        RenderAssets::Clear();
        AssetSource::InstallMemory({});
    }
};

TEST_F(MaterialFiles, LoadEveryKeyAndShareOneMaterialPerPath)
{
    // Colours come in two forms here: "#FF0000" reads as red, and the four numbers [0, 0, 1, 1] as
    // opaque blue.
    AssetSource::InstallMemory({{"materials/Brick.json", R"({"kind": "material", "name": "Brick",
        "shader": "LitLine", "color": "#FF0000", "colors": {"_ColorLine": [0, 0, 1, 1]},
        "textureScale": [1, 4], "textureOffset": [0.5, 0], "blend": "Transparent"})"}});
    LogCapture capture;
    auto brick = RenderAssets::LoadMaterial("materials/Brick");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_EQ(brick->GetName(), "Brick");
    EXPECT_EQ(brick->GetShader().name, "LitLine");
    EXPECT_EQ(brick->GetColor(), Color::Red());
    EXPECT_EQ(brick->GetColor("_ColorLine"), Color::Blue());
    EXPECT_EQ(brick->GetMainTextureScale(), Vector2(1, 4));
    EXPECT_EQ(brick->GetMainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(brick->GetBlendMode(), BlendMode::Transparent);
    // These compare pointers, so a second load must give the same object and not an equal one.
    EXPECT_EQ(RenderAssets::LoadMaterial("materials/Brick"), brick);
    EXPECT_EQ(RenderAssets::LoadMaterial("materials/Brick.json"), brick) << "one material for both spellings";
}

TEST_F(MaterialFiles, BadValuesAreLoggedWithTheFileAndKeyAndKeepTheirDefaults)
{
    // Three entries are wrong: the colour text, the blend name and the key "colour". The shader is
    // valid and must still be applied, so one bad entry does not stop the rest.
    AssetSource::InstallMemory({{"materials/Bad.json", R"({"kind": "material", "shader": "Unlit",
        "color": "not a colour", "blend": "Sideways", "colour": 1})"}});
    LogCapture capture;
    auto bad = RenderAssets::LoadMaterial("materials/Bad.json");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->GetShader().name, "Unlit");
    EXPECT_EQ(bad->GetColor(), Color::White());
    EXPECT_EQ(bad->GetBlendMode(), BlendMode::Opaque);
    // Each of the three errors names the file; the next three checks tell them apart. "/color"
    // does not match "colour", as the spellings part after "colo".
    EXPECT_EQ(capture.Count(LogLevel::Error, "materials/Bad.json"), 3);
    EXPECT_EQ(capture.Count(LogLevel::Error, "/color"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "/blend"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Error, "unknown key \"colour\""), 1);
}

TEST_F(MaterialFiles, AMissingFileOrAnotherKindGivesNullAndOneError)
{
    AssetSource::InstallMemory({{"materials/Record.json", R"({"kind": "record"})"}});
    LogCapture capture;
    EXPECT_EQ(RenderAssets::LoadMaterial("materials/None"), nullptr);
    EXPECT_EQ(RenderAssets::LoadMaterial("materials/Record"), nullptr);
    // With no text given, Count takes in every error: one for the absent file and one for the
    // record.
    EXPECT_EQ(capture.Count(LogLevel::Error), 2);
}

} // namespace
} // namespace engine
