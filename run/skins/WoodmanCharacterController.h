#pragma once

#include "run/flow/GameState.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

#include <string_view>

namespace engine
{
class Animator;
}

namespace run
{

class ChiselScript;
class Skin;

// A pair of arms with a body that hold the chisel (cohort "StackColorCharacter"): the hands follow the
// skin's hand joints, and the body plays start, run, jump and defeat with the run.
class WoodmanCharacterController : public engine::Component
{
    ENGINE_TYPE(WoodmanCharacterController, engine::Component)
public:
    enum class State
    {
        Idle = 0,
        Running = 1,
        Jumping = 2,
        Defeat = 3,
    };

    static constexpr std::string_view c_StartTrigger = "start";
    static constexpr std::string_view c_FloorBool = "floor";
    static constexpr std::string_view c_DefeatTrigger = "defeat";
    // The body's local y while running; real seconds the arms stay free after a run starts.
    static constexpr float kRunningHeight = -1.05f;
    static constexpr float kArmsFreeSeconds = 1;

    // Data.
    engine::Handle<engine::GameObject> RightHand;
    engine::Handle<engine::GameObject> LeftHand;
    engine::Vector3 OffsetPosition; // the body from the skin's hands centre
    engine::Handle<engine::Animator> Anim;
    int CollisionMask = ~0;          // layers that count as ground
    float RaycastUpdateTime = 0.25f; // seconds of game time between two ground tests

    // State.
    State currentState = State::Idle;
    engine::Handle<Skin> _currentSkin;
    bool _updateArms = false;
    engine::Handle<ChiselScript> _chiselRef;
    engine::Tween _jumpingTween;
    float _nextRaycastUpdate = 0; // game time
    engine::Tween _armsOnCall;    // the pending "arms on" of a run start

    // Outside its cohort the character's object is deactivated. Otherwise it follows the states, holds
    // `currentSkin` and enters idle.
    void Init(Skin* currentSkin);
    void OnGameStateChanged(GameState state);

protected:
    void Update() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    void EnterIdle();
    void StartRun();
    void Run();
    void Jump();
    void EnterDefeat();
    void TestGround();
    void PlaceBodyAndHands();
    void SetHandsActive(bool active);
    void KillJump();

    engine::EventToken m_StateToken;
};

} // namespace run
