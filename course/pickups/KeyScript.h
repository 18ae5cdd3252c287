#pragma once

#include "course/obstacles/PathObjectScript.h"
#include "engine/physics/CollisionListener.h"

namespace run
{
class GameStateManager;
}

namespace course
{

// A key on the track: touched in PLAY or FINISH it adds one key for the chest room and goes at once.
class KeyScript : public PathObjectScript, public engine::CollisionListener
{
    ENGINE_TYPE(KeyScript, PathObjectScript)
public:
    void OnTriggerEnter(engine::Collider& other) override;
    bool IsCollected() const { return m_Collected; }

protected:
    void Awake() override;

private:
    engine::Handle<run::GameStateManager> m_StateManager;
    // The key goes at the end of the frame: a second entry in the same step must not pay again.
    bool m_Collected = false;

    bool IsRunUnderWay() const;
    void Collect();
};

} // namespace course
