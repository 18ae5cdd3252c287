/*
 * Moves a body and two hands along with the current skin and takes the animator through idle, run,
 * jump and defeat. Init has to come first: it supplies the skin and the chisel and subscribes to
 * the game states. From then on the state handlers set currentState and _updateArms, and Update
 * reads them, first to switch between running and jumping by a ground test, then to place the body
 * and hands. Placement is off while _updateArms is false, as at the opening of a run and after a
 * defeat.
 */
#include "run/skins/WoodmanCharacterController.h"

#include "engine/anim/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/tween/Tweens.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/skins/Skin.h"
#include "sdk/Corvex.h"
#include "sdk/config/CohortNames.h"

namespace run
{

ENGINE_REGISTER_TYPE(WoodmanCharacterController, "run.WoodmanCharacterController")
{
    type.Field("RightHand", &WoodmanCharacterController::RightHand)
        .Field("LeftHand", &WoodmanCharacterController::LeftHand)
        .Field("OffsetPosition", &WoodmanCharacterController::OffsetPosition)
        .Field("Anim", &WoodmanCharacterController::Anim)
        .Field("CollisionMask", &WoodmanCharacterController::CollisionMask)
        .Field("RaycastUpdateTime", &WoodmanCharacterController::RaycastUpdateTime);
}

void WoodmanCharacterController::Init(Skin* currentSkin)
{
    // Tested before anything else, so outside the cohort no subscription is added and no skin is
    // stored.
    if (sdk::Corvex::GetPlayerCohortName() != sdk::CohortNames::kStackColorCharacter)
    {
        GetGameObject().SetActive(false);
        return;
    }
    // SkinController calls Init again for each new skin. Without this, one state change would be
    // handled once per skin made so far.
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
    GetGameObject().SetActive(true);
    // Has to be stored before EnterIdle, which places the hands on this skin's joints right away.
    _currentSkin = currentSkin;
    _chiselRef = ChiselScript::CurrentChisel();
    EnterIdle();
}

void WoodmanCharacterController::OnDestroy(engine::DestroyReason)
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    _armsOnCall.Kill();
}

// A pending "arms on" from a run start never outlives the state it was made in.
void WoodmanCharacterController::OnGameStateChanged(GameState state)
{
    // Example: a run starts and is lost 0.4 s later. The call due at 1 s would set _updateArms
    // again after EnterDefeat had cleared it, and the body would start following the skin in
    // defeat.
    _armsOnCall.Kill();
    switch (state)
    {
    case GameState::IDLE:
        EnterIdle();
        break;
    case GameState::PLAY:
        StartRun();
        break;
    case GameState::LOSE:
        EnterDefeat();
        break;
    default:
        break;
    }
}

void WoodmanCharacterController::KillJump()
{
    _jumpingTween.Kill();
}

void WoodmanCharacterController::SetHandsActive(bool active)
{
    for (engine::GameObject* hand : {RightHand.Get(), LeftHand.Get()})
        if (hand)
            hand->SetActive(active);
}

void WoodmanCharacterController::EnterIdle()
{
    // Undoes the hiding done by EnterDefeat.
    SetHandsActive(true);
    KillJump();
    if (engine::Animator* animator = Anim.Get())
        animator->ResetToDefaultPose();
    // State and flag are set before the placement because it reads both: a leftover Running would
    // pin the body to the running height, and a cleared flag would skip the placement altogether.
    currentState = State::Idle;
    _updateArms = true;
    PlaceBodyAndHands();
}

void WoodmanCharacterController::StartRun()
{
    _updateArms = false;
    // The delayed call looks the component up through a handle, as it may fire after the component
    // is gone.
    engine::Handle<WoodmanCharacterController> self = this;
    _armsOnCall = engine::Tweens::DelayedCall(
        kArmsFreeSeconds,
        [self]
        {
            if (WoodmanCharacterController* arms = self.Get())
                arms->_updateArms = true;
        },
        true);
    if (engine::Animator* animator = Anim.Get())
        animator->SetTrigger(c_StartTrigger);
    // Sets Running at once, so the ground test is live from the next Update even while the arms
    // are still free.
    Run();
}

void WoodmanCharacterController::Run()
{
    KillJump();
    if (engine::Animator* animator = Anim.Get())
        animator->SetBool(c_FloorBool, true);
    currentState = State::Running;
}

// Entered when the ground test finds no floor under a running character. It moves nothing itself:
// it clears the animator's floor flag, and the new state makes PlaceBodyAndHands follow the skin's
// hands again.
void WoodmanCharacterController::Jump()
{
    KillJump();
    currentState = State::Jumping;
    if (engine::Animator* animator = Anim.Get())
        animator->SetBool(c_FloorBool, false);
}

void WoodmanCharacterController::EnterDefeat()
{
    SetHandsActive(false);
    _updateArms = false;
    if (engine::Animator* animator = Anim.Get())
        animator->SetTrigger(c_DefeatTrigger);
    // Neither condition in TestGround matches Defeat, so the ground test cannot bring the
    // character back to running.
    currentState = State::Defeat;
}

void WoodmanCharacterController::Update()
{
    // The ground test goes first, so a change of state already counts in this frame's placement.
    TestGround();
    PlaceBodyAndHands();
}

void WoodmanCharacterController::TestGround()
{
    const float now = static_cast<float>(engine::Time::GameTime());
    if (now < _nextRaycastUpdate)
        return;
    // With an interval of 0.25, a test at 10.0 sets the next one to 10.25 and a frame at 10.1
    // returns above. The time moves on even when the chisel or the left hand is missing.
    _nextRaycastUpdate = now + RaycastUpdateTime;
    const ChiselScript* chisel = _chiselRef.Get();
    const engine::GameObject* left = LeftHand.Get();
    if (!chisel || !left)
        return;
    // Only the left hand is probed, from a point raised by one up vector.
    const engine::Vector3 probe = left->GetTransform().GetPosition() + engine::Vector3::Up();
    // The state is compared first, so in Idle and Defeat the floor is not probed at all.
    if (currentState == State::Jumping && chisel->IsOnFloor(probe, CollisionMask))
        Run();
    if (currentState == State::Running && !chisel->IsOnFloor(probe, CollisionMask))
        Jump();
}

void WoodmanCharacterController::PlaceBodyAndHands()
{
    const Skin* skin = _currentSkin.Get();
    if (!skin || !_updateArms)
        return;
    engine::Transform& body = GetTransform();
    // Running changes only the local height: (0.2, 0.4, 1) becomes (0.2, -1.05, 1). In the other
    // states the whole world position follows the skin's hands.
    if (currentState == State::Running)
    {
        engine::Vector3 local = body.GetLocalPosition();
        local.y = kRunningHeight;
        body.SetLocalPosition(local);
    }
    else
        body.SetPosition(skin->HandsCenterPosition() + OffsetPosition);
    // Each hand is handled alone, so a missing joint on one side does not stop the other. Running
    // after the body has moved, this sets world poses that the body's move can no longer shift.
    const auto follow = [](engine::GameObject* hand, const engine::GameObject* joint)
    {
        if (!hand || !joint)
            return;
        hand->GetTransform().SetPosition(joint->GetTransform().GetPosition());
        hand->GetTransform().SetRotation(joint->GetTransform().GetRotation());
    };
    follow(RightHand.Get(), skin->RightHandJoint.Get());
    follow(LeftHand.Get(), skin->LeftHandJoint.Get());
}

} // namespace run
