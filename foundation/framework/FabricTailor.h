#pragma once

#include "engine/core/Component.h"

namespace TavrinPackages::Tech::Structure
{

// The framework's boot component. It sits inactive in "Preload" among the objects that the configuration
// loader activates; when it wakes it keeps its object across scene loads and loads the typed data store,
// then attaches every registered concrete FabricPatch (in the type registry's order), whose services take
// the current focus state. After every frame's updates it updates the running services; focus changes
// start and stop them; a pause writes the store; quit (or its destruction, when quit did not run) writes
// and disposes the store and disposes the fabric, once.
class FabricTailor final : public engine::Component
{
    ENGINE_TYPE(FabricTailor, engine::Component)
public:
    bool IsDisposed() const { return m_Disposed; }

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    void Initialize();
    void DisposeAll();

    bool m_Disposed = false;
};

} // namespace TavrinPackages::Tech::Structure
