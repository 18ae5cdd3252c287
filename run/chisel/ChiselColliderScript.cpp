/*
 * Passes trigger entries at the chisel's front on to subscribers, but only while the game state is
 * PLAY. Awake caches the collider and the state manager; each trigger entry goes through
 * StateManager, which looks the manager up again if the cached handle is empty. LateUpdate resets
 * the world rotation each frame.
 */
#include "run/chisel/ChiselColliderScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "run/flow/GameStateManager.h"

namespace run
{

ENGINE_REGISTER_TYPE(ChiselColliderScript, "run.ChiselColliderScript")
{
    type.Implements<engine::CollisionListener>();
}

void ChiselColliderScript::Awake()
{
    m_HisCollider = GetComponent<engine::Collider>();
    if (!m_HisCollider)
        engine::Log::Error(
            "ChiselColliderScript.Awake: object '{}' has no collider; the chisel's front senses "
            "nothing",
            GetName());
    m_StateManager = GameStateManager::Instance();
}

void ChiselColliderScript::LateUpdate()
{
    // Done in LateUpdate so that it overrides the rotation inherited from parents turned during
    // this frame's Update.
    GetTransform().SetRotation(engine::Quaternion::Identity());
}

void ChiselColliderScript::OnTriggerEnter(engine::Collider& other)
{
    GameStateManager* manager = StateManager();
    if (manager && manager->CurrentState() == GameState::PLAY)
        OnFrontCollision.Raise(other);
}

GameStateManager* ChiselColliderScript::StateManager()
{
    if (!m_StateManager)
        m_StateManager = GameStateManager::Instance();
    if (!m_StateManager && !m_MissingManagerLogged)
    {
        // Trigger entries can be frequent, so a missing manager is logged once per sensor.
        m_MissingManagerLogged = true;
        engine::Log::Error("ChiselColliderScript.OnTriggerEnter: no GameStateManager in the scene; front "
                           "collisions are ignored");
    }
    return m_StateManager.Get();
}

} // namespace run
