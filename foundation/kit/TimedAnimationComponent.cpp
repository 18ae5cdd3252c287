/*
 * Runs the life of a timed animation: count the delay, end a running sibling, ease until the
 * subclass reports arrival, write the exact target and remove the component. Subclasses supply the
 * reading, stepping and writing. The colour variant does this with a ColorSpring and hooks that
 * reach its target.
 */
#include "foundation/kit/TimedAnimationComponent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Smoothing.h"
#include "foundation/kit/MyLib.h"

namespace foundation
{

void TimedAnimationComponent::Step()
{
    // Removal is deferred, so Step can still be called after the animation has finished or a
    // sibling has ended it.
    if (m_Finished)
        return;
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    Temps += deltaTime;
    if (Temps < Delay)
        return;
    if (!Running)
    {
        OnFirstActiveStep();
        EndOtherRunningOfMyClass();
        Running = true;
    }
    if (!StepTowardsTarget(deltaTime))
        return;
    WriteTarget();
    m_Finished = true;
    engine::Runtime::Destroy(this);
}

void TimedAnimationComponent::EndOtherRunningOfMyClass()
{
    for (const auto& component : GetGameObject().Components())
    {
        // Exact types are compared, so animations of another subclass keep running; the match also
        // makes the cast below valid.
        if (component.get() == this || &component->GetType() != &GetType())
            continue;
        auto* other = static_cast<TimedAnimationComponent*>(component.get());
        if (other->Running && !other->m_Finished)
        {
            other->m_Finished = true;
            engine::Runtime::Destroy(other);
        }
    }
}

bool ColorSpring::Step(const engine::Color& target, float smoothTime, float deltaTime)
{
    current.r = engine::SmoothDamp(current.r, target.r, velocity.r, smoothTime, deltaTime);
    current.g = engine::SmoothDamp(current.g, target.g, velocity.g, smoothTime, deltaTime);
    current.b = engine::SmoothDamp(current.b, target.b, velocity.b, smoothTime, deltaTime);
    current.a = engine::SmoothDamp(current.a, target.a, velocity.a, smoothTime, deltaTime);
    return MyLib::IsSameColor(current, target, 1.0f);
}

} // namespace foundation

namespace foundation
{

void ColorAnimationComponent::OnFirstActiveStep()
{
    if (HasTarget())
        Spring.current = ReadColor();
}

bool ColorAnimationComponent::StepTowardsTarget(float deltaTime)
{
    // Reporting arrival without a target lets the base loop remove the component; WriteTarget
    // checks again and writes nothing.
    if (!HasTarget())
        return true;
    const bool reached = Spring.Step(NewColor, SmoothTime, deltaTime);
    WriteColor(Spring.current);
    return reached;
}

void ColorAnimationComponent::WriteTarget()
{
    if (!HasTarget())
        return;
    WriteColor(NewColor);
    OnReachedTarget();
}

} // namespace foundation
