/*
 * Ties the SDK's start-up to one lasting object: Awake starts the services, and a routine finishes
 * init after the delay.
 */
#include "sdk/CorvexRoot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "sdk/Corvex.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(CorvexRoot, "sdk.CorvexRoot") {}

CorvexRoot& CorvexRoot::Create()
{
    engine::GameObject& object = engine::GameObject::Create(kObjectName);
    return *object.AddComponent<CorvexRoot>();
}

void CorvexRoot::Awake()
{
    // A second root removes itself before it can start the services or count a launch again.
    if (Corvex::HasRoot())
    {
        engine::Runtime::Destroy(&GetGameObject());
        return;
    }
    GetGameObject().SetName(kObjectName);
    engine::Runtime::DontDestroyOnLoad(GetGameObject());
    if (const std::optional<double> delay = Corvex::StartServices())
        StartRoutine(FinishInitAfter(*delay));
}

engine::Routine CorvexRoot::FinishInitAfter(double seconds)
{
    // Even a delay of 0 waits a frame, so listeners subscribed meanwhile are called by FinishInit.
    if (seconds > 0)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::NextFrame();
    Corvex::FinishInit();
}

} // namespace sdk
