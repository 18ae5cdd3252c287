#include "app/autoplay/AutoplayPolicy.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::autoplay
{

using run::GameState;

Policy::Policy(uint32_t seed) : m_Random(seed) {}

float Policy::BladeZThisFrame(const ChiselView& chisel, float frameTime)
{
    return chisel.z + chisel.speed * frameTime;
}

const Stretch* Policy::StretchAt(const World& world, float z)
{
    for (const Stretch& stretch : world.stretches)
        if (stretch.startZ <= z && z <= stretch.endZ)
            return &stretch;
    return nullptr;
}

const Stretch* Policy::StretchAhead(const World& world, float z)
{
    const Stretch* ahead = nullptr;
    for (const Stretch& stretch : world.stretches)
        if (!stretch.blocked && stretch.startZ > z && (!ahead || stretch.startZ < ahead->startZ))
            ahead = &stretch;
    return ahead;
}

namespace
{

float LookAhead(const ChiselView& chisel)
{
    return std::max(kAvoidLead, chisel.speed * Policy::kLookAheadSeconds);
}

} // namespace

float Policy::ClearOfObstacles(const World& world, float z, float x)
{
    if (!world.chisel || world.stretches.empty())
        return x;
    const auto [lowest, highest] = std::ranges::minmax(world.stretches, {}, &Stretch::x);
    const float reach = z + LookAhead(*world.chisel);
    const float margin = kChiselHalfWidth + kPassingRoom;
    for (const Obstacle& obstacle : world.obstacles)
    {
        const bool ahead = obstacle.farZ >= z && obstacle.nearZ <= reach;
        if (obstacle.kind != ObstacleKind::Avoid || !ahead || x <= obstacle.minX - margin ||
            x >= obstacle.maxX + margin)
            continue;
        // A side beyond the lanes is no way round, unless neither side is within them.
        const float left = obstacle.minX - margin;
        const float right = obstacle.maxX + margin;
        const bool leftOpen = left >= lowest.x - kSteerTolerance;
        const bool rightOpen = right <= highest.x + kSteerTolerance;
        const float from = world.chisel->steerX;
        const bool leftNearer = std::abs(left - from) <= std::abs(right - from);
        x = (leftOpen && (leftNearer || !rightOpen)) || (!rightOpen && leftNearer) ? left : right;
        x = std::clamp(x, lowest.x, highest.x);
    }
    return x;
}

const Pickup* Policy::PickupAhead(const World& world, float z, float before)
{
    if (!world.chisel)
        return nullptr;
    const float reach = std::min(before, z + LookAhead(*world.chisel));
    const Pickup* nearest = nullptr;
    for (const Pickup& pickup : world.pickups)
        if (pickup.z > z && pickup.z < reach && (!nearest || pickup.z < nearest->z))
            nearest = &pickup;
    return nearest;
}

Intent Policy::Decide(const World& world)
{
    FollowState(world);
    switch (world.state)
    {
    case GameState::IDLE:
        return Idle(world);
    case GameState::PLAY:
        return Play(world);
    case GameState::FINISH:
        return Finish(world);
    default:
        // WIN, LOSE and the screens: hands off until the main menu comes back.
        return Intent::LetGo();
    }
}

void Policy::FollowState(const World& world)
{
    if (m_State == world.state)
        return;
    m_State = world.state;
    if (world.state == GameState::IDLE)
        m_NextTapTime = world.time + Draw(kTapDelayMin, kTapDelayMax);
    if (world.state == GameState::FINISH)
    {
        m_FinishHolding = false;
        m_FinishPhaseEnd = world.time;
    }
}

Intent Policy::Idle(const World& world)
{
    if (world.time < m_NextTapTime)
        return Intent::LetGo();
    m_NextTapTime = world.time + Draw(kTapDelayMin, kTapDelayMax);
    return Intent::Tap();
}

Intent Policy::Play(const World& world)
{
    if (!world.chisel || world.chisel->feverEnding)
        return Intent::LetGo();
    const float z = BladeZThisFrame(*world.chisel, world.frameTime);
    switch (ZoneAt(world, z))
    {
    case Zone::Dig:
    {
        if (ThrowsAtBoss(world.boss, z))
            return Intent::LetGo();
        // Held over a log the chisel aligns the blade on it by itself; a drag only helps until it is there.
        const float x = StretchAt(world, z)->x;
        const bool aligned = std::abs(world.chisel->bladeX - x) <= kSteerTolerance;
        return aligned ? Intent::Hold() : Intent::Hold(x);
    }
    case Zone::Release:
    case Zone::Blocked:
        return Intent::LetGo();
    case Zone::Gap:
        break;
    }
    return OverGap(world, z);
}

Intent Policy::OverGap(const World& world, float z)
{
    // Over a gap the pointer goes down only to steer: toward a coin or key before the next log, else toward
    // the next log, and past the side of an obstacle in the way; it is up again once there.
    const Stretch* ahead = StretchAhead(world, z);
    float x = ahead ? ahead->x : world.chisel->steerX;
    const float before = ahead ? ahead->startZ : std::numeric_limits<float>::infinity();
    if (const Pickup* pickup = PickupAhead(world, z, before))
        x = pickup->x;
    x = ClearOfObstacles(world, z, x);
    if (std::abs(world.chisel->steerX - x) > kSteerTolerance)
        return Intent::Hold(x);
    return Intent::LetGo();
}

Intent Policy::Finish(const World& world)
{
    if (world.time >= m_FinishPhaseEnd)
    {
        m_FinishHolding = !m_FinishHolding;
        m_FinishPhaseEnd = world.time + (m_FinishHolding ? Draw(kFinishHoldMin, kFinishHoldMax)
                                                         : Draw(kFinishPauseMin, kFinishPauseMax));
    }
    if (!m_FinishHolding || !world.chisel)
        return Intent::LetGo();
    // Steering is off after the finish line; a hold still ends before the wood does.
    const float z = BladeZThisFrame(*world.chisel, world.frameTime);
    const Zone zone = ZoneAt(world, z);
    return zone == Zone::Release || zone == Zone::Blocked ? Intent::LetGo() : Intent::Hold();
}

Zone Policy::ZoneAt(const World& world, float z)
{
    const Stretch* here = StretchAt(world, z);
    if (!here)
        return Zone::Gap;
    if (here->blocked)
        return Zone::Blocked;
    return z < here->endZ - ReleaseDistance(*here, world.chisel->speed) ? Zone::Dig : Zone::Release;
}

float Policy::ReleaseDistance(const Stretch& stretch, float speed)
{
    // The same stretch while it overlaps the last one on its lane: the path streams wood onto its end and
    // drops the elements behind.
    const bool same = m_LeadStretch && m_LeadStretch->x == stretch.x &&
                      m_LeadStretch->startZ <= stretch.endZ && stretch.startZ <= m_LeadStretch->endZ;
    if (!same)
        m_LeadSeconds = Draw(kReleaseLeadMin, kReleaseLeadMax);
    m_LeadStretch = stretch;
    return std::max(kReleaseDistanceMin, speed * m_LeadSeconds);
}

float Policy::Draw(float min, float max)
{
    return min + static_cast<float>(m_Random.NextUnitInclusive()) * (max - min);
}

} // namespace app::autoplay
