/*
 * Tests the row of spare skins: adding one after a delay, gliding it to its place behind and above
 * the chisel, and swapping it in as the chisel's skin when a life is used. The fixture feeds zeros
 * to the random source, so that bobbing drops out, and keeps the game in IDLE, so that the chisel
 * stands still. Spares are copied from the current chisel, so a started chisel has to come before
 * AddSpares.
 */
#include "run/chisel/ChiselLivesManager.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "foundation/kit/MoveObjectComponent.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/RotateObjectComponent.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "run/skins/Skin.h"
#include "run/skins/SkinController.h"
#include "tests/run/chisel/ChiselFixture.h"
#include "tests/run/skins/SkinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace run
{
namespace
{

constexpr float kNear = 0.01f;

void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float tolerance,
                const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The chisel of ChiselFixture standing still in IDLE, its blade at (0, 0.5, 0), and the lives manager with
// its defaults. Every spare draws zero bobbing amplitudes (the frequencies do not matter then), so the row's
// positions are exact.
class ChiselLivesManagerTest : public testing::ChiselFixture
{
protected:
    // Random numbers one new spare takes; the fixture's script of 10 * 6 = 60 zeros is enough for
    // ten spares.
    static constexpr int kDrawsPerLife = 6;
    // Where the row's centre settles: the blade plus the default offset.
    static constexpr engine::Vector3 kRowCentre{0.0f, 1.25f, -5.0f};

    void SetUp() override
    {
        ChiselFixture::SetUp();
        m_Draws = std::make_unique<engine::ScriptedRandom>(std::vector<double>(10 * kDrawsPerLife, 0.0));
        // Refers to *m_Draws, so the script is created first and is still there when TearDown
        // resets this.
        m_Random = std::make_unique<engine::ScopedRandomSource>(*m_Draws);
        states->ChangeState(GameState::IDLE);
        lives = engine::GameObject::Create("ChiselLivesManager").AddComponent<ChiselLivesManager>();
    }
    void TearDown() override
    {
        m_Random.reset();
        ChiselFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }

    // `count` spares added at once, there at the end of the next frame.
    void AddSpares(int count)
    {
        for (int i = 0; i < count; ++i)
            lives->AddLife(0);
        Frames();
        ASSERT_EQ(lives->LivesCount(), count);
    }
    // Refers to the object rather than the list entry, so a reference taken before UseLife() stays
    // good after the entry has left the list.
    engine::GameObject& Spare(std::size_t index) const { return *lives->Lives.at(index).LifeObject; }
    // Looked up on each call: after UseLife() this is the adopted spare, no longer the old skin.
    engine::Transform& Container() const { return chisel->SkinContainer->GetTransform(); }
    std::size_t DrawsUsed() const { return m_Draws->Used(); }

    ChiselLivesManager* lives = nullptr;

private:
    std::unique_ptr<engine::ScriptedRandom> m_Draws;
    std::unique_ptr<engine::ScopedRandomSource> m_Random;
};

// Each request runs its own delay, and the loop stops on the frame the second spare appears. The
// spawn pose holds just then, before the glide sets in: 10 above and 10 behind the skin, at half
// size.
TEST_F(ChiselLivesManagerTest, TwoSparesAskedInOneFrameComeAfterTheDelayBehindAndAboveTheSkin)
{
    MakeStartedChisel();
    lives->AddLife(1);
    lives->AddLife(1);
    int frames = 0;
    while (lives->LivesCount() < 2 && frames < 200)
    {
        Frames();
        ++frames;
    }
    EXPECT_GE(frames, 64) << "1 s of 1/64 s frames";
    EXPECT_LE(frames, 65);
    for (std::size_t i = 0; i < 2; ++i)
    {
        const engine::Transform& spare = Spare(i).GetTransform();
        EXPECT_NE(&Spare(i), chisel->SkinContainer.Get());
        EXPECT_EQ(spare.GetParent(), nullptr);
        ExpectNear(spare.GetPosition(), Container().GetPosition() + engine::Vector3{0, 10, -10}, 1e-4f,
                   "spawn");
        ExpectNear(spare.GetLocalScale(), engine::Vector3::One() * 0.5f, 1e-6f, "scale");
        EXPECT_EQ(spare.GetRotation(), engine::Quaternion::Identity());
        EXPECT_NE(spare.Find("Wing"), nullptr) << "a copy of the whole skin";
    }
}

// z closes in much faster than y: after 19 frames, 0.297 s, it is within 0.05 of its place while y
// is still more than 1 above. 19 + 173 = 192 frames make the 3 s.
TEST_F(ChiselLivesManagerTest, ANewSpareGlidesIntoTheRowZFirst)
{
    MakeStartedChisel();
    AddSpares(1);
    const engine::Transform& spare = Spare(0).GetTransform();
    Frames(19); // 0.3 s
    EXPECT_NEAR(spare.GetPosition().z, kRowCentre.z, 0.05f);
    EXPECT_GT(spare.GetPosition().y - kRowCentre.y, 1) << "y still on its way";
    Frames(173); // 3 s in all: six damping times of x and y
    ExpectNear(spare.GetPosition(), kRowCentre, kNear, "settled");
}

TEST_F(ChiselLivesManagerTest, TheRowIsCentredOnTheChiselSpacingApart)
{
    struct RowCase
    {
        int count;
        std::vector<float> offsets;
    };
    // An offset is the index minus half of count - 1: for two spares 0 - 0.5 and 1 - 0.5, for
    // three 0 - 1, 1 - 1 and 2 - 1.
    const RowCase cases[] = {{1, {0}}, {2, {-0.5f, 0.5f}}, {3, {-1, 0, 1}}};
    for (const RowCase& c : cases)
    {
        MakeStartedChisel();
        AddSpares(c.count);
        Frames(256);
        for (std::size_t i = 0; i < c.offsets.size(); ++i)
            ExpectNear(Spare(i).GetTransform().GetPosition(),
                       kRowCentre + engine::Vector3{c.offsets[i], 0, 0}, kNear, "in the row");
        // A fresh world for the next row. The last round ends in SetUp() too, because the
        // framework calls TearDown() once more afterwards.
        TearDown();
        SetUp();
    }
}

TEST_F(ChiselLivesManagerTest, TheRowFollowsTheChiselAndBobs)
{
    MakeStartedChisel();
    // The 1 is the second draw and gives y its amplitude; the zeros leave x and z still. This
    // source stands in for the fixture's until the test body ends.
    engine::ScriptedRandom draws{0, 1, 0, 0, 0, 0}; // y: amplitude 0.2 at 0.1 Hz, slow enough to follow
    engine::ScopedRandomSource bobbing(draws);
    AddSpares(1);
    chisel->GetTransform().SetPosition({2, 0, 40});
    double bottom = 1e9;
    double top = -1e9;
    // The first 4 s are left for settling. The 10 s after them hold one whole period at 0.1 Hz, so
    // both extremes, 1.25 + 0.2 and 1.25 - 0.2, are passed.
    for (int frame = 0; frame < 64 * 14; ++frame)
    {
        Frames();
        if (frame >= 64 * 4)
        {
            const double y = Spare(0).GetTransform().GetPosition().y;
            bottom = std::min(bottom, y);
            top = std::max(top, y);
            EXPECT_NEAR(Spare(0).GetTransform().GetPosition().x, 2, kNear);
            EXPECT_NEAR(Spare(0).GetTransform().GetPosition().z, 35, kNear);
        }
    }
    EXPECT_NEAR(top, kRowCentre.y + 0.2, 0.02);
    EXPECT_NEAR(bottom, kRowCentre.y - 0.2, 0.02);
}

TEST_F(ChiselLivesManagerTest, ACopyLeavesTheSkinsTimedAnimationsBehind)
{
    MakeStartedChisel();
    foundation::MyLib::MoveObject(Container(), {0, 3, 0}, nullptr, 5, 0);
    foundation::MyLib::RotateObjet(Container(), {0, 90, 0}, nullptr, 5, 0);
    foundation::MyLib::ScaleObject(Container(), engine::Vector3::One() * 2, 5, 0);
    AddSpares(1);
    Frames();
    const engine::GameObject& spare = Spare(0);
    EXPECT_EQ(spare.GetComponent<foundation::MoveObjectComponent>(), nullptr);
    EXPECT_EQ(spare.GetComponent<foundation::RotateObjectComponent>(), nullptr);
    EXPECT_EQ(spare.GetComponent<foundation::ScaleObjectComponent>(), nullptr);
    EXPECT_NE(Container().GetGameObject().GetComponent<foundation::ScaleObjectComponent>(), nullptr)
        << "the skin keeps its own";
    // A scale animation copied along would have pulled the spare away from 0.5 by now.
    Frames(32);
    ExpectNear(spare.GetTransform().GetLocalScale(), engine::Vector3::One() * 0.5f, 1e-6f, "scale kept");
}

TEST_F(ChiselLivesManagerTest, UseLifeTakesTheMiddleSpare)
{
    struct UseCase
    {
        int count;
        int used; // index, -1 for none
    };
    // The spare taken is at count / 2 in whole numbers: 3 / 2 = 1, 2 / 2 = 1, 1 / 2 = 0.
    for (const UseCase& c : {UseCase{3, 1}, UseCase{2, 1}, UseCase{1, 0}, UseCase{0, -1}})
    {
        MakeStartedChisel();
        AddSpares(c.count);
        std::vector<engine::GameObject*> before;
        for (std::size_t i = 0; i < lives->Lives.size(); ++i)
            before.push_back(&Spare(i));
        engine::GameObject* skin = chisel->SkinContainer.Get();

        lives->UseLife();

        std::vector<engine::GameObject*> left = before;
        if (c.used >= 0)
        {
            EXPECT_EQ(chisel->SkinContainer.Get(), before[c.used]) << c.count;
            // No frame has run since the call, so the old skin is marked but can still be read.
            EXPECT_TRUE(skin->IsMarkedForDestroy()) << c.count;
            left.erase(left.begin() + c.used);
        }
        else
        {
            EXPECT_EQ(chisel->SkinContainer.Get(), skin);
            EXPECT_FALSE(skin->IsMarkedForDestroy());
            EXPECT_EQ(chisel->InvincibilityStopTime, 0) << "nothing without a spare";
        }
        ASSERT_EQ(lives->LivesCount(), static_cast<int>(left.size())) << c.count;
        for (std::size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(&Spare(i), left[i]) << c.count;
        TearDown();
        SetUp();
    }
}

TEST_F(ChiselLivesManagerTest, TheUsedSpareFliesIntoTheChiselsPlaceAndBecomesItsSkin)
{
    testing::InstallSkinTemplates();
    withSkinController = true;
    MakeStartedChisel();
    AddSpares(1);
    Frames(64);
    engine::GameObject& spare = Spare(0);
    const engine::Vector3 world = spare.GetTransform().GetPosition();
    engine::Transform* skinParent = Container().GetParent();

    chisel->BreakChisel(0, 0); // as a lost contest does just before
    lives->UseLife();

    EXPECT_EQ(spare.GetTransform().GetParent(), skinParent);
    ExpectNear(spare.GetTransform().GetPosition(), world, 1e-4f, "reparented in place");
    SkinController& skins = *chisel->m_SkinController;
    EXPECT_EQ(skins.ActiveContainer(), &spare.GetTransform()) << "the skin controller adopts the spare";
    ASSERT_NE(skins.ActiveSkin(), nullptr);
    EXPECT_EQ(skins.ActiveSkin()->GetTransform().GetParent(), &spare.GetTransform());
    EXPECT_NEAR(chisel->InvincibilityStopTime, engine::Time::GameTime() + 2, 1e-3);
    Frames();
    EXPECT_FALSE(chisel->IsBroken()) << "shown again";
    Frames(64 * 3); // six damping times of 0.5 s
    ExpectNear(spare.GetTransform().GetLocalPosition(), engine::Vector3::Zero(), kNear, "at the blade");
    EXPECT_LT(
        engine::Quaternion::Angle(spare.GetTransform().GetLocalRotation(), engine::Quaternion::Identity()),
        kNear);
    ExpectNear(spare.GetTransform().GetLocalScale(), engine::Vector3::One(), kNear, "full size");
    EXPECT_EQ(lives->LivesCount(), 0);
}

// Covers the manager before a chisel exists and after it has been destroyed. At first the request
// is dropped before a random number is drawn; later the spare stays in the list, because UseLife()
// spends none without a chisel.
TEST_F(ChiselLivesManagerTest, WithoutAChiselNothingIsAddedOrUsed)
{
    lives->AddLife(0);
    Frames(2);
    EXPECT_EQ(lives->LivesCount(), 0);
    lives->UseLife();
    EXPECT_EQ(DrawsUsed(), 0u);

    MakeStartedChisel();
    AddSpares(1);
    engine::Runtime::Destroy(&chisel->GetGameObject());
    Frames();
    ASSERT_EQ(ChiselScript::CurrentChisel(), nullptr);
    // The spare was added a moment ago and is still far from its place, so it would move during
    // the 8 frames if the row were updated.
    const engine::Vector3 still = Spare(0).GetTransform().GetPosition();
    lives->UseLife();
    Frames(8);
    EXPECT_EQ(lives->LivesCount(), 1);
    EXPECT_EQ(Spare(0).GetTransform().GetPosition(), still) << "the row waits for a chisel";
}

TEST_F(ChiselLivesManagerTest, ADestroyedSpareIsDroppedAndTheManagerMayBeDestroyedTwice)
{
    MakeStartedChisel();
    AddSpares(2);
    engine::GameObject& kept = Spare(1);
    // A spare destroyed from outside is off the list by the next frame, and the remaining one is
    // then the middle: 1 / 2 = 0.
    engine::Runtime::Destroy(&Spare(0));
    Frames();
    EXPECT_EQ(lives->LivesCount(), 1);
    lives->UseLife();
    EXPECT_EQ(chisel->SkinContainer.Get(), &kept);

    // The destroyed manager can no longer be asked, so the draws tell whether a spare was made: it
    // would have taken 6 within these 64 frames, 1 s, twice the delay.
    const std::size_t draws = DrawsUsed();
    lives->AddLife(0.5f);
    engine::Runtime::Destroy(&lives->GetGameObject());
    engine::Runtime::Destroy(&lives->GetGameObject());
    Frames(64);
    EXPECT_EQ(DrawsUsed(), draws) << "the pending spare never comes";
}

} // namespace
} // namespace run
