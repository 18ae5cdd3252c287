// The runtime's one state and what reads it as a whole: the object count, the main camera and the reset for
// tests. The rest of Runtime lives beside it: RuntimeFrame.cpp (the frame, focus, pause and quit),
// RuntimeLifetime.cpp (activation and destruction), RuntimeClone.cpp, RuntimeScenes.cpp and RuntimeInvoke.cpp
// (delayed calls by name).
#include "engine/core/Runtime.h"

#include "engine/core/Routine.h"
#include "engine/core/RuntimeState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"

namespace engine
{
using detail::CallbackList;
using detail::RuntimeState;
using detail::State;

RuntimeState& detail::State()
{
    static RuntimeState state;
    return state;
}

size_t Runtime::ObjectCount()
{
    return State().objects.size();
}

Handle<Component> Runtime::MainCamera()
{
    return State().mainCamera;
}
void Runtime::SetMainCamera(Component* camera)
{
    State().mainCamera = camera;
}

void Runtime::ResetForTests()
{
    RuntimeState& s = State();
    // Free everything without callbacks: a test's objects may refer to state the test has already torn down.
    RoutineScheduler::ResetForTests();
    s.objects.clear();
    s.scenes.clear();
    s.activeScene = nullptr;
    s.keptScene->m_Roots.clear();
    s.templateScene->m_Roots.clear();
    for (CallbackList& list : s.lists)
        list = {};
    s.appComponents.clear();
    s.pendingStart.clear();
    s.destroyQueue.clear();
    s.delayedDestroys.clear();
    s.invokes.clear();
    s.hooks.clear();
    s.physicsAccumulator = 0;
    s.realTimeFromClock = false;
    s.mainCamera = {};
    s.quitRequested = false;
    s.hasQuit = false;
    s.hasFocus = true;
    s.flushing = false;
    Time::ResetForTests();
    SceneManager::ResetForTests();
}
ENGINE_REGISTER_TEST_RESET(Runtime, Runtime, &Runtime::ResetForTests);

} // namespace engine
