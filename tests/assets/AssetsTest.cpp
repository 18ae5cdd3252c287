/*
 * Loads the game's authored scenes, templates, records, sounds and settings from the source tree
 * and checks that they fit what the code looks up in them. The fixture points the engine at the
 * real asset folder and undoes that afterwards. Some tests load whole scenes and inspect the live
 * objects; others load single templates and measure their geometry against the chisel, the logs
 * and the lanes. Small helpers turn meshes, colliders and section markers into boxes and spans in
 * one common space. Log captures make a test fail on errors that loading reports without returning
 * them.
 */
#include "course/background/BackgroundLoop.h"
#include "course/background/LoopTile.h"
#include "course/background/Props.h"
#include "course/background/PropsSpawnArea.h"
#include "course/background/Water.h"
#include "course/boss/Boss.h"
#include "course/finish/EndOfTheRoadScript.h"
#include "course/finish/FinishLineScript.h"
#include "course/level/LevelElement.h"
#include "course/level/LevelElementUnlockProgress.h"
#include "course/level/LevelManagerScript.h"
#include "course/level/LmBonus.h"
#include "course/level/PremadeLevel.h"
#include "course/level/SpecificPremadeLevel.h"
#include "course/obstacles/GlassScript.h"
#include "course/obstacles/GlassVisual.h"
#include "course/obstacles/IronObstacle.h"
#include "course/obstacles/Pendulum.h"
#include "course/obstacles/Pinata.h"
#include "course/obstacles/Ramp.h"
#include "course/obstacles/SawScript.h"
#include "course/obstacles/ScaleIndicatorScript.h"
#include "course/obstacles/ScaleScript.h"
#include "course/obstacles/Target.h"
#include "course/obstacles/TreeObstacleScript.h"
#include "course/obstacles/WallScript.h"
#include "course/path/DugWaveScript.h"
#include "course/path/Extremity.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathElementType.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "course/path/SectionMarkerScript.h"
#include "course/path/SectionStraight.h"
#include "course/path/SectionTurningLog.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/AssetSource.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMesh.h"
#include "engine/ui/UiImage.h"
#include "foundation/tech/PoolManager.h"
#include "foundation/tech/TimeManager.h"
#include "foundation/tech/ToastData.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/ambience/ColorTheme.h"
#include "run/ambience/SoundManager.h"
#include "run/ambience/ThemeManagerScript.h"
#include "run/ambience/TimeManager.h"
#include "run/behaviours/Floater.h"
#include "run/breaking/Brick.h"
#include "run/camera/CameraScript.h"
#include "run/camera/HorizontalFieldOfViewScript.h"
#include "run/chisel/ChiselColliderScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/flow/HelpScript.h"
#include "run/flow/ResultScreensStandIn.h"
#include "run/fx/CoinExplosion.h"
#include "run/fx/CutParticlesScript.h"
#include "run/fx/FxManager.h"
#include "run/fx/MagnetFx.h"
#include "run/fx/SpeedWaveScript.h"
#include "run/fx/WreckCollectExplosion.h"
#include "run/gameplay/BoxingGlove.h"
#include "run/gameplay/CircleScript.h"
#include "run/gameplay/FeverEffectScript.h"
#include "run/gameplay/FeverScript.h"
#include "run/input/ControllerManager.h"
#include "run/input/InputManager.h"
#include "run/input/JoystickScript.h"
#include "run/roll/SpiralMesh.h"
#include "run/roll/SpiralScrit.h"
#include "run/skins/Hand.h"
#include "run/skins/RagdollController.h"
#include "run/skins/Skin.h"
#include "run/skins/SkinController.h"
#include "run/skins/WoodmanCharacterController.h"
#include "screens/framework/AnalyticsController.h"
#include "screens/framework/UIManager.h"
#include "sdk/Corvex.h"
#include "sdk/CorvexRoot.h"
#include "sdk/ads/InactivityScreenController.h"
#include "sdk/boot/LoadingCustomSlider.h"
#include "sdk/boot/LoadingScene.h"
#include "sdk/config/ABTestLoader.h"
#include "sdk/offline/FlightModeController.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tests
{
namespace
{

// Loads the authored content the game ships with, through the same loaders as the game, and checks that every
// file loads without an error and that the scenes hold the objects the code looks up.
class AssetsTest : public engine::testing::RuntimeFixture
{
protected:
    // The order matters: the folders are set first, then the asset source that reads through them,
    // then the scene builder that turns scene files into objects. Nothing may be loaded before
    // this is done, so tests call the loaders from their bodies and not from constructors.
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // The process id in the name keeps test processes that run at the same time out of one
        // another's data folder, which TearDown deletes with its contents.
        dataFolder =
            std::filesystem::temp_directory_path() / ("chiselrun-assets-test-" + std::to_string(::getpid()));
        engine::Paths::SetDataFolder(dataFolder);
        engine::Paths::SetAssetFolder(std::filesystem::path(CHISELRUN_SOURCE_DIR) / "assets");
        // Two callbacks serve the engine's asset reads: one returns the text of a file and the
        // other lists a folder. Both resolve against the asset root set just above.
        engine::AssetSource::Install(
            [](std::string_view path) { return engine::Files::ReadText(engine::FileRoot::Assets, path); },
            [](std::string_view folder) { return engine::Files::List(engine::FileRoot::Assets, folder); });
        engine::Templates::InstallSceneBuilder();
    }
    // Undoes SetUp from the live objects outwards. The runtime shuts down while the assets and
    // folders are still in place, then the builder, the asset source and the paths are cleared, so
    // a later test starts without this one's settings. The data folder goes once nothing points to
    // it.
    void TearDown() override
    {
        engine::Runtime::Shutdown();
        engine::SceneManager::SetBuilder(nullptr);
        engine::AssetSource::InstallMemory({});
        engine::Paths::SetAssetFolder({});
        engine::Paths::SetDataFolder({});
        std::filesystem::remove_all(dataFolder);
        RuntimeFixture::TearDown();
    }
    std::filesystem::path dataFolder;
};

TEST_F(AssetsTest, EverySceneOfTheBuildListLoadsWithoutErrors)
{
    // Starts before the build list is read, so errors in the list itself count as well as those in
    // the scenes.
    engine::LogCapture capture;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    const auto scenes = engine::SceneManager::BuildList();
    ASSERT_GE(scenes.size(), 3u);
    for (const engine::SceneEntry& entry : scenes)
    {
        // The scenes go into the same active scene one after another and no frame is run, so this
        // covers reading and building the files, not how the scenes behave together.
        engine::Scene& scene = engine::Runtime::ActiveScene();
        EXPECT_TRUE(engine::Templates::LoadScene(entry.path, scene)) << entry.path;
    }
    // The count covers errors alone, while the text shown is the first captured message of
    // whatever level. The check for an empty list keeps the index 0 valid on the passing path,
    // where there may be no message.
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// Loads Main on top of Preload, which is how the two have to live together: the objects from
// Preload must still be found once Main is there. Finding exactly one time manager also shows that
// the second scene does not bring another.
TEST_F(AssetsTest, PreloadHoldsTheProcessLongObjectsAndMainTheStateMachine)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Preload");
    engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Additive);
    // Lets the requested loads take effect and the objects wake; the lookups by instance below
    // would find nothing before that.
    RunFrames(1);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<TavrinPackages::Tech::Times::TimeManager>().size(), 1u);
    EXPECT_NE(engine::GameObject::Find("Corvex"), nullptr);
    const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance();
    ASSERT_NE(loader, nullptr);
    // The size is asserted before index 0 is read, and the handle before it is followed, so broken
    // content ends the test with a message instead of a crash. The checks further down follow the
    // same pattern.
    ASSERT_EQ(loader->databaseObjects.size(), 1u);
    ASSERT_NE(loader->databaseObjects[0].Get(), nullptr);
    EXPECT_EQ(loader->databaseObjects[0]->GetName(), "FabricTailor") << "the boot starts the data store";
    const sdk::FlightModeController* flightMode = sdk::FlightModeController::Instance();
    ASSERT_NE(flightMode, nullptr);
    EXPECT_NE(flightMode->m_PopUpBlocker.Get(), nullptr);
    EXPECT_NE(flightMode->_videoParent.Get(), nullptr);
    EXPECT_NE(flightMode->_videoPlayerTemplate.Get(), nullptr);
    EXPECT_NE(flightMode->VideoImage(), nullptr);
    for (const std::string& ad : flightMode->_ads)
        EXPECT_TRUE(engine::Files::Exists(engine::FileRoot::Assets,
                                          sdk::FlightModeController::FakeAdPath(ad).value_or("")))
            << ad;
    const sdk::InactivityScreenController* inactivity = sdk::InactivityScreenController::Instance();
    ASSERT_NE(inactivity, nullptr);
    EXPECT_NE(inactivity->_root.Get(), nullptr);
    EXPECT_NE(inactivity->_button.Get(), nullptr);
    EXPECT_NE(inactivity->mrecAd.Get(), nullptr);
    // One frame after loading, the state machine must still be in its first state; nothing in the
    // scenes may push it on by itself.
    ASSERT_NE(run::GameStateManager::Instance(), nullptr);
    EXPECT_EQ(run::GameStateManager::Instance()->CurrentState(), run::GameState::START);
}

TEST_F(AssetsTest, MainHoldsTheEffectsManagerWithEveryTemplateItUses)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Main");
    RunFrames(1);
    run::FxManager* fx = run::FxManager::Instance();
    ASSERT_NE(fx, nullptr);
    // Begins after the scene has loaded, so it counts the errors of resolving these templates and
    // of Init, not those of the scene.
    engine::LogCapture capture;
    // A template reference holds a path and gives its object through Get. A path that leads
    // nowhere yields null, and printing the path names the culprit among the eight.
    for (const engine::TemplateRef* ref :
         {&fx->m_CoinCollectRef, &fx->m_CoinGenerator, &fx->m_BrokenWallRef, &fx->m_BrickRef,
          &fx->m_PerfectSignRef, &fx->m_MagnetFxRef, &fx->m_CollectWreckFxRef, &fx->m_SpiralCollisionRef})
        EXPECT_NE(ref->Get(), nullptr) << ref->Path();
    EXPECT_NE(fx->m_CoinGenerator.Get()->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(fx->m_SpiralCollisionRef.Get()->GetComponent<engine::ParticleSystem>(), nullptr);
    EXPECT_NE(fx->m_MagnetFxRef.Get()->GetComponent<run::MagnetFx>(), nullptr);

    // The pools are filled by Init, so it has to run before FindPool is asked for them.
    fx->Init();
    EXPECT_FALSE(fx->m_OriginalBrickPos.empty());
    const TavrinPackages::Tech::PoolManager* pools = fx->m_PoolManager.Get();
    ASSERT_NE(pools, nullptr);
    const auto* coins = pools->FindPool(run::FxManager::c_CoinCollectPool);
    const auto* wrecks = pools->FindPool(run::FxManager::c_WreckCollectPool);
    const auto* bricks = pools->FindPool(run::FxManager::c_BrickPool);
    ASSERT_TRUE(coins && wrecks && bricks);
    // Index 0 of each free list is read next, so all three must hold at least one instance. The
    // checks then look at a pooled copy and not at the template, which shows that the links
    // between its parts survive the copying.
    ASSERT_FALSE(coins->m_FreeInstances.empty() || wrecks->m_FreeInstances.empty() ||
                 bricks->m_FreeInstances.empty());
    EXPECT_NE(coins->m_FreeInstances[0]->GetComponent<run::CoinExplosion>()->m_ParticleSystem.Get(), nullptr);
    EXPECT_NE(wrecks->m_FreeInstances[0]->GetComponent<run::WreckCollectExplosion>()->m_ParticleSystem.Get(),
              nullptr);
    EXPECT_NE(bricks->m_FreeInstances[0]->GetComponent<run::Brick>()->m_Rigidbody.Get(), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// Walks up from the camera script: its parent is the shake holder, the parent of that is the rig
// root, and the root has no parent. The holder sits in between so that shaking and the pose of the
// rig are separate transforms that do not overwrite each other.
TEST_F(AssetsTest, MainHoldsTheCameraRigWithTheMainCameraAtItsEnd)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Main");
    RunFrames(1);
    const run::CameraScript* script = run::CameraScript::Instance();
    ASSERT_NE(script, nullptr);
    const engine::Transform* holder = script->GetTransform().GetParent();
    ASSERT_NE(holder, nullptr) << "the camera hangs under the shake holder";
    const engine::Transform* rig = holder->GetParent();
    ASSERT_NE(rig, nullptr) << "the shake holder hangs under the rig root";
    EXPECT_EQ(rig->GetParent(), nullptr) << "the rig root is a root of the scene";
    ASSERT_NE(script->Camera(), nullptr);
    EXPECT_EQ(engine::Camera::Main(), script->Camera());
    EXPECT_NE(script->GetComponent<run::HorizontalFieldOfViewScript>(), nullptr);
    // The authored start pose is the menu pose the run controller sets, so the first frame matches it.
    EXPECT_EQ(rig->GetLocalRotation(), engine::Quaternion::Euler(25, -20, 0));
    EXPECT_EQ(script->GetTransform().GetLocalPosition(), engine::Vector3(0, 0, -20));
}

TEST_F(AssetsTest, MainHoldsTheHintsUnderTheMainCameraWithEveryPartTheyAnimate)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Main");
    RunFrames(1);
    const run::HelpScript* help = run::HelpScript::Instance();
    ASSERT_NE(help, nullptr);
    // The object is inactive in the scene yet is still found through its instance, so lookups by
    // instance must keep working for objects that are switched off.
    EXPECT_FALSE(help->GetGameObject().ActiveSelf()) << "the hints wait for PLAY";
    ASSERT_NE(engine::Camera::Main(), nullptr);
    EXPECT_EQ(help->GetTransform().GetParent(), &engine::Camera::Main()->GetTransform());
    EXPECT_GT(help->HoldHelpFrequence, 0);
    EXPECT_GT(help->SwipeHelpFrequence, 0);
    EXPECT_FALSE(help->SwipeText.empty());
    ASSERT_NE(help->TutoText.Get(), nullptr);
    ASSERT_NE(help->FingerParticle.Get(), nullptr);
    EXPECT_FALSE(help->FingerParticle->Main().playOnAwake);
    ASSERT_NE(help->Hand.Get(), nullptr);
    // The fingertip has no handle of its own and is reached by its position among the children, so
    // inserting another child before it in the scene would break the lookup.
    const engine::Transform* fingertip = help->Hand->GetTransform().GetChild(0);
    ASSERT_NE(fingertip, nullptr) << "the hand's first child is the fingertip";
    // The four sprites must be switched off and have zero alpha as well. With one of the two
    // alone, a hint could flash for a frame when it is enabled or when its fade begins.
    for (const engine::SpriteRenderer* sprite :
         {help->Hand.Get(), help->Finger.Get(), help->Arrows.Get(),
          fingertip->GetGameObject().GetComponent<engine::SpriteRenderer>()})
    {
        ASSERT_NE(sprite, nullptr);
        EXPECT_NE(sprite->GetSprite(), nullptr) << sprite->GetName();
        EXPECT_FALSE(sprite->IsEnabled()) << sprite->GetName() << " starts off";
        EXPECT_EQ(sprite->GetColor().a, 0) << sprite->GetName() << " starts transparent";
    }
    for (engine::SystemLanguage language : {engine::SystemLanguage::English, engine::SystemLanguage::French})
        EXPECT_TRUE(engine::Localization::HasTranslation(run::HelpScript::kHoldTextKey, language));
}

TEST_F(AssetsTest, TheToastStyleLoads)
{
    engine::LogCapture capture;
    EXPECT_NE(engine::Resources::LoadRecord<TavrinPackages::Tech::ToastData>("data/ToastData"), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
}

// The authored course and chisel. Paths of the content the code is pointed at by the main scene.
constexpr std::string_view kChiselTemplate = "templates/run/chisel/Chisel.json";
// Also compared with the path stored in the skin controller, so moving the default skin means
// changing the chisel template and this constant together.
constexpr std::string_view kDefaultSkin = "templates/run/skins/SteelChisel.json";
constexpr std::string_view kTrunkSection = "templates/course/path/SectionTrunk.json";
// Scanned as a folder by several tests, so a new element file is checked without being listed
// anywhere here.
constexpr std::string_view kElementsFolder = "templates/course/elements";
constexpr std::string_view kStartingElement = "templates/course/elements/Starting.json";
constexpr std::string_view kFinishLine = "templates/course/finish/FinishLine.json";
constexpr std::string_view kCurveFinishLine = "templates/course/finish/CurveFinishLine.json";
constexpr float kLaneX = 1.5f; // the side lanes; the joystick is tuned to steer across them

std::vector<std::string> JsonFilesIn(std::string_view folder)
{
    std::vector<std::string> paths;
    // The listing gives names relative to the folder, while the loaders want paths from the asset
    // root, so the folder is put back in front. A folder without matching files gives an empty
    // list, which is why callers often check for that first.
    for (const std::string& name : engine::Files::List(engine::FileRoot::Assets, folder, ".json"))
        paths.push_back(std::string(folder) + "/" + name);
    return paths;
}

// Starts at the parent, so an object does not count as under itself, and climbs until it meets the
// ancestor or runs out of parents. The depth does not matter.
bool IsUnder(const engine::Transform& child, const engine::Transform& ancestor)
{
    for (const engine::Transform* at = child.GetParent(); at; at = at->GetParent())
        if (at == &ancestor)
            return true;
    return false;
}

// The box around every mesh under `root`, in the local space of `space`, each point turned by `turn` first.
engine::Bounds MeshBoundsIn(const engine::GameObject& root, const engine::Transform& space,
                            const engine::Quaternion& turn = engine::Quaternion::Identity())
{
    // Left empty until the first point is known. Starting from a default box would pull the origin
    // into the result, and a mesh lying from z 5 to 10 would seem to begin at 0.
    std::optional<engine::Bounds> bounds;
    for (const engine::MeshFilter* filter : root.GetComponentsInChildren<engine::MeshFilter>(true))
    {
        // A filter can be there without a mesh, for instance where code fills it later; it adds
        // nothing to the box.
        if (!filter->GetMesh())
            continue;
        const engine::Bounds local = filter->GetMesh()->GetBounds();
        // The three lowest bits of the counter choose the signs of x, y and z: corner 5 is binary
        // 101 and gives (+1, -1, +1). All eight corners are needed because after a rotation it is
        // no longer known which two are the extremes.
        for (int corner = 0; corner < 8; ++corner)
        {
            const engine::Vector3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                       (corner & 4) ? 1.0f : -1.0f);
            const engine::Vector3 offset(sign.x * local.extents.x, sign.y * local.extents.y,
                                         sign.z * local.extents.z);
            // Goes from the mesh's own space to the world and from there into the wanted space, so
            // the scale and rotation of the parents in between are included. The result encloses
            // the turned corners of the mesh's box and can therefore be somewhat larger than the
            // mesh itself.
            const engine::Vector3 world = filter->GetTransform().TransformPoint(local.center + offset);
            const engine::Vector3 point = turn * space.InverseTransformPoint(world);
            if (!bounds)
                bounds = engine::Bounds::FromMinMax(point, point);
            else
                bounds->Encapsulate(point);
        }
    }
    // With no mesh at all the result is a default box, so a caller that needs geometry has to
    // notice this through its own size checks.
    return bounds.value_or(engine::Bounds{});
}

// The box of every single mesh under `root`, in the local space of `space`.
std::vector<engine::Bounds> EachMeshBoundsIn(const engine::GameObject& root, const engine::Transform& space)
{
    std::vector<engine::Bounds> boxes;
    // The helper also walks the children of the object it is given, so a mesh that has further
    // meshes below it gets a box around all of them. The boxes belong to single meshes where the
    // meshes hang side by side.
    for (const engine::MeshFilter* filter : root.GetComponentsInChildren<engine::MeshFilter>(true))
        boxes.push_back(MeshBoundsIn(filter->GetGameObject(), space));
    return boxes;
}

// The ordinary log's width and trunk length, which the chisel and the elements are made to fit.
struct LogSize
{
    float width = 0;
    float trunkLenght = 0;
};

// Reads the sizes from the trunk template itself, so the tests follow the content when a log is
// made wider or longer. An ASSERT cannot be used in a function that returns a value; on failure it
// records the error and returns zeros, which the callers' own checks then reject.
LogSize TrunkSectionSize()
{
    const engine::GameObject* section = engine::Templates::Load(kTrunkSection);
    const course::SectionStraight* straight =
        section ? section->GetComponent<course::SectionStraight>() : nullptr;
    EXPECT_NE(straight, nullptr) << kTrunkSection;
    return straight ? LogSize{straight->Width, straight->TrunkLenght} : LogSize{};
}

TEST_F(AssetsTest, TheLoadingSceneShowsItsTitleAndBarThenBootsIntoMain)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene(0);
    // Brings the scene in without running a frame, so the slider is seen in its starting state
    // before any progress moves it.
    engine::SceneManager::ApplyPendingLoads();
    const sdk::LoadingScene* loading = sdk::LoadingScene::Instance();
    ASSERT_NE(loading, nullptr);
    const sdk::LoadingCustomSlider* slider = loading->Slider();
    ASSERT_NE(slider, nullptr);
    for (const engine::RectTransform* part :
         {slider->m_LoadingLeft.Get(), slider->m_LoadingRight.Get(), slider->m_LoadingCenter.Get()})
    {
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(IsUnder(*part, slider->GetTransform()));
    }
    // The left part starts scaled to c_Min and the right one to the rest, so the scales add up to
    // 1, and the centre piece is anchored at c_Min, exactly where the two meet.
    EXPECT_FLOAT_EQ(slider->m_LoadingLeft->GetLocalScale().x, sdk::LoadingCustomSlider::c_Min);
    EXPECT_FLOAT_EQ(slider->m_LoadingRight->GetLocalScale().x, 1 - sdk::LoadingCustomSlider::c_Min);
    EXPECT_FLOAT_EQ(slider->m_LoadingCenter->GetAnchorMin().x, sdk::LoadingCustomSlider::c_Min);
    // The two parts are the bar's own size before their scale: together they cover it exactly.
    const auto& bar = static_cast<const engine::RectTransform&>(slider->GetTransform());
    for (const engine::RectTransform* part : {slider->m_LoadingLeft.Get(), slider->m_LoadingRight.Get()})
    {
        EXPECT_FLOAT_EQ(part->GetRect().width, bar.GetRect().width) << part->GetGameObject().GetName();
        EXPECT_FLOAT_EQ(part->GetRect().height, bar.GetRect().height) << part->GetGameObject().GetName();
    }
    const auto texts = engine::Runtime::FindObjectsOfType<engine::Text>();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const engine::Text* text) { return text->GetText() == "chiselrun"; }));

    // Runs in steps of 0.1 seconds until Main appears, 100 steps or 10 seconds at most. The limit
    // turns a boot that hangs into a failed check instead of an endless test.
    for (int frame = 0; frame < 100 && !engine::SceneManager::GetSceneByName("Main"); ++frame)
        RunFrames(1, 0.1);
    ASSERT_NE(engine::SceneManager::GetSceneByName("Main"), nullptr) << "the boot reaches Main";
    // The two boot scenes must be gone after Main arrives, while the loader that lived in Preload
    // must still exist, which shows that it was carried over and not merely left behind with its
    // scene.
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Loading"), nullptr);
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Preload"), nullptr);
    EXPECT_NE(sdk::ABTestLoader::Instance(), nullptr) << "kept across the load";
}

TEST_F(AssetsTest, EveryTemplateOfTheRunAndTheCourseAndEveryLevelRecordLoadsWithoutErrors)
{
    engine::LogCapture capture;
    for (std::string_view folder :
         {"templates/run/chisel", "templates/run/fx", "templates/run/roll", "templates/run/skins",
          "templates/course/path", "templates/course/elements", "templates/course/finish",
          "templates/course/boss"})
    {
        const std::vector<std::string> paths = JsonFilesIn(folder);
        // A folder that is missing or renamed would give an empty list, and the loop below would
        // then pass without checking anything.
        EXPECT_FALSE(paths.empty()) << folder;
        for (const std::string& path : paths)
            EXPECT_NE(engine::Templates::Load(path), nullptr) << path;
    }
    // The record type cannot be read off a path, so each folder is paired with a function that
    // loads its files as the right type. A new kind of record needs a new row here and a larger
    // array size.
    const std::array<std::pair<std::string_view, std::function<bool(const std::string&)>>, 3> records{{
        {"data/levels", [](const std::string& path)
         { return engine::Resources::LoadRecord<course::PremadeLevel>(path) != nullptr; }},
        {"data/levels/pools", [](const std::string& path)
         { return engine::Resources::LoadRecord<course::LevelElement>(path) != nullptr; }},
        {"data/levels/unlock", [](const std::string& path)
         { return engine::Resources::LoadRecord<course::LevelElementUnlockProgress>(path) != nullptr; }},
    }};
    for (const auto& [folder, load] : records)
    {
        const std::vector<std::string> paths = JsonFilesIn(folder);
        EXPECT_FALSE(paths.empty()) << folder;
        for (const std::string& path : paths)
            EXPECT_TRUE(load(path)) << path;
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// Follows the links from the root of the chisel template to the parts its scripts use, in the
// template as loaded and without waking a copy. A missing link would otherwise show up only when
// the run reaches the code that follows it.
TEST_F(AssetsTest, TheChiselTemplateHoldsEveryPartTheChiselLooksUp)
{
    engine::LogCapture capture;
    const engine::GameObject* root = engine::Templates::Load(kChiselTemplate);
    ASSERT_NE(root, nullptr);
    const run::ChiselScript* chisel = root->GetComponent<run::ChiselScript>();
    ASSERT_NE(chisel, nullptr);
    EXPECT_NE(root->GetComponent<run::ControllerManager>(), nullptr)
        << "the control schemes live on the root";

    const engine::GameObject* moving = chisel->Chisel.Get();
    ASSERT_NE(moving, nullptr);
    EXPECT_EQ(moving->GetName(), "Chisel");
    // The scripts stay on the root while this child travels, so it has to hang directly under the
    // root: a transform in between would shift the local positions the code works with.
    EXPECT_EQ(moving->GetTransform().GetParent(), &root->GetTransform()) << "it moves in the root's space";
    const engine::GameObject* skin = chisel->SkinContainer.Get();
    ASSERT_NE(skin, nullptr);
    EXPECT_TRUE(IsUnder(skin->GetTransform(), moving->GetTransform()));
    const run::SkinController* skins = root->GetComponent<run::SkinController>();
    ASSERT_NE(skins, nullptr) << "the skin controller makes the visible chisel";
    // Two scripts refer to the container of the skin, and both have to mean the same transform, or
    // the skin would be built in one place and handled in another.
    EXPECT_EQ(skins->m_SkinContainer.Get(), &skin->GetTransform());
    EXPECT_EQ(skins->m_DefaultSkin.Path(), kDefaultSkin);
    EXPECT_EQ(skins->m_DefaultHandSkin.Path(), "templates/run/skins/Hand.json");
    EXPECT_NE(chisel->ChiselVisual.Get(), nullptr);

    // The blade's collider moves with a kinematic body; a static collider moved by hand would not push.
    const engine::Collider* blade = moving->GetComponent<engine::Collider>();
    ASSERT_NE(blade, nullptr);
    EXPECT_FALSE(blade->IsTrigger());
    ASSERT_NE(moving->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(moving->GetComponent<engine::Rigidbody>()->IsKinematic());

    // A trigger reports only against a body, and obstacles may have none: the front carries its own.
    const run::ChiselColliderScript* front = moving->GetComponentInChildren<run::ChiselColliderScript>(true);
    ASSERT_NE(front, nullptr);
    const engine::GameObject& frontObject = front->GetGameObject();
    ASSERT_NE(frontObject.GetComponent<engine::Collider>(), nullptr);
    EXPECT_TRUE(frontObject.GetComponent<engine::Collider>()->IsTrigger());
    ASSERT_NE(frontObject.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(frontObject.GetComponent<engine::Rigidbody>()->IsKinematic());

    // The cut particles play the default chips, or gold ones on bonus levels; both holders hold particles.
    const run::CutParticlesScript* particles = chisel->CutParticles.Get();
    ASSERT_NE(particles, nullptr);
    // Both holders are checked although one run uses one of them, since the choice depends on the
    // level and a broken gold holder would stay unnoticed until a bonus level.
    for (const engine::TemplateRef* holder :
         {&particles->ABtestDefaultParticles, &particles->ABtestGoldParticles})
    {
        ASSERT_NE(holder->Get(), nullptr) << holder->Path();
        EXPECT_NE(holder->Get()->GetComponentInChildren<engine::ParticleSystem>(true), nullptr)
            << holder->Path();
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, TheChiselsFeverEffectHoldsItsCircleAndBothParticleSystems)
{
    engine::LogCapture capture;
    const engine::GameObject* root = engine::Templates::Load(kChiselTemplate);
    ASSERT_NE(root, nullptr);
    const engine::GameObject* effectRoot = root->GetComponent<run::ChiselScript>()->FeverEffectRef.Get();
    ASSERT_NE(effectRoot, nullptr);
    const run::FeverEffectScript* effect = effectRoot->GetComponent<run::FeverEffectScript>();
    ASSERT_NE(effect, nullptr);
    EXPECT_NE(effect->ConvergingParticles.Get(), nullptr);
    EXPECT_NE(effect->ElectricityExplosionParticles.Get(), nullptr);
    // The effect runs between a lower and an upper value for both frequency and emission. Equal or
    // swapped limits would make it stay flat or weaken as the fever grows.
    EXPECT_GT(effect->MaxFrequency, effect->MinFrequency);
    EXPECT_GT(effect->MaxEmission, effect->MinEmission);
    const engine::GameObject* circle = effect->LineCircleRef.Get();
    ASSERT_NE(circle, nullptr) << effect->LineCircleRef.Path();
    EXPECT_NE(circle->GetComponent<run::CircleScript>(), nullptr);
    const engine::LineRenderer* line = circle->GetComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    // A line renderer draws an open line unless told to loop, which would leave a gap between the
    // last point and the first.
    EXPECT_TRUE(line->GetLoop());
    EXPECT_FALSE(line->GetUseWorldSpace()) << "the circle lies in its own, flattened, space";
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, MainHoldsTheFeverGaugeOffTheLeftEdgeWithItsBarAndLogo)
{
    ASSERT_TRUE(engine::SceneManager::LoadBuildList());
    engine::SceneManager::LoadScene("Main");
    RunFrames(1);
    const run::FeverScript* gauge = run::FeverScript::Instance();
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->IsHidden);
    EXPECT_NE(gauge->LogoImage.Get(), nullptr);
    ASSERT_NE(gauge->LoadingBar.Get(), nullptr);
    ASSERT_NE(gauge->LoadingBarBackground.Get(), nullptr);
    // The bar is laid out inside its background, so it has to be a child of it to move along when
    // the gauge slides in.
    EXPECT_TRUE(IsUnder(gauge->LoadingBar->GetTransform(), gauge->LoadingBarBackground->GetTransform()));
    EXPECT_FALSE(gauge->BackGroundImages.empty());
    const auto* rect = engine::GameObject::Cast<engine::RectTransform>(&gauge->GetTransform());
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetAnchorMin().x, 0) << "anchored at the left edge on every screen width";
    EXPECT_EQ(rect->GetAnchorMax().x, 0);
    // The right edge of the gauge is its anchored x plus the part of its width to the right of the
    // pivot. With a width of 100, a pivot of 0.5 and an x of -60 it lies at -60 + 50 = -10, left
    // of the screen's edge at 0.
    EXPECT_LE(rect->GetAnchoredPosition().x + rect->GetRect().width * (1 - rect->GetPivot().x), 0)
        << "off screen until shown";
}

// Every skin is seen, shows every mark of the wheel, has joints for the hands and a broken version whose
// pieces are seen and most of them fly; the hand has a grip for every skin shape and bones that can fall.
TEST_F(AssetsTest, EverySkinHasItsMarksJointsAndBrokenPiecesAndTheHandItsGripsAndBones)
{
    engine::LogCapture capture;
    int skinCount = 0;
    for (const std::string& path : JsonFilesIn("templates/run/skins"))
    {
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr) << path;
        const run::Skin* skin = root->GetComponent<run::Skin>();
        // The folder also holds templates that are no skins, such as the hand, and those are
        // passed over. The count below makes sure that the passing over does not empty the test.
        if (!skin)
            continue;
        ++skinCount;
        EXPECT_FALSE(root->GetComponentsInChildren<engine::MeshRenderer>(true).empty()) << path;
        // The loop takes the addresses of the handles because they are of one type but live in
        // separate members; the check is that each one points to something.
        for (const auto* mark : {&skin->Shield, &skin->DoubleCoin, &skin->DoubleScore, &skin->Magnet,
                                 &skin->LeftHandJoint, &skin->RightHandJoint})
            EXPECT_TRUE(*mark) << path;
        EXPECT_EQ(skin->DoubleScore->GetTransform().ChildCount(), 2) << path << ": the x2 and x4 texts";
        const engine::GameObject* broken = skin->BrokenChiselPrefab.Get();
        ASSERT_NE(broken, nullptr) << path;
        int bodies = 0;
        for (const engine::Transform* piece : broken->GetTransform().Children())
        {
            EXPECT_NE(piece->GetGameObject().GetComponent<engine::MeshRenderer>(), nullptr) << path;
            // Adds 1 for a piece that has a rigid body and 0 for one that has not. Pieces without
            // a body are allowed, but at least two must be able to fly apart.
            bodies += piece->GetGameObject().GetComponent<engine::Rigidbody>() != nullptr;
        }
        EXPECT_GE(bodies, 2) << path;
    }
    EXPECT_GE(skinCount, 6);

    const engine::GameObject* hand = engine::Templates::Load("templates/run/skins/Hand.json");
    ASSERT_NE(hand, nullptr);
    EXPECT_NE(hand->GetComponent<run::Hand>(), nullptr);
    const engine::Animator* animator = hand->GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->GetController(), nullptr);
    // States are looked up by the hash of their name, and a negative index means not found. The
    // names are matched letter by letter, so renaming a grip in the controller breaks the lookup
    // without an error from the loader.
    for (const char* grip : {"Standard", "Flat", "Pirate", "Celt", "Cutter", "Saw", "Dragon"})
        EXPECT_GE(animator->GetController()->FindStateByHash(engine::Animator::StringToHash(grip)), 0)
            << grip;
    EXPECT_NE(hand->GetComponentInChildren<run::RagdollController>(true), nullptr);
    // One body alone could fall but not bend, so at least two are needed for the hand to collapse
    // like a ragdoll.
    EXPECT_GE(hand->GetComponentsInChildren<engine::Rigidbody>(true).size(), 2u);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// What the chisel makes at each cut: the roll with everything it looks up, held as a kinematic trigger, with
// a usable curl; the chisel's SpiralRef is this template.
TEST_F(AssetsTest, TheChiselMakesItsRollsFromTheRollTemplateWithEveryPartTheRollUses)
{
    engine::LogCapture capture;
    const engine::GameObject* chiselRoot = engine::Templates::Load(kChiselTemplate);
    ASSERT_NE(chiselRoot, nullptr);
    const run::ChiselScript* chisel = chiselRoot->GetComponent<run::ChiselScript>();
    ASSERT_NE(chisel, nullptr);
    EXPECT_EQ(chisel->SpiralRef.Path(), "templates/run/roll/Spiral.json");
    const engine::GameObject* root = chisel->SpiralRef.Get();
    ASSERT_NE(root, nullptr);

    const run::SpiralScrit* roll = root->GetComponent<run::SpiralScrit>();
    ASSERT_NE(roll, nullptr);
    EXPECT_NE(root->GetComponent<run::SpiralMesh>(), nullptr);
    EXPECT_NE(root->GetComponent<engine::MeshFilter>(), nullptr);
    const engine::MeshRenderer* renderer = root->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    // The roll's mesh has two sub-meshes and the renderer pairs materials with them by index, so
    // both the number and the order of the materials matter.
    ASSERT_EQ(renderer->GetSharedMaterials().size(), 2u) << "one per sub-mesh";
    for (const auto& material : renderer->GetSharedMaterials())
        EXPECT_NE(material, nullptr);
    const engine::Rigidbody* body = root->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic()) << "held";
    const engine::MeshCollider* collider = root->GetComponent<engine::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_TRUE(collider->IsTrigger()) << "held";
    EXPECT_TRUE(collider->IsConvex()) << "a thrown body collides through the hull";
    EXPECT_NE(root->GetComponent<run::Floater>(), nullptr);

    // The curve must have keys, and none of them may give a radius of zero or less, which would
    // fold the curl into its own centre.
    ASSERT_FALSE(roll->RadiusByAngle.Keys().empty());
    for (const engine::Keyframe& key : roll->RadiusByAngle.Keys())
        EXPECT_GT(key.value, 0) << "at " << key.time << " degrees";
    // 3600 degrees are ten full turns. The radius there must exceed the one at the start, or the
    // layers of the curl would lie on top of one another.
    EXPECT_LT(roll->RadiusByAngle.Evaluate(0), roll->RadiusByAngle.Evaluate(3600))
        << "the curl opens as it grows";
    // This is a step in degrees; at zero the curl would gain no angle from one step to the next.
    EXPECT_GT(roll->MinResolutionInDeg, 0);
    EXPECT_NE(roll->FinishSpiralPhysicMaterial, nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// The blade digs along +z from the Chisel object's origin, where the skin sits; when lowered the chisel
// pitches 25 degrees nose down. In both poses every skin's edge must be the lowest and foremost point, so the
// wood is cut by the edge and nothing of the model sinks into the log ahead of it, and the handle trails up
// and back. The default skin's blade is as wide as the groove.
TEST_F(AssetsTest, EverySkinModelHasItsEdgeAtTheOriginAndItsHandleUpAndBackInBothPoses)
{
    // Read once from the trunk template, so the blade is compared with the log as authored and not
    // with a number copied into the test.
    const float width = TrunkSectionSize().width;
    for (const std::string& path : JsonFilesIn("templates/run/skins"))
    {
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr) << path;
        const engine::Transform* model = root->GetTransform().Find("Model");
        // Templates that are not skins, or skins without a child named Model, have no blade to
        // measure in this way.
        if (!root->GetComponent<run::Skin>() || !model)
            continue;
        for (float pitch : {0.0f, 25.0f})
        {
            SCOPED_TRACE(path + " at " + std::to_string(pitch));
            // The points are brought into the root's space first and turned afterwards, so the
            // rotation is about the root's origin, where the edge must lie. A model whose edge is
            // off the origin would therefore swing away when pitched, and the second pass would
            // show it.
            const engine::Bounds bounds = MeshBoundsIn(model->GetGameObject(), root->GetTransform(),
                                                       engine::Quaternion::Euler(pitch, 0, 0));
            // Passing at 0 and at 25 degrees is the stronger demand: a handle that is just above
            // the edge when level can dip below it once the chisel is lowered.
            EXPECT_NEAR(bounds.Min().y, 0.0f, 0.05f) << "the edge at the origin is the lowest point";
            EXPECT_LT(bounds.Max().z, 0.1f) << "nothing ahead of the edge";
            EXPECT_GT(bounds.Max().y, 1.0f) << "the handle rises";
            EXPECT_LT(bounds.Min().z, -1.5f) << "the handle trails behind";
            if (path == kDefaultSkin)
            {
                EXPECT_NEAR(bounds.Size().x, width, 0.05f) << "the blade is as wide as the log's groove";
            }
        }
    }
}

TEST_F(AssetsTest, EachSectionTemplateBuildsALogAroundItsGrooveWithoutCoveringIt)
{
    for (std::string_view path :
         {"templates/course/path/SectionTrunk.json", "templates/course/path/SectionBonus.json",
          "templates/course/path/SectionFinish.json"})
    {
        SCOPED_TRACE(path);
        engine::LogCapture capture;
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr);
        const course::SectionStraight* section = root->GetComponent<course::SectionStraight>();
        ASSERT_NE(section, nullptr);
        EXPECT_TRUE(section->Material_IN && section->Material_OUT);
        EXPECT_NE(section->Material_IN, section->Material_OUT) << "cuts must show against the uncut wood";

        const course::DugWaveScript* groove = section->DugWave.Get();
        ASSERT_NE(groove, nullptr);
        EXPECT_TRUE(IsUnder(groove->GetTransform(), root->GetTransform()));
        EXPECT_NE(groove->GetComponent<engine::MeshFilter>(), nullptr);
        EXPECT_NE(groove->GetComponent<engine::MeshRenderer>(), nullptr);
        // DepthMax is relative to the width, while MaxDepth is a length, so it is multiplied
        // first: a width of 2 and a DepthMax of 0.5 would give a groove 1 unit deep.
        const float depth = groove->DepthMax * section->Width;
        EXPECT_GE(depth, section->MaxDepth) << "the front and end faces reach below the deepest cut";

        // The trunk runs exactly one trunk length and stays out of the groove's box, whose top, front and
        // end the groove mesh draws: a trunk inside it would show over the cut wood.
        const engine::GameObject* trunk = section->TrunkRef.Get();
        ASSERT_NE(trunk, nullptr);
        // Measured in the trunk's own space, where z 0 is the front of the log, y 0 its top and x
        // 0 its middle. The groove's box is built in the same space below, so the two can be
        // compared directly.
        const engine::Bounds whole = MeshBoundsIn(*trunk, trunk->GetTransform());
        EXPECT_NEAR(whole.Min().z, 0.0f, 1e-3f);
        EXPECT_NEAR(whole.Max().z, section->TrunkLenght, 1e-3f);
        EXPECT_NEAR(whole.Max().y, 0.0f, 1e-3f) << "the log's top is flush with the groove's";
        const engine::Bounds open = engine::Bounds::FromMinMax(
            {-section->Width / 2, -depth, 0.0f}, {section->Width / 2, 0.0f, section->TrunkLenght});
        constexpr float kTouch = 1e-3f;
        // Tested piece by piece because the box around the whole trunk would fill the groove: the
        // wood to the left, to the right and below encloses the opening although no single piece
        // enters it.
        for (const engine::Bounds& box : EachMeshBoundsIn(*trunk, trunk->GetTransform()))
        {
            // Compares x and y alone, as the groove runs the full length of the trunk and a piece
            // anywhere along z would be in its way. Two boxes overlap when they do so on both
            // axes; kTouch lets a piece lie flush against the groove without counting.
            const bool overlaps = box.Min().x < open.Max().x - kTouch &&
                                  box.Max().x > open.Min().x + kTouch &&
                                  box.Min().y < open.Max().y - kTouch && box.Max().y > open.Min().y + kTouch;
            EXPECT_FALSE(overlaps) << "a trunk piece at x " << box.center.x << ", y " << box.center.y;
        }
        // Branches are optional: an empty path is fine, but a path that is given must load.
        EXPECT_TRUE(section->BranchRef.Path().empty() || section->BranchRef.Get())
            << section->BranchRef.Path();
        // The caps are not optional, so their paths must be set; whether they load and what they
        // hold is checked in a test of its own.
        EXPECT_FALSE(section->StartExtremityRef.Path().empty());
        EXPECT_FALSE(section->EndExtremityRef.Path().empty());
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
            << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
    }
}

TEST_F(AssetsTest, EachSectionTemplatesCapsAreExtremitiesAndTheEndCapCanBeKnockedOff)
{
    engine::LogCapture capture;
    for (std::string_view path :
         {"templates/course/path/SectionTrunk.json", "templates/course/path/SectionBonus.json",
          "templates/course/path/SectionFinish.json"})
    {
        SCOPED_TRACE(path);
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr);
        const course::SectionStraight* section = root->GetComponent<course::SectionStraight>();
        ASSERT_NE(section, nullptr);
        const engine::GameObject* start = section->StartExtremityRef.Get();
        const engine::GameObject* end = section->EndExtremityRef.Get();
        ASSERT_TRUE(start && end);
        for (const engine::GameObject* cap : {start, end})
        {
            EXPECT_NE(cap->GetComponent<course::Extremity>(), nullptr) << cap->GetName();
            EXPECT_NE(cap->GetComponentInChildren<engine::MeshRenderer>(true), nullptr) << cap->GetName();
        }
        // It rests with the log until the chisel digs out through the end and it is set loose.
        const engine::Rigidbody* body = end->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->IsKinematic());
        EXPECT_NE(end->GetComponentInChildren<engine::Collider>(true), nullptr)
            << "it tumbles when knocked off";
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// What a path element reads of its template when it is inserted: "MarkerStart" and "MarkerEnd" among its
// children, and section markers whose z scale is a whole number of trunks (the trunk count rounds the ratio).
TEST_F(AssetsTest, EveryPathElementHasItsEndMarkersAndLogsOfWholeTrunksWithinIt)
{
    const float trunk = TrunkSectionSize().trunkLenght;
    ASSERT_GT(trunk, 0.0f);
    std::vector<std::string> paths = JsonFilesIn(kElementsFolder);
    EXPECT_GE(paths.size(), 9u) << "eight elements and Starting at least";
    // The finish lines live in another folder but are inserted as path elements too, so they have
    // to obey the same rules.
    paths.insert(paths.end(), {std::string(kFinishLine), std::string(kCurveFinishLine)});
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(path);
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr);
        EXPECT_NE(root->GetComponent<course::PathElementScript>(), nullptr);
        const engine::Transform* start = root->GetTransform().Find("MarkerStart");
        const engine::Transform* end = root->GetTransform().Find("MarkerEnd");
        ASSERT_TRUE(start && end);
        const float startZ = start->GetLocalPosition().z;
        const float endZ = end->GetLocalPosition().z;
        EXPECT_LT(startZ, endZ);

        const auto markers = root->GetComponentsInChildren<course::SectionMarkerScript>(true);
        EXPECT_FALSE(markers.empty());
        for (const course::SectionMarkerScript* marker : markers)
        {
            const engine::Vector3 at = marker->GetTransform().GetLocalPosition();
            const float length = marker->GetTransform().GetLocalScale().z;
            // The scale of a marker along z is the length of its log. With trunks of 12 units, for
            // example, a scale of 48 gives 4 trunks; one of 54 gives 4.5, which rounding would
            // turn into a log that no longer fits its marker.
            const float trunks = length / trunk;
            // A log shorter than half a trunk would round to none at all, hence the separate check
            // for at least one.
            EXPECT_GE(std::nearbyint(trunks), 1.0f) << marker->GetName();
            EXPECT_NEAR(trunks, std::nearbyint(trunks), 0.01f) << marker->GetName() << " is not whole trunks";
            EXPECT_GE(at.z, startZ) << marker->GetName();
            // The marker's origin is the start of the log and not its middle, so the end is its z
            // plus the full length. The small allowance absorbs rounding.
            EXPECT_LE(at.z + length, endZ + 1e-3f) << marker->GetName();
            EXPECT_LE(std::abs(at.x), kLaneX) << marker->GetName() << " is off the lanes";
            EXPECT_EQ(marker->Lenght * 12.0f, length) << marker->GetName() << ": Lenght is the z scale / 12";
        }
        // Takes every pair of markers once, with j beginning after i.
        for (std::size_t i = 0; i < markers.size(); ++i)
            for (std::size_t j = i + 1; j < markers.size(); ++j)
            {
                const engine::Vector3 a = markers[i]->GetTransform().GetLocalPosition();
                const engine::Vector3 b = markers[j]->GetTransform().GetLocalPosition();
                const float aEnd = a.z + markers[i]->GetTransform().GetLocalScale().z;
                const float bEnd = b.z + markers[j]->GetTransform().GetLocalScale().z;
                // Logs conflict when they share a lane and their spans cross. The comparisons are
                // strict, so a log from 0 to 24 and another from 24 to 48 may meet end to end, and
                // logs side by side on different lanes may overlap in z.
                EXPECT_FALSE(a.x == b.x && a.z < bEnd && b.z < aEnd)
                    << markers[i]->GetName() << " and " << markers[j]->GetName() << " overlap";
            }
    }
}

// A turning log the chisel can ride and cut: it spins (the chisel's pace Width x RotationSpeed / 360 is not
// 0), its axis runs along the track, its top is level with the element's other logs (at the element's
// height), the deepest the blade sinks (MaxDepth under the top) leaves it at least MaxDepth from the axis,
// where it still cuts, the log between its offsets lies within the element, and its pieces and stands load.
// Only an element typed TURNING_LOG holds one, so the gameplay switches when the chisel reaches it.
TEST_F(AssetsTest, EveryTurningLogSpinsAlongTheTrackLevelWithTheLogsAndCanBeCutToItsDeepest)
{
    engine::LogCapture capture;
    int logs = 0;
    for (const std::string& path : JsonFilesIn(kElementsFolder))
    {
        SCOPED_TRACE(path);
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr);
        const auto turning = root->GetComponentsInChildren<course::SectionTurningLog>(true);
        const std::vector<course::PathElementType>& types =
            root->GetComponent<course::PathElementScript>()->ElementTypes;
        const bool typed =
            std::find(types.begin(), types.end(), course::PathElementType::TURNING_LOG) != types.end();
        // Checked in both directions: a turning log in an element without the type fails, and so
        // does the type on an element that holds no such log.
        EXPECT_EQ(typed, !turning.empty());
        const engine::Transform& space = root->GetTransform();
        const float endZ = space.Find("MarkerEnd")->GetLocalPosition().z;
        for (const course::SectionTurningLog* log : turning)
        {
            ++logs;
            // The pace is the log's width times its turns per second: a width of 2 at 180 degrees
            // a second gives 2 x 0.5 = 1 unit a second. A negative speed would carry the chisel
            // backwards.
            EXPECT_GT(log->Width * log->RotationSpeed / 360, 0.0f) << "the chisel's pace on it";
            ASSERT_NE(log->RotatingPart.Get(), nullptr);
            const engine::Transform& part = log->RotatingPart->GetTransform();
            // The cylinder's long axis is its own up direction. Turned into the element's space
            // its z must be almost 1; 0.999 leaves about two and a half degrees of tilt.
            const engine::Vector3 axis = space.InverseTransformDirection(part.Up());
            EXPECT_GT(axis.z, 0.999f) << "the log's axis runs along the track";
            // The axis lies one radius below the top, so a log of radius 1.5 must have its centre
            // at y -1.5 for the sum to be 0.
            EXPECT_NEAR(space.InverseTransformPoint(part.GetPosition()).y + log->LogRadius, 0.0f, 1e-4f)
                << "its top is level with the plain logs";
            // The same as asking for a radius of at least twice MaxDepth: with a radius of 2 and a
            // depth of 1 the blade stops 1 unit from the axis.
            EXPECT_GE(log->LogRadius - log->MaxDepth, log->MaxDepth) << "the deepest blade still cuts";
            const float startZ = space.InverseTransformPoint(log->GetTransform().GetPosition()).z;
            // The offsets are cut from both ends of the log, and something has to be left between
            // them to ride on.
            EXPECT_GT(log->Lenght - log->StartOffset - log->EndOffset, 0.0f);
            EXPECT_LE(startZ + log->Lenght, endZ + 1e-3f);
            for (const engine::TemplateRef* piece :
                 {&log->OutCylinder, &log->InCylinder, &log->RampCylinderEnterring,
                  &log->RampCylinderOutgoing, &log->SupportSTARTref, &log->SupportENDref})
            {
                ASSERT_NE(piece->Get(), nullptr) << piece->Path();
                EXPECT_NE(piece->Get()->GetComponentInChildren<engine::MeshRenderer>(true), nullptr)
                    << piece->Path();
            }
        }
    }
    // Makes sure the loop met at least one turning log, since without any the checks inside it
    // would not have run.
    EXPECT_GE(logs, 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// The arms character on the chisel: the skin controller drives it, it has both hands and an animator whose
// controller holds the parameters the character sets and the states it plays. The glove's speed rings are
// two rings hidden until the speed wave fades them in.
TEST_F(AssetsTest, TheChiselCarriesTheArmsCharacterAndTheGloveItsSpeedRings)
{
    engine::LogCapture capture;
    const engine::GameObject* chisel = engine::Templates::Load(kChiselTemplate);
    ASSERT_NE(chisel, nullptr);
    const run::SkinController* skins = chisel->GetComponent<run::SkinController>();
    ASSERT_NE(skins, nullptr);
    const run::WoodmanCharacterController* arms = skins->m_WoodmanCharacterController.Get();
    ASSERT_NE(arms, nullptr);
    EXPECT_TRUE(IsUnder(arms->GetTransform(), chisel->GetTransform()));
    EXPECT_TRUE(arms->RightHand && arms->LeftHand);
    ASSERT_TRUE(arms->Anim && arms->Anim->GetController());
    const engine::AnimatorController& moves = *arms->Anim->GetController();
    // The names come from the constants the character uses, so a parameter renamed in the
    // controller file fails here instead of leaving the arms motionless.
    for (std::string_view parameter :
         {run::WoodmanCharacterController::c_StartTrigger, run::WoodmanCharacterController::c_FloorBool,
          run::WoodmanCharacterController::c_DefeatTrigger})
        EXPECT_GE(moves.FindParameter(parameter), 0) << parameter;
    for (const char* state : {"Idle", "Run", "Jump", "Defeat"})
        EXPECT_GE(moves.FindState(state), 0) << state;

    const engine::GameObject* glove = engine::Templates::Load("templates/run/gameplay/BoxingGlove.json");
    ASSERT_NE(glove, nullptr);
    const engine::TemplateRef& waveRef = glove->GetComponent<run::BoxingGlove>()->SpeedWaveRef;
    ASSERT_NE(waveRef.Get(), nullptr);
    const run::SpeedWaveScript* wave = waveRef.Get()->GetComponent<run::SpeedWaveScript>();
    ASSERT_NE(wave, nullptr);
    EXPECT_GT(wave->Transparency, 0.0f);
    for (const engine::MeshRenderer* ring : {wave->Wave1.Get(), wave->Wave2.Get()})
    {
        ASSERT_NE(ring, nullptr);
        const std::shared_ptr<engine::Material> material = ring->GetSharedMaterials().at(0);
        // Opaque materials ignore alpha, so a ring has to be transparent for its alpha of 0 to
        // hide it.
        EXPECT_TRUE(material->IsTransparent());
        EXPECT_EQ(material->GetColor().a, 0.0f) << "hidden until loaded";
    }
    // Rings that moved at the same speed would keep the same distance and look like one.
    EXPECT_NE(wave->Wave1Speed, wave->Wave2Speed);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, MainHoldsTheRunControllerTheLevelManagerTheInputAndTheSun)
{
    engine::LogCapture capture;
    // The SDK's root object of "Preload": without it the run controller sends the game back to scene 0.
    engine::GameObject::Create("Corvex");
    // Loaded straight into the active scene without a frame being run, so what is expected below,
    // such as the initialised screen manager, has to be set up while the scene is loading.
    ASSERT_TRUE(engine::Templates::LoadScene("scenes/Main.json", engine::Runtime::ActiveScene()));

    const engine::GameObject* game = engine::GameObject::Find("GameScript");
    ASSERT_NE(game, nullptr);
    EXPECT_NE(game->GetComponent<run::GameScript>(), nullptr);
    EXPECT_NE(game->GetComponent<meta::CurrencyHelper>(), nullptr);
    EXPECT_NE(game->GetComponent<meta::SkinHelper>(), nullptr);
    // The level manager is looked up by type because its object's name does not matter to the
    // code, but there must be exactly one to find.
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<course::LevelManagerScript>().size(), 1u);
    const engine::GameObject* input = engine::GameObject::Find("InputManager");
    ASSERT_NE(input, nullptr);
    EXPECT_NE(input->GetComponent<run::InputManager>(), nullptr);
    EXPECT_NE(input->GetComponent<run::JoystickScript>(), nullptr);
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<run::ResultScreensStandIn>().size(), 1u);
    EXPECT_NE(screens::AnalyticsController::Instance(), nullptr);
    const screens::UIManager* ui = screens::UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->IsInitialized()) << "the run controller starts the screen manager";
    EXPECT_NE(ui->Canvas(), nullptr);

    const auto lights = engine::Runtime::FindObjectsOfType<engine::Light>();
    ASSERT_EQ(lights.size(), 1u) << "one light direction";
    EXPECT_EQ(lights[0]->GetLightType(), engine::LightType::Directional);
    // A directional light shines along its forward vector, so a negative y means that it comes
    // from above.
    EXPECT_LT(lights[0]->GetTransform().Forward().y, 0.0f) << "the sun shines down";
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, TheSoundManagerOfMainHoldsTheClipNamedAfterEachSound)
{
    engine::LogCapture capture;
    engine::GameObject::Create("Corvex"); // keeps the run controller from going back to scene 0
    ASSERT_TRUE(engine::Templates::LoadScene("scenes/Main.json", engine::Runtime::ActiveScene()));
    const engine::GameObject* object = engine::GameObject::Find("SoundManager");
    ASSERT_NE(object, nullptr);
    const run::SoundManager* manager = object->GetComponent<run::SoundManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(run::SoundManager::Instance(), manager);

    const std::vector<engine::EnumEntry>& sounds = engine::EnumInfoOf<run::Sounds>().Entries();
    // Guards the loop against an enum that registers fewer entries than the game has. Adding a
    // sound means changing this number and supplying a clip.
    ASSERT_EQ(sounds.size(), 12u);
    // The file name is made from the entry's own name, so a sound whose enumerator is renamed
    // needs its file renamed too.
    for (const engine::EnumEntry& sound : sounds)
    {
        const auto clip = manager->GetClip(static_cast<run::Sounds>(sound.value));
        ASSERT_NE(clip, nullptr) << sound.name;
        EXPECT_EQ(clip->Name(), "sounds/" + sound.name + ".wav");
        // A player lives 5 s: even at the lowest pitch no clip is cut.
        EXPECT_LT(clip->Length() / engine::AudioMixer::kMinPitch, 5.0) << sound.name;
        // Normalised to a peak of 0.3, so that three at full volume stay below full scale; none is silent.
        float peak = 0;
        for (const float sample : clip->Samples())
            peak = std::max(peak, std::abs(sample));
        EXPECT_NEAR(peak, 0.3f, 0.01f) << sound.name;
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, TheThemeManagerOfMainColoursTheMaterialsTheObstaclesShare)
{
    engine::LogCapture capture;
    engine::GameObject::Create("Corvex"); // keeps the run controller from going back to scene 0
    ASSERT_TRUE(engine::Templates::LoadScene("scenes/Main.json", engine::Runtime::ActiveScene()));
    const run::ThemeManagerScript* themes = run::ThemeManagerScript::Instance();
    ASSERT_NE(themes, nullptr);
    ASSERT_NE(run::TimeManager::Instance(), nullptr);
    // Obstacles name their materials by the same path: it must give the theme manager's very object.
    EXPECT_EQ(themes->SawMaterial, engine::RenderAssets::LoadMaterial("materials/Saw.json"));
    EXPECT_EQ(themes->BrickMaterial, engine::RenderAssets::LoadMaterial("materials/Brick.json"));
    ASSERT_NE(themes->BrickMaterial, nullptr);
    // The theme manager writes this property at run time, so the shader behind the material has to
    // know it.
    EXPECT_TRUE(themes->BrickMaterial->HasProperty(run::ThemeManagerScript::kBrickLineProperty));
    ASSERT_GE(themes->ColorThemes.size(), 5u);
    for (const engine::Handle<run::ColorTheme>& theme : themes->ColorThemes)
        EXPECT_NE(theme.Get(), nullptr);
    // Used as a time over which colours change, so it has to be more than zero.
    EXPECT_GT(themes->SmoothTime, 0.0f);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, TheLevelManagerOfMainPointsAtLoadableContentAndAGrowingLength)
{
    ASSERT_TRUE(engine::Templates::LoadScene("scenes/Main.json", engine::Runtime::ActiveScene()));
    const auto managers = engine::Runtime::FindObjectsOfType<course::LevelManagerScript>();
    ASSERT_EQ(managers.size(), 1u);
    const course::LevelManagerScript& manager = *managers[0];
    // Placed after the scene has loaded, so this test counts just the errors of following the
    // manager's references.
    engine::LogCapture capture;

    ASSERT_NE(manager.ChiselRef.Get(), nullptr);
    EXPECT_NE(manager.ChiselRef.Get()->GetComponent<run::ChiselScript>(), nullptr);
    for (const engine::TemplateRef* section :
         {&manager.TrunkSectionRef, &manager.BonusSectionRef, &manager.FinishSectionRef})
    {
        // Stops at the first section that does not load, since the next line follows the pointer.
        ASSERT_NE(section->Get(), nullptr) << section->Path();
        EXPECT_NE(section->Get()->GetComponent<course::SectionStraight>(), nullptr) << section->Path();
    }
    EXPECT_EQ(manager.FinishLine.Path(), kFinishLine);
    EXPECT_EQ(manager.CurveFinishLine.Path(), kCurveFinishLine);
    ASSERT_NE(manager.Starting.Get(), nullptr);
    const course::PathElementScript* starting =
        manager.Starting.Get()->GetComponent<course::PathElementScript>();
    ASSERT_NE(starting, nullptr);
    EXPECT_TRUE(starting->ElementTypes.empty()) << "an untyped first element is never filtered out";
    // Bonus levels may begin at level 2 at the earliest.
    EXPECT_GE(manager.FirstBonusLevel, 2) << "level 1 teaches the ordinary log";

    // Each premade level hands out path elements: its forced ones, then its pool.
    const auto handsOutElements = [](const course::PremadeLevel& level, const std::string& name)
    {
        const std::shared_ptr<const course::LevelElement> pool = level.m_LevelElement.Get();
        ASSERT_NE(pool, nullptr) << name;
        EXPECT_FALSE(pool->PathElements.empty()) << name;
        // A copy, because the pool is appended to it and the level itself has to stay as loaded.
        std::vector<engine::TemplateRef> all = level.ForceOrderElements;
        all.insert(all.end(), pool->PathElements.begin(), pool->PathElements.end());
        for (const engine::TemplateRef& element : all)
        {
            ASSERT_NE(element.Get(), nullptr) << name << ": " << element.Path();
            EXPECT_NE(element.Get()->GetComponent<course::PathElementScript>(), nullptr) << element.Path();
        }
    };
    // The number of levels is fixed here on purpose, so an entry lost from the scene's list is
    // noticed even though those left are in order.
    ASSERT_EQ(manager.PremadeLevels.size(), 25u);
    for (const auto& premade : manager.PremadeLevels)
    {
        ASSERT_NE(premade.Get(), nullptr) << premade.Path();
        handsOutElements(*premade.Get(), premade.Path());
    }
    const std::shared_ptr<const course::SpecificPremadeLevel> infinite = manager.InfinitePremadeLevel.Get();
    ASSERT_NE(infinite, nullptr);
    handsOutElements(*infinite, manager.InfinitePremadeLevel.Path());

    // A length of 0 or less would win a level at once; a falling one would make later levels shorter.
    float previous = 0;
    // Samples the curve at whole levels up to 100, well beyond the 25 premade ones, since the
    // infinite level still needs a length. Equal neighbours are allowed, so the curve may level
    // off but may not fall.
    for (int level = 1; level <= 100; ++level)
    {
        const float length = manager.LenghtToDig.Evaluate(static_cast<float>(level)) * 0.65f;
        EXPECT_GT(length, 0.0f) << "level " << level;
        EXPECT_GE(length, previous) << "level " << level;
        previous = length;
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// The box of a box collider in the local space of `space` (the collider's object neither turned nor scaled).
engine::Bounds BoxIn(const engine::BoxCollider& box, const engine::Transform& space)
{
    const engine::Vector3 center =
        space.InverseTransformPoint(box.GetTransform().TransformPoint(box.GetCenter()));
    // A collider gives its full size while bounds keep half of it: a box 5 units wide gets an
    // extent of 2.5 to each side. Neither rotation nor scale is applied to the size, so the box
    // must have none relative to the given space.
    return engine::Bounds{center, box.GetSize() * 0.5f};
}

// What the finish line's code and the chisel need of both finish-line elements: a finish-line element whose
// line is a box across every lane and the chisel's height, with its end of the road under it (so that a
// replayed line stops it) further along the element, both triggers.
TEST_F(AssetsTest, EachFinishLineLiesAcrossTheTrackWithItsEndOfTheRoadUnderItFurtherOn)
{
    for (std::string_view path : {kFinishLine, kCurveFinishLine})
    {
        SCOPED_TRACE(path);
        const engine::GameObject* root = engine::Templates::Load(path);
        ASSERT_NE(root, nullptr);
        const course::PathElementScript* element = root->GetComponent<course::PathElementScript>();
        ASSERT_NE(element, nullptr);
        // Compares the whole list, so an element that carried a second type besides the finish
        // line would fail as well.
        EXPECT_EQ(element->ElementTypes,
                  std::vector<course::PathElementType>{course::PathElementType::FINISH_LINE});
        const auto lines = root->GetComponentsInChildren<course::FinishLineScript>(true);
        ASSERT_EQ(lines.size(), 1u);
        const engine::BoxCollider* line = lines[0]->GetComponent<engine::BoxCollider>();
        ASSERT_NE(line, nullptr) << "the line becomes a trigger at its first frame";
        // Searched for below the line itself and not below the element, which proves that the end
        // of the road is its child.
        const course::EndOfTheRoadScript* end =
            lines[0]->GetComponentInChildren<course::EndOfTheRoadScript>(true);
        ASSERT_NE(end, nullptr);
        const engine::BoxCollider* road = end->GetComponent<engine::BoxCollider>();
        ASSERT_NE(road, nullptr);
        EXPECT_TRUE(road->IsTrigger());
        EXPECT_FALSE(end->Stopped);

        const engine::Transform& space = root->GetTransform();
        const float startZ = space.Find("MarkerStart")->GetLocalPosition().z;
        const float endZ = space.Find("MarkerEnd")->GetLocalPosition().z;
        const engine::Bounds lineBox = BoxIn(*line, space);
        const engine::Bounds roadBox = BoxIn(*road, space);
        // Together the next checks fix the order along the track: start marker, finish line, end
        // of the road, end marker. The chisel has to meet the line before the box that stops it.
        EXPECT_GT(lineBox.center.z, startZ);
        EXPECT_GT(roadBox.center.z, lineBox.center.z);
        EXPECT_LT(roadBox.center.z, endZ) << "the road goes on under the chisel up to its end";
        for (const engine::Bounds& box : {lineBox, roadBox})
        {
            // The outer lanes lie at 1.5, so the box has to reach at least from -2.5 to 2.5. The
            // extra unit covers the width of a chisel that rides on the outermost lane.
            EXPECT_LE(box.Min().x, -kLaneX - 1);
            EXPECT_GE(box.Max().x, kLaneX + 1);
            EXPECT_LE(box.Min().y, -0.5f) << "a blade in the groove";
            EXPECT_GE(box.Max().y, 2.0f) << "a raised chisel";
        }
    }
}

// Every authored element is reachable once the premade levels run out, and the element that the boss level
// and the fever's extra stretch copy (the first of level 1's pool) is a plain centred log.
TEST_F(AssetsTest, MainsBackgroundLoopCyclesFourZonesWhoseTilesHoldTheirPropsMarkersAndSpawnArea)
{
    engine::LogCapture capture;
    engine::GameObject::Create("Corvex");
    ASSERT_TRUE(engine::Templates::LoadScene("scenes/Main.json", engine::Runtime::ActiveScene()));
    const auto loops = engine::Runtime::FindObjectsOfType<course::BackgroundLoop>();
    ASSERT_EQ(loops.size(), 1u);
    ASSERT_NE(TavrinPackages::Tech::PoolManager::Instance(), nullptr) << "the pools of tiles and props";
    // Collected in the order of the loop's own list, because the zones follow one another in that
    // order during play and the comparison below checks the order too.
    std::vector<std::string> names;
    for (const course::BackgroundLoop::Zone& zone : loops[0]->ZoningDatas())
    {
        names.push_back(zone->m_ZoneName);
        const engine::GameObject* tileObject = zone->m_Tile.Get();
        ASSERT_NE(tileObject, nullptr) << zone->m_ZoneName;
        const auto* tile = tileObject->GetComponent<course::LoopTile>();
        ASSERT_NE(tile, nullptr) << zone->m_ZoneName;
        EXPECT_GT(tile->m_TileSize.z, 0) << zone->m_ZoneName;
        EXPECT_NE(tileObject->GetComponentInChildren<course::PropsSpawnArea>(true), nullptr)
            << zone->m_ZoneName;
        // The markers are reached by index, so their number is part of what the code relies on:
        // ten for the level's progress and five for the zones.
        EXPECT_EQ(tile->m_LevelProgress.size(), 10u) << zone->m_ZoneName;
        EXPECT_EQ(tile->m_ZoningProgress.size(), 5u) << zone->m_ZoneName;
        EXPECT_FALSE(tile->m_Props.empty()) << zone->m_ZoneName;
        for (const engine::TemplateRef& prop : tile->m_Props)
        {
            // One missing prop is reported by its path while the others are still checked.
            const engine::GameObject* propObject = prop.Get();
            EXPECT_TRUE(propObject && propObject->GetComponent<course::Props>()) << prop.Path();
        }
    }
    const std::vector<std::string> cycle = {"Workshop", "Forest River", "Snowy Yard",
                                            std::string(course::LevelManagerScript::kCaveRideZone)};
    EXPECT_EQ(names, cycle);
    // Index 1 is the forest river in the cycle expected above. The pointer is tested before use
    // because a tile that did not load has already been reported in the loop and should not end
    // the test here with a crash.
    const engine::GameObject* river = loops[0]->ZoningDatas()[1]->m_Tile.Get();
    const auto* water = river ? river->GetComponentInChildren<course::Water>(true) : nullptr;
    ASSERT_NE(water, nullptr) << "the forest river has its water";
    EXPECT_NE(water->m_WaterMatLowPerf, nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, TheInfiniteLevelDrawsEveryElementAndLevelOneStartsItsPoolWithAPlainLog)
{
    const std::shared_ptr<course::PremadeLevel> infinite =
        engine::Resources::LoadRecord<course::PremadeLevel>("data/levels/Infinite.json");
    ASSERT_TRUE(infinite && infinite->m_LevelElement.Get());
    // Collects the paths, not the loaded objects, so they can be compared with the file names from
    // the folder.
    std::vector<std::string> drawn;
    for (const engine::TemplateRef& element : infinite->m_LevelElement.Get()->PathElements)
        drawn.push_back(element.Path());
    // Starts from the files and looks each one up in the pool: an element file added to the folder
    // but forgotten in the infinite level fails here. The starting element is excepted, as the
    // level manager places that one itself.
    for (const std::string& path : JsonFilesIn(kElementsFolder))
    {
        if (path == kStartingElement)
            continue;
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), path), drawn.end()) << path << " is never drawn";
    }

    const std::shared_ptr<course::PremadeLevel> first =
        engine::Resources::LoadRecord<course::PremadeLevel>("data/levels/Level1.json");
    ASSERT_TRUE(first && first->m_LevelElement.Get());
    ASSERT_FALSE(first->m_LevelElement.Get()->PathElements.empty());
    // Taken from the front of the pool, so the order of that list matters and not just what is in
    // it.
    const engine::GameObject* basic = first->m_LevelElement.Get()->PathElements.front().Get();
    ASSERT_NE(basic, nullptr);
    const auto markers = basic->GetComponentsInChildren<course::SectionMarkerScript>(true);
    // One log on the centre lane and no type is what makes the element plain: nothing on it needs
    // steering or switches the gameplay.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->GetTransform().GetLocalPosition().x, 0.0f);
    EXPECT_TRUE(basic->GetComponent<course::PathElementScript>()->ElementTypes.empty());
}

// The obstacles' templates load and wake with every part their classes break: both looks of a pane with
// shard bodies on the shards' layer, the pinata's and the ramp's triggers and pieces, the target's models;
// the collision settings make layer 19 ignore the shards' layer.
// The chisel carries the boss; it plays its four states by name, is hit through its trigger, and drops
// boss-path elements that the chisel can dig and leave.
TEST_F(AssetsTest, TheChiselCarriesTheBossWithItsStatesItsHitColliderAndItsBossPathElements)
{
    engine::LogCapture capture;
    const engine::GameObject* chisel = engine::Templates::Load(kChiselTemplate);
    ASSERT_NE(chisel, nullptr);
    // The boss is searched for among inactive children too, since it can be part of the chisel's
    // template without being switched on.
    const course::Boss* boss = chisel->GetComponentInChildren<course::Boss>(true);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->GetTransform().GetParent(), &chisel->GetTransform()) << "it moves in the chisel's space";
    ASSERT_TRUE(boss->m_Collider && boss->m_Collider->IsTrigger());
    // The roll looks for the boss on the object whose collider it touched, so a collider placed on
    // a child would be hit without any effect.
    EXPECT_EQ(&boss->m_Collider->GetGameObject(), &boss->GetGameObject()) << "the roll finds the boss on it";
    const engine::Animator* animator = boss->GetComponentInChildren<engine::Animator>(true);
    ASSERT_TRUE(animator && animator->GetController());
    for (const char* state : {"Idle", "Attack", "Hit", "Die"})
        EXPECT_GE(animator->GetController()->FindState(state), 0) << state;
    EXPECT_GE(boss->BossPathElements.size(), 2u);
    for (const engine::TemplateRef& element : boss->BossPathElements)
    {
        const engine::GameObject* root = element.Get();
        ASSERT_NE(root, nullptr) << element.Path();
        const course::PathElementScript* script = root->GetComponent<course::PathElementScript>();
        ASSERT_NE(script, nullptr) << element.Path();
        EXPECT_FALSE(script->IsValide({course::PathElementType::BOSS_PATH})) << element.Path();
        // Boss elements are joined to the path by the same two markers as ordinary ones, so they
        // need both.
        EXPECT_TRUE(root->GetTransform().Find("MarkerStart") && root->GetTransform().Find("MarkerEnd"));
        EXPECT_FALSE(root->GetComponentsInChildren<course::SectionMarkerScript>(true).empty())
            << element.Path();
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

TEST_F(AssetsTest, TheObstacleTemplatesHoldThePartsTheirClassesBreak)
{
    engine::LogCapture capture;
    // Makes a live copy of each file instead of just loading it, so errors that arise while the
    // components wake are captured as well.
    for (const std::string& path : JsonFilesIn("templates/course/obstacles"))
        EXPECT_NE(engine::Templates::Instantiate(path), nullptr) << path;
    // Makes a fresh copy from a short name: "Ramp" becomes templates/course/obstacles/Ramp.json.
    // The return type is written out because the lambda has to return a reference and not a copy.
    const auto copy = [](const char* name) -> engine::GameObject&
    {
        engine::GameObject* object =
            engine::Templates::Instantiate(std::string("templates/course/obstacles/") + name + ".json");
        EXPECT_NE(object, nullptr) << name;
        return *object;
    };
    const course::GlassScript* pane = copy("GlassPane").GetComponent<course::GlassScript>();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->m_Collider && pane->m_Collider->IsTrigger());
    // Both looks are checked although a pane shows one of them, as the choice is made at run time.
    for (const course::GlassVisual* look : {pane->m_Glass.Get(), pane->m_Ice.Get()})
    {
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->m_IntactObject && look->m_BrokenObject);
        EXPECT_FALSE(look->BrokenParts.empty());
        for (const engine::Handle<engine::Rigidbody>& shard : look->BrokenParts)
            EXPECT_EQ(shard->GetGameObject().GetLayer(), 20);
    }
    // The course runs along +z, so a pane that faces the oncoming chisel has to look along -z.
    EXPECT_LT(pane->GetTransform().Forward().z, -0.99f) << "the pane faces the player";

    const course::Pinata* pinata = copy("Pinata").GetComponent<course::Pinata>();
    ASSERT_NE(pinata, nullptr);
    EXPECT_TRUE(pinata->m_Trigger && pinata->m_Trigger->IsTrigger() && pinata->m_PinataToDestroy);
    EXPECT_FALSE(pinata->m_RigidbodiesBroken.empty());
    EXPECT_FALSE(pinata->m_ConteffiExplosion.Path().empty());
    const course::Ramp* ramp = copy("Ramp").GetComponent<course::Ramp>();
    ASSERT_NE(ramp, nullptr);
    EXPECT_TRUE(ramp->m_Trigger && ramp->m_Trigger->IsTrigger() && ramp->m_RampToDestroy);
    EXPECT_FALSE(ramp->m_RigidbodiesBroken.empty());
    const course::Target* target = copy("Target").GetComponent<course::Target>();
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(target->TargetUnbroken && target->TargetBroken && target->GetComponent<engine::Collider>());
    // The intact model may be solid, but the broken one needs bodies for its pieces to fall.
    EXPECT_FALSE(target->TargetBroken->GetComponentsInChildren<engine::Rigidbody>(true).empty());
    EXPECT_NE(copy("IronBlock").GetComponent<course::IronObstacle>(), nullptr);
    EXPECT_NE(copy("Tree").GetComponent<course::TreeObstacleScript>(), nullptr);
    engine::GameObject& scale = copy("Scale");
    EXPECT_NE(scale.GetComponent<course::ScaleScript>(), nullptr);
    const course::ScaleIndicatorScript* needle = scale.GetComponentInChildren<course::ScaleIndicatorScript>();
    ASSERT_NE(needle, nullptr);
    EXPECT_TRUE(needle->Reference);

    const std::optional<std::string> settings = engine::AssetSource::ReadText("config/physics.json");
    ASSERT_TRUE(settings);
    const std::optional<nlohmann::json> matrix = engine::ParsePlainJson(*settings, "config/physics.json");
    ASSERT_TRUE(matrix);
    // The settings must be loaded into the physics engine before the two questions below, which
    // ask the engine and not the file.
    EXPECT_TRUE(engine::Physics::LoadCollisionMatrix(*matrix, "config/physics.json"));
    // Layer 20 is the one the shards were found on above, so the object that goes through the pane
    // does not bump into them. The check of layer 0 shows that the rule is narrow and that this
    // layer still collides with ordinary objects.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(course::GlassScript::kThroughPaneLayer, 20));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(course::GlassScript::kThroughPaneLayer, 0));
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// The wood of a path element: each log's lane and its span along the element.
struct Log
{
    float x = 0;
    float startZ = 0;
    float endZ = 0;
};

// A template holds markers in place of finished logs, so the length is taken from the marker's z
// scale. Positions are local, which equals the element's space for markers that hang directly
// under it.
std::vector<Log> LogsOf(const engine::GameObject& element)
{
    std::vector<Log> logs;
    for (const course::SectionMarkerScript* marker :
         element.GetComponentsInChildren<course::SectionMarkerScript>(true))
    {
        const engine::Transform& at = marker->GetTransform();
        logs.push_back({at.GetLocalPosition().x, at.GetLocalPosition().z,
                        at.GetLocalPosition().z + at.GetLocalScale().z});
    }
    return logs;
}

// The log the chisel digs at `z` of the element: the first one listed that covers it, its 2-unit lead-in
// included, whatever the lane the chisel steers to; none over a gap.
const Log* DugAt(const std::vector<Log>& logs, float z)
{
    constexpr float kLeadIn = 2;
    // The order of the list decides where two logs qualify. With logs from 0 to 24 and from 24 to
    // 48, z 23 belongs to the one listed first, because the lead-in of the second already starts
    // at 22. At z 24 the first has ended, as its end is excluded.
    const auto dug = std::find_if(logs.begin(), logs.end(),
                                  [z](const Log& log) { return log.startZ - kLeadIn <= z && z < log.endZ; });
    // The result points into the given list, so it is valid as long as that list is, and two
    // results can be compared to ask whether they are the same log.
    return dug == logs.end() ? nullptr : &*dug;
}

// What the player needs to get past an object: a big roll released before it, room to steer around it, or
// nothing (pickups, rewards, the ramp the chisel smashes).
enum class Passage
{
    Free,
    Broken,
    SteeredAround,
};

// The classes are listed by hand and everything else counts as Free. A new kind of obstacle has to
// be added here, or the tests on room and on bonus levels will pass it over.
Passage PassageOf(const engine::GameObject& object)
{
    if (object.GetComponent<course::GlassScript>() || object.GetComponent<course::Pinata>() ||
        object.GetComponent<course::SawScript>() || object.GetComponent<course::WallScript>() ||
        object.GetComponent<course::Pendulum>() || object.GetComponent<course::Target>())
        return Passage::Broken;
    if (object.GetComponent<course::IronObstacle>() || object.GetComponent<course::ScaleScript>() ||
        object.GetComponent<course::TreeObstacleScript>())
        return Passage::SteeredAround;
    return Passage::Free;
}

// The lanes on which a breakable obstacle meets the player: its own, or for a saw, which swings about the
// track's centre line wherever it is put, every lane within its swing.
std::vector<float> LanesMet(const engine::GameObject& obstacle, const std::vector<Log>& logs)
{
    const course::SawScript* saw = obstacle.GetComponent<course::SawScript>();
    if (!saw)
        return {obstacle.GetTransform().GetLocalPosition().x};
    std::vector<float> lanes;
    for (const Log& log : logs)
        if (std::abs(log.x) <= saw->Amplitude + 1e-3f)
            lanes.push_back(log.x);
    return lanes;
}

constexpr float kRoomToBreak = 12;  // wood to dig a big roll and let it go
constexpr float kElementMargin = 3; // objects keep off both ends, clear of the neighbours' objects

// Joins the asset fixture with a file name as parameter, so each element file becomes a test of
// its own and a failure names the file.
class EveryPathElementTest : public AssetsTest, public ::testing::WithParamInterface<std::string>
{
};

// Each object stands within the element's markers, off its first and last units, over its lanes or between
// them. A breakable obstacle has room on its lane to dig a big roll before it and wood going on after it; a
// sturdy one leaves a lane beside it, clear of it by the chisel's front, with wood from well before it.
TEST_P(EveryPathElementTest, PutsItsObjectsOnItsLanesWithRoomToBreakOrPassThem)
{
    engine::LogCapture capture;
    const engine::GameObject* chisel = engine::Templates::Load(kChiselTemplate);
    ASSERT_NE(chisel, nullptr);
    const run::ChiselColliderScript* front = chisel->GetComponentInChildren<run::ChiselColliderScript>(true);
    ASSERT_TRUE(front && front->GetComponent<engine::BoxCollider>());
    // Half the width of the front collider, since distances to obstacles are measured from the
    // middle of the chisel.
    const float chiselHalfWidth = front->GetComponent<engine::BoxCollider>()->GetSize().x / 2;

    const engine::GameObject* root = engine::Templates::Load(GetParam());
    ASSERT_NE(root, nullptr);
    const engine::Transform& space = root->GetTransform();
    const float startZ = space.Find("MarkerStart")->GetLocalPosition().z;
    const float endZ = space.Find("MarkerEnd")->GetLocalPosition().z;
    const std::vector<Log> logs = LogsOf(*root);
    ASSERT_FALSE(logs.empty());
    // Compares logs by lane alone. The list is known not to be empty here, so both iterators can
    // be followed.
    const auto [leftmost, rightmost] =
        std::minmax_element(logs.begin(), logs.end(), [](const Log& a, const Log& b) { return a.x < b.x; });

    // Looks at the direct children, whose local positions are positions in the element. Parts
    // deeper inside an obstacle belong to it and are not judged separately.
    for (int i = 0; i < space.ChildCount(); ++i)
    {
        const engine::GameObject& object = space.GetChild(i)->GetGameObject();
        // The markers describe the element itself and may lie on its ends, so the margins do not
        // apply to them.
        if (object.GetName() == "MarkerStart" || object.GetName() == "MarkerEnd" ||
            object.GetComponent<course::SectionMarkerScript>())
            continue;
        SCOPED_TRACE(object.GetName());
        const engine::Vector3 at = object.GetTransform().GetLocalPosition();
        EXPECT_GE(at.z, startZ + kElementMargin);
        EXPECT_LE(at.z, endZ - kElementMargin);
        EXPECT_GE(at.x, leftmost->x - 1e-3f) << "off the lanes";
        EXPECT_LE(at.x, rightmost->x + 1e-3f) << "off the lanes";

        switch (PassageOf(object))
        {
        case Passage::Free:
            break;
        case Passage::Broken:
        {
            // One log dug all the way from a roll's length before it, on a lane it comes over, going on past
            // it.
            const Log* dug = DugAt(logs, at.z - kRoomToBreak);
            const std::vector<float> lanes = LanesMet(object, logs);
            ASSERT_NE(dug, nullptr) << "no wood " << kRoomToBreak << " units before it";
            // Compares pointers: it must be the very same log at both places. For an obstacle at z
            // 20 on a log from 0 to 48, z 8 and z 20 both give that log. Two logs that meet in
            // between would not do, because the roll ends where the first one does.
            EXPECT_EQ(DugAt(logs, at.z), dug) << "the wood dug before it does not run up to it";
            EXPECT_GT(dug->endZ, at.z);
            EXPECT_TRUE(std::any_of(lanes.begin(), lanes.end(),
                                    [&](float lane) { return std::abs(lane - dug->x) < 1e-3f; }))
                << "the log dug before it, at x " << dug->x << ", is not a lane it stands on";
            break;
        }
        case Passage::SteeredAround:
        {
            // The wood dug beside it and before it lies on a lane its box leaves clear of the chisel's front.
            const engine::BoxCollider* body = object.GetComponent<engine::BoxCollider>();
            ASSERT_NE(body, nullptr);
            // Half the obstacle plus half the chisel is the distance at which the two just touch:
            // a box 1.5 wide and a front 1 wide would need 0.75 + 0.5 = 1.25 between their
            // middles.
            const float clearance = body->GetSize().x / 2 + chiselHalfWidth;
            // Steps one unit at a time from 12 units before the obstacle up to its middle, 13
            // places in all. The log may change on the way, but at each place there has to be one
            // and it has to be clear of the box.
            for (float z = at.z - kRoomToBreak; z <= at.z; z += 1)
            {
                const Log* dug = DugAt(logs, z);
                ASSERT_NE(dug, nullptr) << "no wood beside it at z " << z;
                EXPECT_GE(std::abs(dug->x - at.x), clearance) << "the log dug at z " << z << " runs into it";
            }
            break;
        }
        }
    }
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0)
        << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
}

// Lists the files with the standard library because the test names are needed before any SetUp has
// run, when the engine does not yet know its asset folder.
std::vector<std::string> ElementFiles()
{
    std::vector<std::string> paths;
    const std::filesystem::path folder =
        std::filesystem::path(CHISELRUN_SOURCE_DIR) / "assets" / kElementsFolder;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json")
            paths.push_back(std::string(kElementsFolder) + "/" + entry.path().filename().string());
    // A directory is read in no particular order; sorting keeps the list of tests the same from
    // one run and machine to the next.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// The name of a test is the file name without folder and ending. The test framework accepts
// letters, digits and underscores and wants each name once, so element files have to be named
// accordingly.
INSTANTIATE_TEST_SUITE_P(Elements, EveryPathElementTest, ::testing::ValuesIn(ElementFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         { return std::filesystem::path(info.param).stem().string(); });

// The bonus levels are for collecting: none of their elements holds an obstacle that nothing the player has
// breaks.
TEST_F(AssetsTest, NoBonusLevelHoldsASturdyObstacle)
{
    ASSERT_TRUE(engine::Templates::LoadScene("scenes/Main.json", engine::Runtime::ActiveScene()));
    const auto managers = engine::Runtime::FindObjectsOfType<course::LevelManagerScript>();
    ASSERT_EQ(managers.size(), 1u);
    const course::LevelManagerScript& manager = *managers[0];
    // Built from the manager's own first level and interval, so the test follows the scene's
    // settings when the bonus levels are moved.
    const course::LmBonus bonus(manager.FirstBonusLevel, manager.IntervalBonusLevel);
    int bonusLevels = 0;
    for (int level = 1; level <= static_cast<int>(manager.PremadeLevels.size()); ++level)
    {
        if (!bonus.IsCurrentMode(level))
            continue;
        ++bonusLevels;
        // Levels count from 1 and the list from 0, so level 1 is entry 0.
        const std::shared_ptr<const course::PremadeLevel> premade = manager.PremadeLevels[level - 1].Get();
        ASSERT_TRUE(premade && premade->m_LevelElement.Get()) << "level " << level;
        // The forced elements are copied before the pool is added, as both can appear in the level
        // and the loaded record must not change.
        std::vector<engine::TemplateRef> elements = premade->ForceOrderElements;
        const std::vector<engine::TemplateRef>& pool = premade->m_LevelElement.Get()->PathElements;
        elements.insert(elements.end(), pool.begin(), pool.end());
        for (const engine::TemplateRef& element : elements)
        {
            ASSERT_NE(element.Get(), nullptr) << element.Path();
            const engine::Transform& space = element.Get()->GetTransform();
            for (int i = 0; i < space.ChildCount(); ++i)
                EXPECT_NE(PassageOf(space.GetChild(i)->GetGameObject()), Passage::SteeredAround)
                    << "level " << level << ": " << element.Path() << " holds "
                    << space.GetChild(i)->GetGameObject().GetName();
        }
    }
    // If the settings put no bonus level among the premade ones, the loop would have checked
    // nothing; this makes that a failure.
    EXPECT_GE(bonusLevels, 1);
}

} // namespace
} // namespace tests
