/*
 * Takes a snapshot of the live game once per call and reduces it to plain values, so that the
 * deciding code never touches game objects. ReadWorld is the entry: it finds the current path,
 * reads the obstacles still standing on it, and passes them on to the reading of the wood, which
 * is why obstacles must come first. The wood is built in three passes over one list: logs are
 * joined into stretches, the finish line splits them, then each obstacle marks the part before and
 * beside it as blocked. The list's order is kept through all passes, since lookups take the first
 * stretch that covers a z.
 */
#include "app/autoplay/AutoplayWorld.h"

#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "course/pickups/CoinScript.h"
#include "course/pickups/KeyScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "run/breaking/Breaker.h"
#include "run/breaking/IBreakable.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/input/JoystickScript.h"
#include "run/roll/SpiralScrit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace app::autoplay
{

namespace
{
// Logs closer than this in x, height or z count as one lane, one height, end to end.
constexpr float kSameness = 1e-3f;

// The later log may start anywhere inside the earlier one, so overlapping logs join as well as
// touching ones. After a stretch from 0 to 10, a log starting at 10.0005 continues it and one
// starting at 10.01 does not. A log that starts before the stretch never continues it, so the
// order of the arguments matters.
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
    // Only the first stretch that fits is extended; two stretches already in the list are not
    // joined to each other, even if this log bridges them.
    for (Stretch& stretch : stretches)
    {
        if (Continues(stretch, log))
        {
            // The maximum keeps the end when the log lies wholly inside: a log from 3 to 5 leaves
            // a stretch from 0 to 10 as it is.
            stretch.endZ = std::max(stretch.endZ, log.endZ);
            return;
        }
    }
    stretches.push_back(log);
}

// Blocks z from `fromZ` to `toZ` of every stretch whose lane lies within x `minX` to `maxX`: the stretch
// becomes the part before, the blocked part and the part beyond, in its place in the list; empty parts go.
void CutOut(std::vector<Stretch>& stretches, float fromZ, float toZ, float minX, float maxX)
{
    std::vector<Stretch> cut;
    cut.reserve(stretches.size() + 2);
    for (const Stretch& stretch : stretches)
    {
        // Parts blocked by an earlier cut pass through whole, so overlapping obstacles cut only
        // what is still free. A stretch that merely touches the range at either end is not cut.
        if (stretch.blocked || stretch.x < minX || stretch.x > maxX || stretch.startZ >= toZ ||
            stretch.endZ <= fromZ)
        {
            cut.push_back(stretch);
            continue;
        }
        // Cutting 12 to 20 out of a stretch from 0 to 30 gives 0 to 12, a blocked 12 to 20, and 20
        // to 30. For a stretch from 15 to 30 the first part would be 15 to 15, which is empty and
        // dropped. The clamps keep every part inside the original stretch.
        Stretch before = stretch;
        before.endZ = std::max(fromZ, stretch.startZ);
        Stretch blocked = stretch;
        blocked.startZ = before.endZ;
        blocked.endZ = std::min(toZ, stretch.endZ);
        blocked.blocked = true;
        Stretch after = stretch;
        after.startZ = blocked.endZ;
        for (const Stretch& part : {before, blocked, after})
            if (part.endZ > part.startZ)
                cut.push_back(part);
    }
    stretches = std::move(cut);
}

// The finish line ends a stretch: a roll held across it is not one of the finish line's, so the player lets
// go before the line and cuts a new roll after it.
void SplitAt(std::vector<Stretch>& stretches, float z)
{
    // With both ends of the range at z the blocked part is empty and dropped, so a stretch from 0
    // to 30 split at 20 becomes 0 to 20 and 20 to 30, both free to dig. The infinite x range takes
    // in every lane.
    CutOut(stretches, z, z, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
}

// The chisel's lanes that run into `obstacle`: those whose front would touch its box.
void CutBefore(std::vector<Stretch>& stretches, const Obstacle& obstacle)
{
    // For an obstacle from z 20 to 21, the blocked wood runs from 19 to 21 if a throw breaks it,
    // and from 10 to 21 if it must be steered around. A box from x -0.5 to 0.5 blocks lanes from
    // -0.95 to 0.95.
    const float lead = obstacle.kind == ObstacleKind::Break ? kThrowGap : kAvoidLead;
    CutOut(stretches, obstacle.nearZ - lead, obstacle.farZ, obstacle.minX - kChiselHalfWidth,
           obstacle.maxX + kChiselHalfWidth);
}

// The world box of a box collider, as z and x ranges.
Obstacle BoxOf(const engine::BoxCollider& box, ObstacleKind kind)
{
    const engine::Transform& transform = box.GetTransform();
    const engine::Vector3 half = box.GetSize() * 0.5f;
    Obstacle obstacle{.kind = kind,
                      .nearZ = std::numeric_limits<float>::infinity(),
                      .farZ = -std::numeric_limits<float>::infinity(),
                      .minX = std::numeric_limits<float>::infinity(),
                      .maxX = -std::numeric_limits<float>::infinity()};
    // All eight corners are transformed because a rotated box can have its extremes at any of
    // them. The bits of the counter pick the sides: corner 5 is +x, -y, +z. The starting
    // infinities let the first corner set every bound.
    for (int corner = 0; corner < 8; ++corner)
    {
        const engine::Vector3 local{box.GetCenter().x + ((corner & 1) ? half.x : -half.x),
                                    box.GetCenter().y + ((corner & 2) ? half.y : -half.y),
                                    box.GetCenter().z + ((corner & 4) ? half.z : -half.z)};
        const engine::Vector3 world = transform.TransformPoint(local);
        obstacle.nearZ = std::min(obstacle.nearZ, world.z);
        obstacle.farZ = std::max(obstacle.farZ, world.z);
        obstacle.minX = std::min(obstacle.minX, world.x);
        obstacle.maxX = std::max(obstacle.maxX, world.x);
    }
    return obstacle;
}

std::optional<Obstacle> ObstacleOf(run::IBreakable& breakable, const engine::GameObject& object,
                                   std::initializer_list<const run::Breaker*> forcing)
{
    const engine::BoxCollider* box = object.GetComponent<engine::BoxCollider>();
    if (!box || !box->IsEnabled() || !object.ActiveInHierarchy())
        return std::nullopt;
    // Null breakers are skipped, so callers may pass a missing chisel or roll. The answer holds
    // only for the current frame, as what breaks by force can change during the run.
    for (const run::Breaker* breaker : forcing)
        if (breaker && breakable.IsForceBreaker(*breaker))
            return std::nullopt;
    // A resistance equal to the thrown roll's strength still counts as breakable.
    const bool thrownRollBreaksIt = breakable.Resistance() <= run::ChiselScript::kThrownBigSpiralStrength;
    return BoxOf(*box, thrownRollBreaksIt ? ObstacleKind::Break : ObstacleKind::Avoid);
}

std::optional<ChiselView> ReadChisel()
{
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    if (!chisel)
        return std::nullopt;
    // The steering target is an offset from the chisel's own transform, while z and bladeX are
    // taken from the blade; the two x values can differ.
    return ChiselView{.z = chisel->BladePosition().z,
                      .steerX = chisel->GetTransform().GetPosition().x + chisel->TargetPositionX,
                      .bladeX = chisel->BladePosition().x,
                      .speed = chisel->GetSpeed(),
                      .bladeDown = chisel->ChiselIsDown,
                      .feverEnding = chisel->RequestStopFever};
}
} // namespace

std::vector<Obstacle> ReadObstacles(const course::PathScript& path, const run::Breaker* chisel,
                                    const run::Breaker* heldRoll)
{
    std::vector<Obstacle> obstacles;
    for (const engine::Handle<course::PathElementScript>& element : path.PathElements)
    {
        if (!element)
            continue;
        for (run::IBreakable* breakable : element->GetGameObject().GetComponentsInChildren<run::IBreakable>())
        {
            // The interface gives no access to a game object, so the cast reaches the component
            // behind it; without one there is no box to look up.
            const auto* component = dynamic_cast<const engine::Component*>(breakable);
            if (!component)
                continue;
            if (std::optional<Obstacle> obstacle =
                    ObstacleOf(*breakable, component->GetGameObject(), {chisel, heldRoll}))
                obstacles.push_back(*obstacle);
        }
    }
    return obstacles;
}

std::vector<Pickup> ReadPickups(const course::PathScript& path)
{
    // Pickups are grouped by path element, coins before keys, and not sorted by z; whoever wants
    // the nearest has to search the whole list.
    std::vector<Pickup> pickups;
    const auto add = [&pickups](const engine::Component& pickup)
    {
        const engine::Vector3 position = pickup.GetTransform().GetPosition();
        pickups.push_back({.z = position.z, .x = position.x});
    };
    for (const engine::Handle<course::PathElementScript>& element : path.PathElements)
    {
        if (!element)
            continue;
        for (const course::CoinScript* coin :
             element->GetGameObject().GetComponentsInChildren<course::CoinScript>())
            if (!coin->collected)
                add(*coin);
        for (const course::KeyScript* key :
             element->GetGameObject().GetComponentsInChildren<course::KeyScript>())
            if (!key->IsCollected())
                add(*key);
    }
    return pickups;
}

std::vector<Stretch> ReadStretches(const course::PathScript& path, const std::vector<Obstacle>& obstacles)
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
    // Splitting waits until all logs are joined: a log added after the split could extend the part
    // before the line across it again.
    if (const course::FinishLineScript* line = course::FinishLineScript::CurrentFinishLine())
        SplitAt(stretches, line->GetTransform().GetPosition().z);
    for (const Obstacle& obstacle : obstacles)
        CutBefore(stretches, obstacle);
    return stretches;
}

World ReadWorld()
{
    World world;
    // Without a manager the state keeps its default, START.
    if (const run::GameStateManager* states = run::GameStateManager::Instance())
        world.state = states->CurrentState();
    world.chisel = ReadChisel();
    if (const course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
        if (const course::PathScript* path = levels->CurrentPath())
        {
            const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
            // Without a chisel nothing breaks by force, so every breakable with a live box is
            // listed.
            world.obstacles = ReadObstacles(*path, chisel, chisel ? chisel->CurrentSpiral.Get() : nullptr);
            world.pickups = ReadPickups(*path);
            world.stretches = ReadStretches(*path, world.obstacles);
        }
    world.boss = ReadBoss();
    world.time = engine::Time::UnscaledTime();
    world.frameTime = static_cast<float>(engine::Time::DeltaTime());
    // Without a joystick the gain stays 0, which makes Finger::PixelsPerUnit return 0, so no drag
    // is made.
    if (const run::JoystickScript* joystick = run::JoystickScript::Instance())
        world.steerGain = joystick->AmplitudeFactor;
    world.screenWidth = engine::Input::ScreenWidth();
    world.screenHeight = engine::Input::ScreenHeight();
    return world;
}

} // namespace app::autoplay
