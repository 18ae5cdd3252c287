/*
 * Gives components their switch, routines and timed calls by handing the work to Runtime and
 * RoutineScheduler, with this component as the owner. SetEnabled and StartRoutine check the
 * component's state first; the timed calls are forwarded as they are. The name and transform are
 * read from the owning object, so they need an attached component.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine
{

ENGINE_REGISTER_TYPE(Component, "engine.Component") {}

Transform& Component::GetTransform() const
{
    return m_GameObject->GetTransform();
}
const std::string& Component::GetName() const
{
    return m_GameObject->GetName();
}

void Component::SetEnabled(bool enabled)
{
    if (m_Enabled == enabled)
        return;
    // The flag is kept even when the object is inactive or not attached yet; only the runtime's
    // transition is skipped.
    m_Enabled = enabled;
    if (!m_GameObject || !m_GameObject->ActiveInHierarchy())
        return;
    if (enabled)
        Runtime::ActivateComponent(*this);
    else
        Runtime::DisableComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine)
{
    // m_Enabled is not checked: a disabled component on an active object can still start routines.
    if (!m_GameObject->ActiveInHierarchy() || m_MarkedForDestroy)
    {
        Log::Error("StartRoutine: \"{}\" is inactive; the routine does not run", GetName());
        return {};
    }
    // The component's id marks the owner, which is what StopAllRoutines later matches.
    return RoutineScheduler::Start(std::move(routine), GetId(), m_GameObject->GetId());
}

void Component::StopRoutine(RoutineHandle handle)
{
    RoutineScheduler::Stop(handle);
}
void Component::StopAllRoutines()
{
    RoutineScheduler::StopAllOwnedBy(GetId());
}

void Component::Invoke(std::string_view method, float delay)
{
    Runtime::ScheduleInvoke(*this, method, delay, 0, false);
}
void Component::InvokeRepeating(std::string_view method, float delay, float interval)
{
    Runtime::ScheduleInvoke(*this, method, delay, interval, true);
}
void Component::CancelInvoke()
{
    // The empty name goes with true, meaning whatever the method; the overload that takes a name
    // passes false.
    Runtime::CancelInvokes(*this, {}, true);
}
void Component::CancelInvoke(std::string_view method)
{
    Runtime::CancelInvokes(*this, method, false);
}
bool Component::IsInvoking() const
{
    return Runtime::HasInvoke(*this, {}, true);
}
bool Component::IsInvoking(std::string_view method) const
{
    return Runtime::HasInvoke(*this, method, false);
}

} // namespace engine
