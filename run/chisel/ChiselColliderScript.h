#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionListener.h"

namespace run
{

class GameStateManager;

// The chisel's front sensor. Its trigger collider reports what the front runs into while a run is under way
// (state PLAY); the chisel subscribes to OnFrontCollision and settles the contest itself. The sensor keeps a
// level world orientation whatever the chisel's pitch and yaw.
class ChiselColliderScript : public engine::Component, public engine::CollisionListener
{
    ENGINE_TYPE(ChiselColliderScript, engine::Component)
public:
    // Raised from the physics step's trigger dispatch with the collider that entered the front, in PLAY only.
    engine::Event<engine::Collider&> OnFrontCollision;

    // The front's own collider, found at creation; nullptr when the object has none (or it was destroyed).
    engine::Collider* HisCollider() const { return m_HisCollider.Get(); }

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // The state manager found at creation, or looked up again when that one is gone; nullptr when the scene
    // has none.
    GameStateManager* StateManager();

    engine::Handle<engine::Collider> m_HisCollider;
    engine::Handle<GameStateManager> m_StateManager;
    bool m_MissingManagerLogged = false;
};

} // namespace run
