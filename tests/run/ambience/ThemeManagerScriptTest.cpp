/*
 * Follows a colour theme from its seeded choice to the camera, the fog and two shared materials. A
 * level index is set, ChangeTheme picks a theme from it, and the next frame applies the pick: the
 * materials at once, the background after a delay and with easing. Further tests cover stepping
 * through the list by hand, an empty list, and giving the materials their colours back on
 * destruction. The random generator and the wall clock are global, so tests that depend on them
 * fix their state first.
 */
#include "run/ambience/ThemeManagerScript.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/WallClock.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "foundation/kit/ChangeCameraColorComponent.h"
#include "run/ambience/ColorTheme.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace run
{
namespace
{

// None of the grey themes has this red, so the saw colour tells whether a theme has been applied
// or undone.
const engine::Color kInitSaw{0.8f, 0.1f, 0.1f, 1};
const engine::Color kInitLine{0.1f, 0.1f, 0.1f, 1};
// The themes' greys run from 0 to 0.4, so 0.5 cannot be mistaken for one of them.
const engine::Color kCameraStart{0.5f, 0.5f, 0.5f, 1};

// A main camera, a level manager, the two shared materials and a theme manager with five themes whose
// colours tell them apart (theme i: background, saw and line all of grey level i / 10), started up.
class ThemeManagerScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        camera = engine::GameObject::Create("Main Camera").AddComponent<engine::Camera>();
        camera->SetBackgroundColor(kCameraStart);
        levels = engine::GameObject::Create("Levels").AddComponent<course::LevelManagerScript>();
        saw->SetColor(kInitSaw);
        brick->SetColor("_ColorLine", kInitLine);

        engine::GameObject& object = engine::GameObject::Create("ThemeManager");
        manager = object.AddComponent<ThemeManagerScript>();
        manager->SawMaterial = saw;
        manager->BrickMaterial = brick;
        manager->SmoothTime = 0.5f;
        manager->Delay = 0.2f;
        for (int i = 0; i < 5; ++i)
            manager->ColorThemes.push_back(MakeTheme(object, Grey(i)));
        // Init runs after the fields are filled and the materials have their starting colours,
        // because those colours are what the manager must put back when it is destroyed.
        manager->Init();
    }

    static engine::Color Grey(int i)
    {
        const float level = static_cast<float>(i) / 10;
        return {level, level, level, 1};
    }
    static ColorTheme* MakeTheme(engine::GameObject& parent, const engine::Color& color)
    {
        engine::GameObject& child = engine::GameObject::Create("Theme");
        child.GetTransform().SetParent(&parent.GetTransform(), false);
        ColorTheme* theme = child.AddComponent<ColorTheme>();
        theme->Background = theme->Obstacle = theme->Brick = color;
        return theme;
    }
    // The index is not checked, so it must lie within the list. The test that empties the list
    // therefore fetches its theme beforehand.
    ColorTheme* Theme(int i) const { return manager->ColorThemes[static_cast<std::size_t>(i)].Get(); }

    // Makes the choice and returns its index, but runs no frame: materials, camera and fog stay as
    // they were until the caller runs one.
    int ThemeOfLevel(int level)
    {
        levels->SetCurrentLevelIndex(level);
        manager->ChangeTheme();
        return manager->ThemeID;
    }
    // The component sits on the camera's object while a colour change is under way and is gone
    // when it ends, so its presence serves as the signal.
    bool CameraColorChanging() const
    {
        return camera->GetGameObject().GetComponent<foundation::ChangeCameraColorComponent>() != nullptr;
    }

    engine::Camera* camera = nullptr;
    course::LevelManagerScript* levels = nullptr;
    std::shared_ptr<engine::Material> saw = engine::Material::Create("Lit", "Saw");
    std::shared_ptr<engine::Material> brick = engine::Material::Create("LitLine", "Brick");
    ThemeManagerScript* manager = nullptr;
};

TEST_F(ThemeManagerScriptTest, ALevelGetsTheThemeOfItsSeedWhateverWasDrawnBefore)
{
    // Level 7 is expected to draw with seed 10. The same draw is made here directly to learn which
    // of the five themes that gives.
    engine::Random::InitState(10);
    const int drawnWithSeedTen = engine::Random::Range(0, 5);
    for (const std::uint32_t before : {0u, 1u, 77u, 123456u})
    {
        engine::Random::InitState(before);
        // Seeding differently and using up a value leaves the generator in a different state each
        // time; the choice must not depend on it.
        engine::Random::Value();
        EXPECT_EQ(ThemeOfLevel(7), drawnWithSeedTen) << "seed before: " << before;
        EXPECT_EQ(manager->CurrentTheme.Get(), Theme(drawnWithSeedTen));
    }
    std::vector<int> themes;
    for (int level = 1; level <= 12; ++level)
        themes.push_back(ThemeOfLevel(level));
    // A count of 12 would mean that each level drew the same theme as level 1.
    EXPECT_NE(std::count(themes.begin(), themes.end(), themes[0]), 12) << "levels do not all share one theme";
}

TEST_F(ThemeManagerScriptTest, AfterTheDrawTheGeneratorIsReseededFromTheClocksMilliseconds)
{
    // The fixed clock makes the reseeding predictable: its 345 ms must be the seed, so the next
    // value equals the first one drawn after InitState(345).
    engine::WallClock::UseFixed(engine::DateTime(2024, 3, 5, 10, 20, 30, 345, engine::DateTimeKind::Utc));
    ThemeOfLevel(7);
    const float next = engine::Random::Value();
    engine::Random::InitState(345);
    EXPECT_EQ(next, engine::Random::Value());
}

TEST_F(ThemeManagerScriptTest, TheNextFrameEasesCameraAndFogAndSetsTheMaterialsAtOnce)
{
    const int id = ThemeOfLevel(7);
    const engine::Color target = Grey(id);
    EXPECT_EQ(saw->GetColor(), kInitSaw) << "nothing before the next frame";
    RunFrames(1);
    EXPECT_EQ(saw->GetColor(), target);
    EXPECT_EQ(brick->GetColor("_ColorLine"), target);
    // The applied theme is remembered, which is how a later visit with the same theme can be
    // recognised as no change.
    EXPECT_EQ(manager->PreviousCurrentTheme.Get(), Theme(id));

    // With the frame before, this makes nine frames of 0.02 s, or 0.18 s.
    RunFrames(8); // still within the 0.2 s delay
    EXPECT_EQ(camera->GetBackgroundColor(), kCameraStart) << "the background waits for the delay";
    // Six seconds are far more than the 0.2 s delay and the 0.5 s smoothing, so the background
    // must have landed exactly on the target.
    RunFrames(300);
    EXPECT_EQ(camera->GetBackgroundColor(), target);
    EXPECT_EQ(engine::RenderSettings::GetFogColor(), target) << "the fog follows the background";
    EXPECT_FALSE(CameraColorChanging());
}

TEST_F(ThemeManagerScriptTest, TwoVisitsOnOneLevelStartNoColourChange)
{
    ThemeOfLevel(7);
    RunFrames(300);
    ASSERT_FALSE(CameraColorChanging());
    // The saw is repainted as a marker: if the second visit applied the theme again, it would turn
    // grey.
    saw->SetColor(kInitSaw);
    ThemeOfLevel(7);
    RunFrames(1);
    EXPECT_FALSE(CameraColorChanging());
    EXPECT_EQ(saw->GetColor(), kInitSaw) << "the same theme is not applied again";
}

TEST_F(ThemeManagerScriptTest, NextAndPreviousStopAtTheEndsOfTheList)
{
    struct StepCase
    {
        const char* label;
        int from;
        bool next;
        int id;
        int theme;
    };
    const StepCase cases[] = {
        {"next in the middle", 2, true, 3, 3},
        {"next on the last", 4, true, 4, 4},
        {"previous in the middle", 2, false, 1, 1},
        {"previous on the first", 0, false, 0, 0},
    };
    for (const StepCase& c : cases)
    {
        // Index and theme are both set by hand, so a case does not depend on where the previous
        // one stopped.
        manager->ThemeID = c.from;
        manager->CurrentTheme = Theme(c.from);
        if (c.next)
            manager->NextTheme();
        else
            manager->PreviousTheme();
        EXPECT_EQ(manager->ThemeID, c.id) << c.label;
        EXPECT_EQ(manager->CurrentTheme.Get(), Theme(c.theme)) << c.label;
    }
    // The list has five themes, so index 7 wraps to 7 mod 5 = 2. The result is the theme at the
    // wrapped index itself, not the one after it.
    manager->ThemeID = 7;
    EXPECT_EQ(manager->NextThemeToUnlock(), Theme(2)) << "the index wraps round the list";
}

TEST_F(ThemeManagerScriptTest, DestroyingTheManagerGivesTheSharedMaterialsBackTheirColours)
{
    ThemeOfLevel(7);
    RunFrames(1);
    // Makes sure the theme really was applied; without that, the checks after the destroy would
    // pass with nothing restored.
    ASSERT_NE(saw->GetColor(), kInitSaw);
    engine::Runtime::Destroy(&manager->GetGameObject());
    RunFrames(1);
    EXPECT_EQ(saw->GetColor(), kInitSaw);
    EXPECT_EQ(brick->GetColor("_ColorLine"), kInitLine);
}

TEST_F(ThemeManagerScriptTest, AManagerDestroyedBeforeItsStartUpLeavesTheMaterialsAlone)
{
    // Init is not called on this second manager, and it is destroyed before it gets a frame.
    engine::GameObject& object = engine::GameObject::Create("Late");
    auto* late = object.AddComponent<ThemeManagerScript>();
    late->SawMaterial = saw;
    late->BrickMaterial = brick;
    const engine::Color themed{0.2f, 0.6f, 0.9f, 1};
    saw->SetColor(themed);
    engine::Runtime::Destroy(&object);
    RunFrames(1);
    EXPECT_EQ(saw->GetColor(), themed) << "no colour was remembered, so none is put back";
}

TEST_F(ThemeManagerScriptTest, WithoutThemesTheCurrentThemeStays)
{
    // Fetched before the list is cleared. The theme's own object stays in the scene, so the
    // pointer remains valid.
    ColorTheme* current = Theme(3);
    manager->ThemeID = 3;
    manager->CurrentTheme = current;
    manager->ColorThemes.clear();
    ThemeOfLevel(7);
    manager->NextTheme();
    manager->PreviousTheme();
    EXPECT_EQ(manager->ThemeID, 3);
    EXPECT_EQ(manager->CurrentTheme.Get(), current);
    // With an empty list there is nothing to wrap round, so null is expected and not a division by
    // the size.
    EXPECT_EQ(manager->NextThemeToUnlock(), nullptr);
}

} // namespace
} // namespace run
