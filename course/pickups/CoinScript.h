#pragma once

#include "course/obstacles/PathObjectScript.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CollisionListener.h"
#include "engine/render/MeshRenderer.h"

namespace run
{
class GameStateManager;
}

namespace course
{

// A coin on the track: touched in PLAY it adds one coin to the balance and flies, under the main camera, to
// the coin counter's anchor "CoinsTarget"; destroyed 2 s later. While the wheel's magnet power-up is active
// and the configuration asks for the plain magnet, it slides towards a chisel nearer than √50.
class CoinScript : public PathObjectScript, public engine::CollisionListener
{
    ENGINE_TYPE(CoinScript, PathObjectScript)
public:
    static constexpr std::string_view c_CoinsTargetName = "CoinsTarget";

    float RotationSpeed = 0; // degrees per second about world up
    // Found at the first frame; either may be empty (no counter anchor: the coin does not fly).
    engine::Handle<engine::GameObject> CoinsTarget;
    engine::Handle<engine::MeshRenderer> CoinMeshRenderer;
    bool collected = false;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Handle<run::GameStateManager> m_StateManager;

    bool IsPlaying() const;
    void Collect();
    void FlyToCounter();
    void ShrinkMesh();
    bool IsPlainMagnetOn() const;
};

} // namespace course
