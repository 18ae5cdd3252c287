/*
 * Checks a skin by itself, without the SDK or the game's state machine: its booster marks, the
 * midpoint between its hand joints, and its break into flying pieces. Boosters reach the skin
 * through static links that it reads each frame, so a test sets the links, runs a frame and reads
 * which marks are active. The break test seeds the random generator twice with the same number to
 * predict each throw, then steps through the timeline of shrinking and removal.
 */
#include "run/skins/Skin.h"

#include "course/pickups/WOFManagerLinks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "run/chisel/ChiselScript.h"
#include "tests/run/skins/SkinFixture.h"
#include "tests/support/RuntimeFixture.h"

#include <cmath>
#include <vector>

namespace run::testing
{
namespace
{

class SkinTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        InstallSkinTemplates();
    }
    void TearDown() override
    {
        // The links are static, so a function set by one test would go on answering in the next.
        course::WOFManagerLinks::HoopMagneticActive = nullptr;
        course::WOFManagerLinks::DoubleCoinsActivated = nullptr;
        course::WOFManagerLinks::DoubleScoreActivated = nullptr;
        course::WOFManagerLinks::QuadrupleScoreActivated = nullptr;
        engine::AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    // The scene owns the skin; the reference is good until the object is destroyed or the runtime
    // is torn down.
    static Skin& MakeSteel()
    {
        return *engine::TemplateRef("skins/Steel.json").Instantiate()->GetComponent<Skin>();
    }
    // Reads the mark's own flag and not its parent's, so a text is judged apart from the score
    // group above it.
    static bool On(const engine::Handle<engine::GameObject>& mark) { return mark->ActiveSelf(); }
};

// Filled by position in the table below; empty braces leave every booster off.
struct Boosters
{
    bool shield, coins, magnet, x2, x4;
};
// `group` is the parent object of the x2 and x4 texts and is expected on when either of them is.
struct Marks
{
    bool shield, coin, magnet, group, x2, x4;
};
// With `wheel` false all the links are empty, and the skin must then show no marks at all.
struct MarkCase
{
    bool wheel; // the wheel manager answers
    Boosters boosters;
    Marks marks;
};

TEST_F(SkinTest, TheMarksShowTheActiveBoostersAndX2WinsOverX4)
{
    // The rows turn on one booster at a time, then all at once. With only x4 active the group and
    // the x4 text are on; with x2 and x4 both active the x4 text stays off.
    const std::vector<MarkCase> cases = {
        {false, {}, {}},
        {true, {}, {}},
        {true, {true, false, false, false, false}, {true, false, false, false, false, false}},
        {true, {false, true, false, false, false}, {false, true, false, false, false, false}},
        {true, {false, false, true, false, false}, {false, false, true, false, false, false}},
        {true, {false, false, false, true, false}, {false, false, false, true, true, false}},
        {true, {false, false, false, false, true}, {false, false, false, true, false, true}},
        {true, {true, true, true, true, true}, {true, true, true, true, true, false}},
    };
    Skin& skin = MakeSteel();
    // The template leaves both text fields unset; after the first frame the skin has filled them
    // from the score group's children, "X2" and then "X4".
    RunFrames();
    ASSERT_TRUE(skin.DoubleScoreText);
    EXPECT_EQ(skin.DoubleScoreText->GetName(), "X2");
    EXPECT_EQ(skin.QuadrupleScoreText->GetName(), "X4");
    for (const MarkCase& c : cases)
    {
        // Every mark on before the frame: the skin must switch off what is not active.
        for (const auto& mark : {skin.Shield, skin.DoubleCoin, skin.Magnet, skin.DoubleScore,
                                 skin.DoubleScoreText, skin.QuadrupleScoreText})
            mark->SetActive(true);
        // Copied, and captured by value below, because the links stay set after this iteration's
        // variables are gone.
        Boosters b = c.boosters;
        ChiselScript::Links.ShieldActivated =
            c.wheel ? std::function<bool()>([b] { return b.shield; }) : nullptr;
        // Builds a link that gives a fixed answer, or an empty one when the row has no wheel
        // manager.
        const auto link = [&](bool value)
        { return c.wheel ? std::function<bool()>([value] { return value; }) : nullptr; };
        course::WOFManagerLinks::DoubleCoinsActivated = link(b.coins);
        course::WOFManagerLinks::HoopMagneticActive = link(b.magnet);
        course::WOFManagerLinks::DoubleScoreActivated = link(b.x2);
        course::WOFManagerLinks::QuadrupleScoreActivated = link(b.x4);
        RunFrames();
        // The values follow the field order of Marks, so reordering that struct means reordering
        // this list too.
        const Marks actual{On(skin.Shield),      On(skin.DoubleCoin),      On(skin.Magnet),
                           On(skin.DoubleScore), On(skin.DoubleScoreText), On(skin.QuadrupleScoreText)};
        const Marks& expected = c.marks;
        EXPECT_EQ(actual.shield, expected.shield);
        EXPECT_EQ(actual.coin, expected.coin);
        EXPECT_EQ(actual.magnet, expected.magnet);
        EXPECT_EQ(actual.group, expected.group);
        EXPECT_EQ(actual.x2, expected.x2);
        EXPECT_EQ(actual.x4, expected.x4);
    }
}

TEST_F(SkinTest, AScoreGroupWithOneChildHasNoTexts)
{
    engine::GameObject& root = engine::GameObject::Create("Skin");
    // Kept inactive while the score group is attached, so that the skin wakes with the group
    // already in place.
    root.SetActive(false);
    Skin& skin = *root.AddComponent<Skin>();
    skin.DoubleScore = &engine::GameObject::Create("DoubleScore", &root.GetTransform());
    engine::GameObject::Create("X2", &skin.DoubleScore->GetTransform());
    root.SetActive(true);
    // Even with x2 active, a single child is not taken as a text: both must be there before the
    // skin uses either.
    course::WOFManagerLinks::DoubleScoreActivated = [] { return true; };
    RunFrames();
    EXPECT_FALSE(skin.DoubleScoreText);
    EXPECT_FALSE(skin.QuadrupleScoreText);
    EXPECT_TRUE(skin.DoubleScore->ActiveSelf()) << "left alone without both texts";
}

TEST_F(SkinTest, HandsCentreIsTheMidpointOfTheJoints)
{
    Skin& skin = MakeSteel();
    // Moving the skin shows that the result is in world space. The joints end up at (9, 2, 0) and
    // (11, 0, 4), whose midpoint is (10, 1, 2).
    skin.GetTransform().SetPosition({10, 0, 0});
    const engine::Vector3 centre = skin.HandsCenterPosition();
    EXPECT_FLOAT_EQ(centre.x, 10);
    EXPECT_FLOAT_EQ(centre.y, 1);
    EXPECT_FLOAT_EQ(centre.z, 2);
}

// The direction a piece is thrown in: x, y, z drawn in that order in [-1, 1], normalised.
engine::Vector3 DrawDirection()
{
    // Separate statements fix the order of the draws. The prediction matches the skin only if both
    // take the same numbers for the same axes.
    const float x = engine::Random::Range(-1.0f, 1.0f);
    const float y = engine::Random::Range(-1.0f, 1.0f);
    const float z = engine::Random::Range(-1.0f, 1.0f);
    return engine::Vector3{x, y, z}.Normalized();
}

TEST_F(SkinTest, ASeededBreakThrowsThePiecesShrinksThemAndClearsEverythingAtSixSeconds)
{
    Skin& skin = MakeSteel();
    skin.GetTransform().SetPosition({3, 1, 10});
    // The turn must carry over to the broken version but not to the throw: the drawn directions
    // are compared unrotated with the world velocities.
    skin.GetTransform().SetEulerAngles({0, 90, 0});
    engine::Random::InitState(17);
    // Blade comes before handle, matching the order of the children in the broken template, since
    // each piece uses up three draws.
    const engine::Vector3 blade = DrawDirection() * 10;
    const engine::Vector3 handle = DrawDirection() * 10;
    // Seeding again rewinds the sequence, so BreakChisel draws the numbers just used for the
    // prediction.
    engine::Random::InitState(17);

    engine::Handle<engine::GameObject> broken = skin.BreakChisel(10);
    ASSERT_TRUE(broken);
    EXPECT_EQ(skin.GetTransform().GetLocalScale(), engine::Vector3::Zero()) << "hidden at once";
    EXPECT_EQ(broken->GetTransform().GetParent(), nullptr);
    const engine::Vector3 at = broken->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(at.x, 3);
    EXPECT_FLOAT_EQ(at.z, 10);
    EXPECT_NEAR(broken->GetTransform().GetEulerAngles().y, 90, 1e-3);

    RunFrames(); // the bodies join the world
    const auto piece = [&](int index) { return &broken->GetTransform().GetChild(index)->GetGameObject(); };
    // Taken as a handle while the piece exists, so that its removal can be checked at the end.
    engine::Handle<engine::GameObject> decal = piece(2);
    const auto velocity = [&](int index)
    { return piece(index)->GetComponent<engine::Rigidbody>()->GetVelocity(); };
    for (const auto& [index, expected] : {std::pair{0, blade}, std::pair{1, handle}})
    {
        const engine::Vector3 v = velocity(index);
        EXPECT_NEAR(v.x, expected.x, 1e-4) << index;
        EXPECT_NEAR(v.y, expected.y, 1e-4) << index;
        EXPECT_NEAR(v.z, expected.z, 1e-4) << index;
        // The direction has length 1, so a force of 10 gives a speed of 10 whatever was drawn.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 10, 1e-3) << "force 10";
    }

    // With the frame above this makes 249 steps of 0.02 s, just short of the fifth second, when
    // shrinking begins.
    RunFrames(248); // 4.98 s
    EXPECT_EQ(piece(0)->GetTransform().GetLocalScale(), engine::Vector3::One()) << "not shrinking yet";
    RunFrames(14); // 5.26 s
    // Kept for comparison: the scale is partway down here and must be smaller still at 5.66 s.
    const float shrinking = piece(0)->GetTransform().GetLocalScale().x;
    EXPECT_GT(shrinking, 0);
    EXPECT_LT(shrinking, 1);
    EXPECT_LT(decal->GetTransform().GetLocalScale().x, 1) << "a piece without a body shrinks too";
    RunFrames(20); // 5.66 s
    EXPECT_LT(piece(0)->GetTransform().GetLocalScale().x, shrinking);
    EXPECT_TRUE(broken);
    // 303 steps in all, just past the sixth second, when the pieces and their root are removed.
    RunFrames(20); // 6.06 s
    EXPECT_FALSE(decal);
    EXPECT_FALSE(broken) << "the root goes with its pieces";
}

TEST_F(SkinTest, WithoutABrokenTemplateTheSkinOnlyHides)
{
    Skin& skin = *engine::TemplateRef("skins/Red.json").Instantiate()->GetComponent<Skin>();
    // "Red" names no broken version, so there is nothing to return, yet the skin is still scaled
    // to zero.
    EXPECT_EQ(skin.BreakChisel(10), nullptr);
    EXPECT_EQ(skin.GetTransform().GetLocalScale(), engine::Vector3::Zero());
}

} // namespace
} // namespace run::testing
