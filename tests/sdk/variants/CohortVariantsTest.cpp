/*
 * Checks how components that depend on the player's cohort behave: a cohort list edited by hand, a
 * material swap, a light turn, a swap with no cohort condition and a button for debug builds. The
 * cohort tests first start the SDK in a chosen cohort, then create an object, add the component
 * under test, fill its fields and run one frame before reading the result. That order matters,
 * because the fields are set after AddComponent and have to be in place when the component acts.
 * The remaining tests use the components without starting the SDK.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "sdk/variants/ABTestButton.h"
#include "sdk/variants/ChangeMaterialABtest.h"
#include "sdk/variants/NewMaterials.h"
#include "sdk/variants/RotateLightAB.h"
#include "sdk/variants/Variant.h"
#include "tests/sdk/SdkFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sdk
{
namespace
{
using MaterialList = std::vector<std::shared_ptr<engine::Material>>;

// The SDK started with the player in `cohort` (empty: none, so "Default").
class CohortVariantsTest : public testing::SdkFixture
{
protected:
    // The debug-build flag is static and outlives a test, so it goes back to false here; otherwise
    // the debug button's test would leave it set for the next test in the same process.
    void TearDown() override
    {
        engine::SystemInfo::SetDebugBuild(false);
        SdkFixture::TearDown();
    }
    // Puts the cohort into the settings before StartSdk, then runs one frame. Tests add their
    // components afterwards, so these meet an SDK that has already started.
    void StartInCohort(const std::string& cohort)
    {
        PlaceAssetSettings({{"kind", "services"}, {"initDelaySeconds", 0}, {"cohort", cohort}});
        StartSdk();
        RunFrames(1);
    }
    // An object with a mesh renderer holding one "Original" material.
    static engine::MeshRenderer& NewRenderer()
    {
        engine::MeshRenderer& renderer =
            *engine::GameObject::Create("Rendered").AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(engine::Material::Create("Lit", "Original"));
        return renderer;
    }
    static MaterialList Alternative() { return {engine::Material::Create("Lit", "Alternative")}; }
    // Gives an empty string for a renderer without materials, so a swap that wrongly empties the
    // list fails the comparison instead of reading past the end.
    static std::string FirstMaterialName(const engine::MeshRenderer& renderer)
    {
        return renderer.GetSharedMaterials().empty() ? "" : renderer.GetSharedMaterials()[0]->GetName();
    }
};

TEST_F(CohortVariantsTest, AVariantAddsTheSelectedCohortOnceAndNeedsASelection)
{
    engine::LogCapture capture;
    Variant& variant = *engine::GameObject::Create("Screen").AddComponent<Variant>();
    // Nothing is selected yet, so this call has to log exactly one error and leave the list empty.
    variant.ApplyChange();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, std::string(Variant::kNoCohortSelectedError)), 1);
    EXPECT_TRUE(variant.CurrentCohorts.empty());

    variant.SetCurrentCohort("BossLevel");
    EXPECT_EQ(variant.CurrentCohort(), "") << "a selection counts once applied";
    // The first call moves the selection into the list; the second must not add "BossLevel" again.
    variant.ApplyChange();
    variant.ApplyChange();
    EXPECT_EQ(variant.CurrentCohorts, std::vector<std::string>{"BossLevel"});
    EXPECT_EQ(variant.CurrentCohort(), "BossLevel");
    EXPECT_TRUE(variant.IsVariantFor("BossLevel"));
    // Cohort names are compared with case.
    EXPECT_FALSE(variant.IsVariantFor("bosslevel"));
    variant.ClearList();
    EXPECT_TRUE(variant.CurrentCohorts.empty());
}

// One row of the table: the component's test name, the player's cohort, whether Mats is filled,
// and the name of the first material after a frame.
struct MaterialCase
{
    const char* abTestName;
    const char* playerCohort;
    bool withMaterials;
    const char* expected;
};

class NewMaterialsTest : public CohortVariantsTest, public ::testing::WithParamInterface<MaterialCase>
{
};

TEST_P(NewMaterialsTest, SwapsOnlyForItsOwnCohort)
{
    const MaterialCase& c = GetParam();
    StartInCohort(c.playerCohort);
    engine::MeshRenderer& renderer = NewRenderer();
    NewMaterials& variant = *renderer.GetGameObject().AddComponent<NewMaterials>();
    variant.ABTestName = c.abTestName;
    // Without this, Mats keeps its initial value, which checks that a matching cohort with nothing
    // to swap in leaves the renderer's material alone.
    if (c.withMaterials)
        variant.Mats = Alternative();
    RunFrames(1);
    EXPECT_EQ(FirstMaterialName(renderer), c.expected);
}

// The first row alone swaps, as its names match and it has materials. The second has another
// cohort. The third and fourth show that an empty test name matches nobody, even when the player's
// cohort is given as empty too. The last matches but has no materials.
INSTANTIATE_TEST_SUITE_P(Cohorts, NewMaterialsTest,
                         ::testing::Values(MaterialCase{"RedWalls", "RedWalls", true, "Alternative"},
                                           MaterialCase{"RedWalls", "BlueWalls", true, "Original"},
                                           MaterialCase{"", "", true, "Original"},
                                           MaterialCase{"", "RedWalls", true, "Original"},
                                           MaterialCase{"RedWalls", "RedWalls", false, "Original"}));

TEST_F(CohortVariantsTest, TheLightTurnsOnlyInItsCohort)
{
    for (const char* cohort : {"RotateLight", "Other"})
    {
        SCOPED_TRACE(cohort);
        // SetUp runs once per test, not once per pass, so the loop resets the SDK and the runtime
        // itself before starting in the next cohort.
        Corvex::ResetForTests();
        engine::Runtime::ResetForTests();
        StartInCohort(cohort);
        engine::GameObject& light = engine::GameObject::Create("Light");
        light.GetTransform().SetLocalEulerAngles({50, -30, 0});
        light.AddComponent<RotateLightAB>()->NewEulerAngle = {10, 20, 0};
        RunFrames(1);
        const engine::Vector3 expected =
            std::string(cohort) == "RotateLight" ? engine::Vector3{10, 20, 0} : engine::Vector3{50, -30, 0};
        EXPECT_NEAR(light.GetTransform().GetLocalEulerAngles().x, expected.x, 1e-3);
        // Angles are read back in the range 0 to 360, so the expected value is wrapped the same
        // way: -30 becomes 330, while 20 becomes 380 and then 20 again.
        EXPECT_NEAR(light.GetTransform().GetLocalEulerAngles().y, std::fmod(expected.y + 360.0f, 360.0f),
                    1e-3);
    }
}

TEST_F(CohortVariantsTest, TheUnconditionalSwapReplacesTheMaterialsWhenItWakes)
{
    engine::MeshRenderer& renderer = NewRenderer();
    // The object is inactive while NewMaterials is filled, so the component can't wake with an
    // empty list. Activating it swaps at once, with no frame run and no cohort set.
    renderer.GetGameObject().SetActive(false);
    renderer.GetGameObject().AddComponent<ChangeMaterialABtest>()->NewMaterials = Alternative();
    EXPECT_EQ(FirstMaterialName(renderer), "Original");
    renderer.GetGameObject().SetActive(true);
    EXPECT_EQ(FirstMaterialName(renderer), "Alternative");
}

TEST_F(CohortVariantsTest, TheDebugButtonFindsItsButtonAndShowsOnlyInDebugBuilds)
{
#ifdef CHISELRUN_DEBUG_BUILD
    // A build with this macro checks just the debug setting; other builds check both.
    const std::vector<bool> debugSettings{true};
#else
    const std::vector<bool> debugSettings{false, true};
#endif
    for (bool debug : debugSettings)
    {
        engine::SystemInfo::SetDebugBuild(debug);
        engine::GameObject& holder = engine::GameObject::Create("DebugButton");
        engine::GameObject& child =
            engine::GameObject::Create("Button", &holder.GetTransform(), engine::RectTransform::StaticType());
        engine::Button* button = child.AddComponent<engine::Button>();
        ABTestButton& debugButton = *holder.AddComponent<ABTestButton>();
        // The child button exists before ABTestButton is added, and the lookup must succeed before
        // a frame has run. Hiding the holder is checked after the frame.
        EXPECT_EQ(debugButton.GetButton(), button);
        RunFrames(1);
        EXPECT_EQ(holder.ActiveSelf(), debug);
    }
}

} // namespace
} // namespace sdk
