/*
 * Checks how a score multiplier's value drives its "X" text, mostly by reading the animation
 * components that a change leaves on the text object rather than by watching the motion. A change
 * upward queues a pop of scalings and rotations, a change down to 1 or less hides the text, and
 * another decrease only rewrites it. The fixture builds the multiplier and its child text, the
 * Pending helpers turn live components into comparable values, and a few tests run frames to see
 * where the animations end.
 */
#include "run/score/MultiplicatorScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"
#include "engine/ui/TextMesh.h"
#include "foundation/kit/RotateObjectComponent.h"
#include "foundation/kit/ScaleObjectComponent.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

// One timed animation still to run on the text: its target (uniform scale, or the angle about z), smooth
// time and delay.
struct Animation
{
    float target;
    float smoothTime;
    float delay;
    // Exact float comparison works here because the expected values are the same literals that the
    // components hold, not results of a simulation.
    bool operator==(const Animation&) const = default;
};
// Lets a failed comparison of animation lists print readable values instead of raw bytes; it must
// stay in the namespace of Animation for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Animation& a)
{
    return out << "{" << a.target << " in " << a.smoothTime << " after " << a.delay << "}";
}

// The multiplier as the scene holds it: the script on the object that the chisel places, its "X" text on a
// child that starts visible.
class MultiplicatorScriptTest : public engine::testing::RuntimeFixture
{
protected:
    // Also called by hand from the table test, so it must replace both pointers with those of the
    // newly built multiplier.
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        multiplicator = &MakeMultiplicator();
        text = multiplicator->MultiplicatorText.Get();
    }

    static MultiplicatorScript& MakeMultiplicator()
    {
        engine::GameObject& object = engine::GameObject::Create("Multiplicator");
        // The object stays inactive until its text is assigned, so the script wakes with
        // MultiplicatorText already set and can hide it.
        object.SetActive(false);
        auto* script = object.AddComponent<MultiplicatorScript>();
        engine::GameObject& child = engine::GameObject::Create("Text", &object.GetTransform());
        script->MultiplicatorText = child.AddComponent<engine::TextMesh>();
        object.SetActive(true);
        return *script;
    }

    // Components already marked for destruction are still returned by GetComponents until the
    // runtime removes them, so they are skipped; otherwise a cancelled animation would count as
    // running.
    template <typename T> std::vector<T*> Pending() const
    {
        std::vector<T*> live;
        for (T* animation : text->GetGameObject().GetComponents<T>())
            if (!animation->IsMarkedForDestroy())
                live.push_back(animation);
        return live;
    }
    std::vector<Animation> Scalings() const
    {
        std::vector<Animation> out;
        for (const foundation::ScaleObjectComponent* s : Pending<foundation::ScaleObjectComponent>())
        {
            EXPECT_FLOAT_EQ(s->NewScale.x, s->NewScale.y);
            EXPECT_FLOAT_EQ(s->NewScale.x, s->NewScale.z);
            out.push_back({s->NewScale.x, s->SmoothTime, s->Delay});
        }
        return out;
    }
    std::vector<Animation> Rotations() const
    {
        std::vector<Animation> out;
        for (const foundation::RotateObjectComponent* r : Pending<foundation::RotateObjectComponent>())
            out.push_back({engine::DeltaAngle(0, r->Orientation.z), r->SmoothTime, r->Delay});
        return out;
    }

    MultiplicatorScript* multiplicator = nullptr;
    engine::TextMesh* text = nullptr;
};

TEST_F(MultiplicatorScriptTest, CreationHidesTheTextAndTheLastCreatedIsTheInstance)
{
    EXPECT_EQ(text->GetTransform().GetLocalScale(), engine::Vector3::Zero());
    EXPECT_EQ(multiplicator->GetMultiplicator(), 1);
    EXPECT_EQ(MultiplicatorScript::Instance(), multiplicator);
    // The newer multiplier takes over the instance. Once it is destroyed the instance is null,
    // even though the first multiplier is still alive: there is no fallback to an earlier one.
    MultiplicatorScript& second = MakeMultiplicator();
    EXPECT_EQ(MultiplicatorScript::Instance(), &second);
    engine::Runtime::Destroy(&second.GetGameObject());
    RunFrames(1);
    EXPECT_EQ(MultiplicatorScript::Instance(), nullptr) << "a destroyed multiplier counts as absent";
}

struct SetCase
{
    const char* name;
    int from;
    int to;
    int stored;
    std::vector<Animation> scalings;
    std::vector<Animation> rotations;
    std::string text;
};

// A pop overshoots to twice the size and leans to -30 degrees, then after 0.15 s returns to full
// size and upright. The order of the entries matters, since the lists are compared element by
// element.
const std::vector<Animation> kPopScalings = {{2, 0.06f, 0}, {1, 0.06f, 0.15f}};
const std::vector<Animation> kPopRotations = {{-30, 0.06f, 0}, {0, 0.06f, 0.15f}};

// Takes the first list by value, so the shared pop constants are never changed by the append.
std::vector<Animation> Then(std::vector<Animation> first, const std::vector<Animation>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

TEST_F(MultiplicatorScriptTest, EachChangeHidesShowsOrPopsTheText)
{
    const SetCase cases[] = {
        {"1 to 2: only the pop", 1, 2, 2, kPopScalings, kPopRotations, "X2"},
        {"1 to 3: a plain scale and the pop", 1, 3, 3, Then({{1, 0.05f, 0}}, kPopScalings), kPopRotations,
         "X3"},
        {"3 to 5: the pop", 3, 5, 5, kPopScalings, kPopRotations, "X5"},
        {"5 to 3: the new value only", 5, 3, 3, {}, {}, "X3"},
        {"4 to 1: hidden", 4, 1, 1, {{0, 0.05f, 0}}, {}, "X4"},
        {"4 to 0: hidden, and never below 1", 4, 0, 1, {{0, 0.05f, 0}}, {}, "X4"},
        {"1 to 0", 1, 0, 1, {{0, 0.05f, 0}}, {}, "X1"},
    };
    for (const SetCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a new multiplier, so animations queued by the previous case cannot
        // appear in its lists.
        SetUp();
        // The field is written directly, because going through SetMultiplicator would queue
        // animations of its own before the change under test.
        multiplicator->Multiplicator = c.from;
        text->SetText("X" + std::to_string(c.from));
        text->GetTransform().SetLocalScale({1, 1, 1});
        text->GetTransform().SetLocalEulerAngles({0, 0, 0});
        multiplicator->SetMultiplicator(c.to);
        EXPECT_EQ(multiplicator->GetMultiplicator(), c.stored);
        EXPECT_EQ(Scalings(), c.scalings);
        EXPECT_EQ(Rotations(), c.rotations);
        EXPECT_EQ(text->GetText(), c.text);
        // No frame has run yet, so these are the start values that the pop sets at once: scale 0
        // and an angle of 20 degrees, from which it swings through -30 back to 0.
        if (!c.rotations.empty())
        {
            EXPECT_EQ(text->GetTransform().GetLocalScale(), engine::Vector3::Zero()) << "the pop starts at 0";
            EXPECT_NEAR(text->GetTransform().GetLocalEulerAngles().z, 20, 1e-3);
        }
    }
}

TEST_F(MultiplicatorScriptTest, HidingEndsTheScalingsStillRunning)
{
    // Going from 1 to 2 and from 2 to 3 queues two scalings each, hence four. A direct change from
    // 1 to 3 would have queued three, with the plain scale in front.
    multiplicator->AddToMultiplicator(1);
    multiplicator->AddToMultiplicator(1); // 3: both pops' scalings are pending
    ASSERT_EQ(Scalings().size(), 4u);
    multiplicator->ResetMultiplicator();
    EXPECT_EQ(Scalings(), (std::vector<Animation>{{0, 0.05f, 0}}));
    // The run outlasts the 0.15 s delay of the pops, so a scaling to 1 that had survived the reset
    // would have made the text visible again.
    RunFrames(30);
    EXPECT_LT(text->GetTransform().GetLocalScale().x, 0.01f) << "no delayed scaling brings it back";
}

TEST_F(MultiplicatorScriptTest, APopSettlesAtFullSizeAndUpright)
{
    multiplicator->SetMultiplicator(3);
    float largest = 0;
    for (int frame = 0; frame < 50; ++frame)
    {
        RunFrames(1);
        largest = std::max(largest, text->GetTransform().GetLocalScale().x);
    }
    EXPECT_GT(largest, 1.5f) << "the pop overshoots toward 2 first";
    EXPECT_EQ(text->GetTransform().GetLocalScale(), engine::Vector3::One());
    const engine::Vector3 angles = text->GetTransform().GetLocalEulerAngles();
    // Euler angles come back in the range from 0 to 360, so a slight lean below zero, such as
    // 359.995, is turned into -0.005 before the comparison.
    EXPECT_NEAR(angles.z < 180 ? angles.z : angles.z - 360, 0, 0.01);
    EXPECT_EQ(text->GetText(), "X3");
    EXPECT_TRUE(Scalings().empty());
    EXPECT_TRUE(Rotations().empty());
}

TEST_F(MultiplicatorScriptTest, WithoutATextTheValueStillCounts)
{
    // An empty handle stands for a scene without the text; counting and resetting must work
    // without touching it.
    multiplicator->MultiplicatorText = {};
    multiplicator->AddToMultiplicator(1);
    multiplicator->AddToMultiplicator(1);
    EXPECT_EQ(multiplicator->GetMultiplicator(), 3);
    multiplicator->ResetMultiplicator();
    EXPECT_EQ(multiplicator->GetMultiplicator(), 1);
}

} // namespace
} // namespace run
