/*
 * Collects a key on its first touch while the run is in PLAY or FINISH. Awake caches the state
 * manager that IsRunUnderWay asks; Collect then sets the flag, adds the key, plays the effects and
 * destroys the object.
 */
#include "course/pickups/KeyScript.h"

#include "course/pickups/PickupReactions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"

namespace course
{

ENGINE_REGISTER_TYPE(KeyScript, "course.KeyScript")
{
    type.Implements<engine::CollisionListener>();
}

void KeyScript::Awake()
{
    PathObjectScript::Awake();
    m_StateManager = run::GameStateManager::Instance();
}

bool KeyScript::IsRunUnderWay() const
{
    const run::GameStateManager* states = m_StateManager.Get();
    // With no state manager the key cannot be picked up.
    if (!states)
        return false;
    const run::GameState state = states->CurrentState();
    return state == run::GameState::PLAY || state == run::GameState::FINISH;
}

void KeyScript::OnTriggerEnter(engine::Collider&)
{
    if (!m_Collected && IsRunUnderWay())
        Collect();
}

void KeyScript::Collect()
{
    m_Collected = true;
    // Without a GameScript the key is still used up, effects included, but no count changes.
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetKeyCollected(game->KeyCollected() + 1);
    PickupReactions::CollectHaptic();
    const engine::Vector3 position = GetTransform().GetPosition();
    PickupReactions::CollectSound(position);
    PickupReactions::CollectFx(position);
    engine::Runtime::Destroy(&GetGameObject());
}

} // namespace course
