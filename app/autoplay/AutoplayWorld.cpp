#include "app/autoplay/AutoplayWorld.h"

#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/input/JoystickScript.h"

#include <cmath>

namespace app::autoplay
{

namespace
{
// Logs closer than this in x, height or z count as one lane, one height, end to end.
constexpr float kSameness = 1e-3f;

bool Continues(const Stretch& earlier, const Stretch& later)
{
    return std::abs(earlier.x - later.x) <= kSameness &&
           std::abs(earlier.diggingHeight - later.diggingHeight) <= kSameness &&
           later.startZ >= earlier.startZ && later.startZ <= earlier.endZ + kSameness;
}

Stretch StretchOf(const course::Section& section)
{
    const engine::Vector3 position = section.GetTransform().GetPosition();
    return {.startZ = position.z,
            .endZ = position.z + section.Lenght,
            .x = position.x,
            .diggingHeight = section.GetDiggingHeight()};
}

// Joins `log` to the stretch it continues, or appends it.
void AddLog(std::vector<Stretch>& stretches, const Stretch& log)
{
    for (Stretch& stretch : stretches)
    {
        if (Continues(stretch, log))
        {
            stretch.endZ = std::max(stretch.endZ, log.endZ);
            return;
        }
    }
    stretches.push_back(log);
}

// The finish line ends a stretch: a roll held across it is not one of the finish line's, so the player lets
// go before the line and cuts a new roll after it.
void SplitAt(std::vector<Stretch>& stretches, float z)
{
    const size_t count = stretches.size();
    for (size_t i = 0; i < count; ++i)
    {
        if (stretches[i].startZ >= z || stretches[i].endZ <= z)
            continue;
        Stretch after = stretches[i];
        after.startZ = z;
        stretches[i].endZ = z;
        stretches.push_back(after);
    }
}

std::optional<ChiselView> ReadChisel()
{
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    if (!chisel)
        return std::nullopt;
    return ChiselView{.z = chisel->BladePosition().z,
                      .steerX = chisel->GetTransform().GetPosition().x + chisel->TargetPositionX,
                      .bladeX = chisel->BladePosition().x,
                      .speed = chisel->GetSpeed(),
                      .bladeDown = chisel->ChiselIsDown};
}
} // namespace

std::vector<Stretch> ReadStretches(const course::PathScript& path)
{
    std::vector<Stretch> stretches;
    for (const engine::Handle<course::PathElementScript>& element : path.PathElements)
    {
        if (!element)
            continue;
        for (const engine::Handle<course::Section>& section : element->Sections)
            if (section)
                AddLog(stretches, StretchOf(*section));
    }
    if (const course::FinishLineScript* line = course::FinishLineScript::CurrentFinishLine())
        SplitAt(stretches, line->GetTransform().GetPosition().z);
    return stretches;
}

World ReadWorld()
{
    World world;
    if (const run::GameStateManager* states = run::GameStateManager::Instance())
        world.state = states->CurrentState();
    world.chisel = ReadChisel();
    if (const course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
        if (const course::PathScript* path = levels->CurrentPath())
            world.stretches = ReadStretches(*path);
    world.time = engine::Time::UnscaledTime();
    world.frameTime = static_cast<float>(engine::Time::DeltaTime());
    if (const run::JoystickScript* joystick = run::JoystickScript::Instance())
        world.steerGain = joystick->AmplitudeFactor;
    world.screenWidth = engine::Input::ScreenWidth();
    world.screenHeight = engine::Input::ScreenHeight();
    return world;
}

} // namespace app::autoplay
