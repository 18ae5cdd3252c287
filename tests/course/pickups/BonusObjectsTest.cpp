/*
 * Exercises the bonus objects of a course: the hoop that pays coins for rolls, the plate that
 * starts a fever or makes the chisel dig wrongly, and the button that rolls press. A shared
 * fixture builds rolls and hoops, and subclasses add plates and buttons. Handlers such as
 * OnTriggerEnter are called directly where a test needs one exact hit, while magnet pulls, plate
 * lifetimes and button moves need frames to run. Frames advance game time by 0.02 s, so 500 of
 * them make the plates' 10 s interval. Objects whose script reads its fields on waking are created
 * inactive, filled in and then activated.
 */
#include "course/finish/SquareLineScript.h"
#include "course/lootboxes/LootBoxCreatorScript.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "course/pickups/BasketBallHoop.h"
#include "course/pickups/BonusPlateScript.h"
#include "course/pickups/InvisibleBoxButton.h"
#include "course/pickups/WOFManagerLinks.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "run/roll/SpiralScrit.h"
#include "tests/course/pickups/PickupsFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace course
{
namespace
{

class BonusObjectsTest : public testing::PickupsFixture
{
protected:
    // HoopMagneticActive is static and outlives the test, so it is cleared here or the power-up
    // would stay on for whichever test runs next.
    void TearDown() override
    {
        WOFManagerLinks::HoopMagneticActive = nullptr;
        PickupsFixture::TearDown();
    }
    // Turns a pickup into a free body. Gravity is off so that its velocity stays exactly zero
    // until something pulls it, which the magnet test compares against. The SpiralScrit component
    // is what makes the hoop and the button treat it as a roll; a plain crate lacks it.
    static engine::GameObject& MakeRoll(const engine::Vector3& position)
    {
        engine::GameObject& roll = MakePickup("Spiral", position);
        roll.GetComponent<engine::Rigidbody>()->SetKinematic(false);
        roll.GetComponent<engine::Rigidbody>()->SetUseGravity(false);
        roll.GetComponent<engine::Collider>()->SetTrigger(false);
        roll.AddComponent<run::SpiralScrit>();
        return roll;
    }
    // All layers are let through, so objects are told apart by their components and not by the
    // layer they happen to be on.
    static BasketBallHoop& MakeHoop(int coins)
    {
        engine::GameObject& hoop = engine::GameObject::Create("Hoop");
        BasketBallHoop* script = hoop.AddComponent<BasketBallHoop>();
        script->CoinsInside = coins;
        script->spiralLayers = engine::kAllLayers;
        return *script;
    }
};

TEST_F(BonusObjectsTest, TwoRollsThroughAHoopPayItsCoinsOnceAndOtherObjectsNothing)
{
    StartRun();
    BasketBallHoop& hoop = MakeHoop(30);
    engine::Collider& plain = *MakePickup("Crate", {0, 0, 3}).GetComponent<engine::Collider>();
    engine::Collider& first = *MakeRoll({0, 0, 6}).GetComponent<engine::Collider>();
    engine::Collider& second = *MakeRoll({0, 0, 9}).GetComponent<engine::Collider>();
    const int credits = game->Credits();

    hoop.OnTriggerEnter(plain);
    EXPECT_FALSE(hoop.AnimationRuning);
    hoop.OnTriggerEnter(first);
    hoop.OnTriggerEnter(second);
    EXPECT_TRUE(hoop.AnimationRuning);
    EXPECT_EQ(game->Credits() - credits, 30);
    // Stopping the animations before the second roll enters again shows that the single payment
    // does not rest on the animation still running.
    hoop.StopAllAnimations();
    hoop.OnTriggerEnter(second);
    EXPECT_EQ(game->Credits() - credits, 30) << "a hoop pays once";
}

// The wall is closer to the hoop than the roll, 2 against 3 units, but has no Rigidbody to pull,
// so the hoop has to pass over it and still reach the roll. The roll 9 units away checks the limit
// of the pull.
TEST_F(BonusObjectsTest, WithTheMagnetPowerUpRollsNearAHoopArePulledAndBodilessHitsSkipped)
{
    StartRun();
    BasketBallHoop& hoop = MakeHoop(1);
    engine::GameObject& roll = MakeRoll({3, 0, 0});
    engine::GameObject& wall = engine::GameObject::Create("Wall"); // a collider without a body
    wall.GetTransform().SetPosition({-2, 0, 0});
    wall.AddComponent<engine::BoxCollider>();
    engine::GameObject& far = MakeRoll({0, 0, 9});
    RunFrames(5);
    EXPECT_EQ(roll.GetComponent<engine::Rigidbody>()->GetVelocity(), engine::Vector3::Zero())
        << "no pull without the power-up";

    WOFManagerLinks::HoopMagneticActive = [] { return true; };
    RunFrames(5);
    EXPECT_LT(roll.GetComponent<engine::Rigidbody>()->GetVelocity().x, -0.1f) << "pulled towards the hoop";
    EXPECT_EQ(far.GetComponent<engine::Rigidbody>()->GetVelocity(), engine::Vector3::Zero());

    // Starting the animations puts the hoop in its scored state without a payment. The roll keeps
    // the speed it already had, so the check is for an unchanged velocity and not for zero.
    hoop.StartAllAnimations();
    const engine::Vector3 scored = roll.GetComponent<engine::Rigidbody>()->GetVelocity();
    RunFrames(5);
    EXPECT_EQ(roll.GetComponent<engine::Rigidbody>()->GetVelocity(), scored) << "no pull once scored";
}

// Plates in the "BonusPlate" cohort, their interval drawn in [10, 10].
class BonusPlateTest : public BonusObjectsTest
{
protected:
    // The plate is inactive while the interval is set, so the script wakes with both bounds at 10
    // and the draw can only give 10 s.
    static engine::GameObject& MakePlate()
    {
        engine::GameObject& plate = engine::GameObject::Create("Plate");
        plate.SetActive(false);
        BonusPlateScript* script = plate.AddComponent<BonusPlateScript>();
        script->MinTimeBetweenCalls = 10;
        script->MaxTimeBetweenCalls = 10;
        plate.SetActive(true);
        return plate;
    }
    // A plate that may not stay destroys itself within one frame. The handle then yields null,
    // whereas the reference would dangle, so a caller must not use the plate after a false result.
    static bool Stays(engine::GameObject& plate)
    {
        const engine::Handle<engine::GameObject> handle = &plate;
        RunFrames(1);
        return handle.Get() != nullptr;
    }
};

TEST_F(BonusPlateTest, OutsideTheCohortNoPlateStays)
{
    StartRun();
    // 600 frames are 12 s, longer than the interval, so only the missing cohort can be what
    // removes the plate.
    RunFrames(600);
    EXPECT_FALSE(Stays(MakePlate()));
}

// The interval counts from the last plate that stayed, not from the last one met. After the kept
// plate, 480 frames are 9.6 s and the next plate goes; 30 more pass the 10 s mark and one stays,
// although a plate was turned away only 0.6 s earlier.
TEST_F(BonusPlateTest, OnePlateStaysPerIntervalAcrossAllPlates)
{
    StartRun("BonusPlate");
    EXPECT_FALSE(Stays(MakePlate())) << "the first interval starts at game time 0";
    RunFrames(500);
    EXPECT_TRUE(Stays(MakePlate()));
    EXPECT_FALSE(Stays(MakePlate())) << "met before the interval since the last kept plate";
    RunFrames(480);
    EXPECT_FALSE(Stays(MakePlate()));
    RunFrames(30);
    EXPECT_TRUE(Stays(MakePlate()));
}

TEST_F(BonusPlateTest, SetPartsLaysTheThreeZonesAlongThePlate)
{
    StartRun("BonusPlate");
    // Waits out the first interval, as otherwise the plate would be removed instead of kept.
    RunFrames(500);
    engine::GameObject& plate = MakePlate();
    BonusPlateScript* script = plate.GetComponent<BonusPlateScript>();
    script->Width = 2;
    script->Lenght = 10;
    script->Thickness = 0.2f;
    script->CenterOcupation = 0.4f;
    engine::MeshRenderer* zones[3];
    for (engine::MeshRenderer*& zone : zones)
        zone = engine::GameObject::Create("Zone", &plate.GetTransform()).AddComponent<engine::MeshRenderer>();
    script->StartMR = zones[0];
    script->CenterMR = zones[1];
    script->EndMR = zones[2];

    script->SetParts();

    // The centre takes 10 x 0.4 = 4 of the length and each side (10 - 4) / 2 = 3. Side centres lie
    // at 2 + 1.5 = 3.5 either way along z, and each zone is raised by half the thickness, 0.2 / 2
    // = 0.1, so it rests on the plate's origin.
    const struct
    {
        engine::Vector3 scale, position;
    } expected[] = {
        {{2, 0.2f, 3}, {0, 0.1f, -3.5f}}, {{2, 0.2f, 4}, {0, 0.1f, 0}}, {{2, 0.2f, 3}, {0, 0.1f, 3.5f}}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(zones[i]->GetTransform().GetLocalScale(), expected[i].scale) << i;
        EXPECT_EQ(zones[i]->GetTransform().GetLocalPosition(), expected[i].position) << i;
    }
}

TEST_F(BonusPlateTest, ItsSquareOutlineFramesThePlateJustAboveIt)
{
    // The outline template has to be installed before CreateSquareLine instantiates it through
    // SquareLineRef.
    engine::AssetSource::InstallMemory({{"templates/outline.json", R"({"kind": "template", "root": {
        "name": "Outline", "components": [{"type": "engine.LineRenderer"}, {"type": "course.SquareLineScript"}]}})"}});
    StartRun("BonusPlate");
    RunFrames(500);
    engine::GameObject& plate = MakePlate();
    BonusPlateScript* script = plate.GetComponent<BonusPlateScript>();
    script->Width = 2;
    script->Lenght = 10;
    script->SquareLineRef = engine::TemplateRef("templates/outline.json");

    // A width of 2 and length of 10 become a shape of 1 x 5, as the outline is given by its half
    // extents. It is lifted by 0.01 from the plate.
    script->CreateSquareLine();

    const std::vector<SquareLineScript*> outlines = plate.GetComponentsInChildren<SquareLineScript>();
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0]->Shape, engine::Vector2(1, 5)) << "half the plate's width and length";
    EXPECT_NEAR(outlines[0]->GetTransform().GetLocalPosition().y, 0.01f, 1e-6f);
}

// One place for the chisel and what the plate should do about it. A checked place need not have an
// effect: on the border between two zones neither bonus nor fail is expected.
struct PlateCase
{
    const char* where;
    engine::Vector3 chisel; // the chisel's moving object, from the plate's centre
    bool bonus;             // the fever starts loading
    bool fail;              // the chisel digs wrongly (and slows down)
    bool checked;           // the plate stops checking and goes 2 s later
};

class BonusPlateZoneTest : public BonusPlateTest, public ::testing::WithParamInterface<PlateCase>
{
};

// A plate 10 long with a centre zone of 4 (|z| < 2), its centre at (1, 0.5, 20); the chisel is not driven
// (IDLE), so the test places its moving object.
TEST_P(BonusPlateZoneTest, TheChiselUnderThePlateStartsTheFeverOverTheCentreAndDigsWronglyOverTheSides)
{
    StartRun("BonusPlate");
    run::ChiselScript& chisel = MakeLevelChisel();
    // The state changes after the level chisel is made and before the waiting, so the chisel does
    // not travel during the 500 frames.
    states->ChangeState(run::GameState::IDLE);
    RunFrames(500);
    engine::GameObject& plate = MakePlate();
    BonusPlateScript* script = plate.GetComponent<BonusPlateScript>();
    ASSERT_NE(script, nullptr);
    const engine::Vector3 centre{1, 0.5f, 20};
    plate.GetTransform().SetPosition(centre);
    script->Width = 2;
    script->Lenght = 10;
    script->CenterOcupation = 0.4f;
    // Starting from the top speed makes any slowdown visible as a speed below SpeedMax.
    chisel.Speed = run::ChiselScript::SpeedMax();
    chisel.Chisel->GetTransform().SetPosition(centre + GetParam().chisel);
    const engine::Handle<engine::GameObject> handle = &plate;

    // One frame is enough for the plate to decide. A plate that has decided disables its script,
    // which is how the test reads that it stopped checking.
    RunFrames(1);

    EXPECT_EQ(static_cast<bool>(chisel.FeverEffect), GetParam().bonus);
    EXPECT_EQ(chisel.Speed < run::ChiselScript::SpeedMax(), GetParam().fail);
    EXPECT_EQ(!script->IsEnabled(), GetParam().checked);
    // 101 frames are 2.02 s, just past the 2 s a checked plate has left. An unchecked plate has to
    // be there still.
    RunFrames(101);
    EXPECT_EQ(handle.Get() == nullptr, GetParam().checked);
}

// The sides run from |z| = 2 to 5, so 3.5 is wrong digging and 5.5 is past the plate; exactly 2
// belongs to neither zone. Across, an offset of 0.45 counts and 0.6 does not, although the plate
// reaches 1 to each side: the check is narrower than the plate. A chisel 0.1 above the centre is
// ignored, while one 0.1 below counts.
INSTANTIATE_TEST_SUITE_P(Places, BonusPlateZoneTest,
                         ::testing::Values(PlateCase{"start", {0, -0.1f, -3.5f}, false, true, true},
                                           PlateCase{"centre", {0, -0.1f, 0}, true, false, true},
                                           PlateCase{"end", {0, -0.1f, 3.5f}, false, true, true},
                                           PlateCase{"border", {0, -0.1f, 2}, false, false, true},
                                           PlateCase{"sideWithin05", {0.45f, -0.1f, 1}, true, false, true},
                                           PlateCase{"side06", {0.6f, -0.1f, 0}, false, false, false},
                                           PlateCase{"above", {0, 0.1f, 0}, false, false, false},
                                           PlateCase{"beyondTheEnd", {0, -0.1f, 5.5f}, false, false, false}),
                         [](const ::testing::TestParamInfo<PlateCase>& info)
                         { return std::string(info.param.where); });

// The button's two models, each with two material slots, and a creator holding a pattern of its own.
class InvisibleBoxButtonTest : public BonusObjectsTest
{
protected:
    // Everything is wired while the object is inactive, so the button finds its models, creator
    // and materials when it wakes on activation.
    void MakeButton()
    {
        engine::GameObject& object = engine::GameObject::Create("Button");
        object.SetActive(false);
        // Turned a quarter about up: the start button's forward axis is world +x.
        object.GetTransform().SetEulerAngles({0, 90, 0});
        button = object.AddComponent<InvisibleBoxButton>();
        start = MakeModel("ButtonStart", object);
        end = MakeModel("ButtonEnd", object);
        engine::GameObject& creator = engine::GameObject::Create("Creator", &object.GetTransform());
        LootBoxCreatorScript* script = creator.AddComponent<LootBoxCreatorScript>();
        script->CurrentPattern = engine::GameObject::Create("Pattern", &creator.GetTransform())
                                     .AddComponent<LootBoxPatternScript>();
        button->ButtonStart = start;
        button->ButtonEnd = end;
        button->LootBoxCreator = script;
        button->GreenMaterial = green;
        button->RedMaterial = red;
        object.SetActive(true);
    }
    // Both slots hold the same wood, so a colour that lands in the wrong slot shows up in
    // ExpectColour.
    engine::MeshRenderer* MakeModel(const char* name, engine::GameObject& parent)
    {
        engine::MeshRenderer* model =
            engine::GameObject::Create(name, &parent.GetTransform()).AddComponent<engine::MeshRenderer>();
        model->SetSharedMaterials({wood, wood});
        return model;
    }
    // Compares material pointers on both models. A failed ASSERT only leaves this helper, and the
    // calling test goes on.
    void ExpectColour(const std::shared_ptr<engine::Material>& colour) const
    {
        for (const engine::MeshRenderer* model : {start, end})
        {
            ASSERT_EQ(model->GetSharedMaterials().size(), 2u);
            EXPECT_EQ(model->GetSharedMaterials()[0], wood) << "only slot 1 changes";
            EXPECT_EQ(model->GetSharedMaterials()[1], colour);
        }
    }
    // Only gameObject is filled in; that is all the button gets to tell a roll from a crate.
    static engine::Collision HitBy(engine::GameObject& other)
    {
        engine::Collision collision;
        collision.gameObject = &other;
        return collision;
    }
    // World x measures the push because the quarter turn points the button's forward axis that
    // way.
    float StartButtonX() const { return start->GetTransform().GetPosition().x; }

    std::shared_ptr<engine::Material> wood = engine::Material::Create("Lit", "Wood");
    std::shared_ptr<engine::Material> green = engine::Material::Create("Lit", "Green");
    std::shared_ptr<engine::Material> red = engine::Material::Create("Lit", "Red");
    InvisibleBoxButton* button = nullptr;
    engine::MeshRenderer* start = nullptr;
    engine::MeshRenderer* end = nullptr;
};

// Each wait of 50 frames is 1 s, long enough for a push to finish before its position is read. The
// start button goes from 0.5 to 0 and then to -0.5: every roll hit moves it back by 0.5 from where
// it stands, while the colour changes on the first hit only.
TEST_F(InvisibleBoxButtonTest, StartsRedPushedForwardAndEachRollHitTurnsItGreenPushingItBack)
{
    StartRun();
    MakeButton();
    RunFrames(50);
    ExpectColour(red);
    EXPECT_NEAR(StartButtonX(), 0.5f, 1e-3f) << "pushed 0.5 along its own forward axis";
    EXPECT_NEAR(end->GetTransform().GetPosition().x, 0, 1e-5f) << "the end button stays";

    engine::GameObject& crate = MakePickup("Crate", {0, 0, 0});
    button->OnCollisionEnter(HitBy(crate));
    RunFrames(50);
    ExpectColour(red);
    EXPECT_NEAR(StartButtonX(), 0.5f, 1e-3f) << "only rolls press it";

    engine::GameObject& roll = MakeRoll({0, 0, 0});
    button->OnCollisionEnter(HitBy(roll));
    RunFrames(50);
    ExpectColour(green);
    EXPECT_NEAR(StartButtonX(), 0, 1e-3f);
    button->OnCollisionEnter(HitBy(roll));
    RunFrames(50);
    ExpectColour(green);
    EXPECT_NEAR(StartButtonX(), -0.5f, 1e-3f) << "each further hit pushes it back again";
}

// With two materials the valid slots are 0 and 1, so -1 and 2 probe just outside both ends and
// have to leave the list unchanged. The call on slot 0 then proves that the same function does
// change a slot that exists.
TEST_F(InvisibleBoxButtonTest, ChangeButtonColorIgnoresASlotTheRendererLacks)
{
    engine::GameObject& object = engine::GameObject::Create("Model");
    engine::MeshRenderer* model = MakeModel("Model", object);
    for (int slot : {-1, 2})
        InvisibleBoxButton::ChangeButtonColor(*model, green, slot);
    EXPECT_EQ(model->GetSharedMaterials(), (std::vector<std::shared_ptr<engine::Material>>{wood, wood}));
    InvisibleBoxButton::ChangeButtonColor(*model, green, 0);
    EXPECT_EQ(model->GetSharedMaterials(), (std::vector<std::shared_ptr<engine::Material>>{green, wood}));
}

} // namespace
} // namespace course
