#include "app/autoplay/AutoplayWorld.h"

#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace app::autoplay
{
namespace
{

using ::testing::ElementsAre;

struct LogSpec
{
    float x = 0;
    float z = 0; // in the element
    float length = 24;
    float height = 0; // above the element
};

class AutoplayWorldTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        m_Path = &engine::GameObject::Create("Path");
        m_Path->AddComponent<course::PathScript>();
    }

    // A path element at world z `elementZ` under the path, with its logs (sections) in list order.
    course::PathElementScript& AddElement(float elementZ, const std::vector<LogSpec>& logs)
    {
        engine::GameObject& object = engine::GameObject::Create("Element", &m_Path->GetTransform());
        object.GetTransform().SetPosition({0, 0, elementZ});
        engine::GameObject::Create("MarkerStart", &object.GetTransform());
        engine::GameObject::Create("MarkerEnd", &object.GetTransform())
            .GetTransform()
            .SetLocalPosition({0, 0, 48});
        for (const LogSpec& log : logs)
        {
            engine::GameObject& section = engine::GameObject::Create("Section", &object.GetTransform());
            section.GetTransform().SetLocalPosition({log.x, log.height, log.z});
            section.AddComponent<course::Section>()->Lenght = log.length;
        }
        auto* element = object.AddComponent<course::PathElementScript>(); // takes its sections when it wakes
        m_Path->GetComponent<course::PathScript>()->PathElements.emplace_back(element);
        return *element;
    }

    const course::PathScript& Path() { return *m_Path->GetComponent<course::PathScript>(); }

    engine::GameObject* m_Path = nullptr;
};

TEST_F(AutoplayWorldTest, LogsEndToEndOnOneLaneAndHeightAreOneStretch)
{
    AddElement(0, {{.x = 0, .z = 0}, {.x = 0, .z = 24}});
    AddElement(48, {{.x = 0, .z = 0}, {.x = 1.5f, .z = 30, .length = 12}});
    AddElement(96, {{.x = 1.5f, .z = 0, .height = 0.5f}});

    EXPECT_THAT(ReadStretches(Path()),
                ElementsAre(Stretch{.startZ = 0, .endZ = 72, .x = 0},
                            Stretch{.startZ = 78, .endZ = 90, .x = 1.5f},
                            Stretch{.startZ = 96, .endZ = 120, .x = 1.5f, .diggingHeight = 0.5f}))
        << "a gap, a lane change and a change of height each start a stretch";
}

TEST_F(AutoplayWorldTest, TwinLogsKeepTheChiselsOrderAndEachContinuesItsOwnLane)
{
    AddElement(0, {{.x = -1.5f, .z = 0, .length = 48}, {.x = 1.5f, .z = 0, .length = 48}});
    AddElement(48, {{.x = 1.5f, .z = 0}, {.x = -1.5f, .z = 0}});

    EXPECT_THAT(ReadStretches(Path()), ElementsAre(Stretch{.startZ = 0, .endZ = 72, .x = -1.5f},
                                                   Stretch{.startZ = 0, .endZ = 72, .x = 1.5f}));
}

TEST_F(AutoplayWorldTest, DestroyedElementsAndSectionsAreSkipped)
{
    course::PathElementScript& gone = AddElement(0, {{.x = 0, .z = 0}});
    course::PathElementScript& kept = AddElement(48, {{.x = 1.5f, .z = 0}, {.x = 0, .z = 24}});
    engine::Runtime::Destroy(&gone.GetGameObject());
    engine::Runtime::Destroy(&kept.Sections[0]->GetGameObject());
    RunFrames(1);

    EXPECT_THAT(ReadStretches(Path()), ElementsAre(Stretch{.startZ = 72, .endZ = 96, .x = 0}));
}

TEST_F(AutoplayWorldTest, WithoutTheGameTheWorldIsEmpty)
{
    const World world = ReadWorld();
    EXPECT_EQ(world.state, run::GameState::START);
    EXPECT_FALSE(world.chisel);
    EXPECT_TRUE(world.stretches.empty());
    EXPECT_EQ(world.steerGain, 0);
}

} // namespace
} // namespace app::autoplay
