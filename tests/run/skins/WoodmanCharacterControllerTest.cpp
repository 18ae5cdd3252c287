/*
 * Checks how the arms character follows the skin it is given and how the game's state drives its
 * pose. Init hands over the skin and subscribes to state changes, but only in the right cohort;
 * after that each ChangeState call sets the pose at once, while the arms' return after a run
 * starts needs frames to pass. The cohort must be chosen before Init, since that is where it is
 * checked.
 */
#include "run/skins/WoodmanCharacterController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "run/skins/Skin.h"
#include "tests/run/skins/SkinFixture.h"

#include <string>

namespace run::testing
{
namespace
{

using State = WoodmanCharacterController::State;

// The arms character with two hands, holding the "Steel" skin (hand joints at (-1, 2, 0) and (1, 0, 4)).
class WoodmanCharacterControllerTest : public SkinFixture
{
protected:
    // The base fixture ends in PLAY, so the game is moved to IDLE before the character exists and
    // Init finds it in the menu.
    void SetUp() override
    {
        SkinFixture::SetUp();
        engine::Tweens::Install();
        states->ChangeState(GameState::IDLE);
        skin = engine::TemplateRef("skins/Steel.json").Instantiate()->GetComponent<Skin>();
        engine::GameObject& body = engine::GameObject::Create("Woodman");
        arms = body.AddComponent<WoodmanCharacterController>();
        arms->RightHand = &engine::GameObject::Create("RightHand", &body.GetTransform());
        arms->LeftHand = &engine::GameObject::Create("LeftHand", &body.GetTransform());
        // Added to the midpoint of the skin's hand joints to place the body.
        arms->OffsetPosition = {0, -3, 0};
    }

    engine::Handle<Skin> skin;
    engine::Handle<WoodmanCharacterController> arms;
};

TEST_F(WoodmanCharacterControllerTest, OutsideItsCohortTheCharacterIsSwitchedOff)
{
    arms->Init(skin.Get());
    EXPECT_FALSE(arms->GetGameObject().ActiveSelf());
    // The skin is not kept either, so a switched-off character holds no reference to it.
    EXPECT_FALSE(arms->_currentSkin);
}

TEST_F(WoodmanCharacterControllerTest, IdleHoldsTheSkinsJointsAndTheStatesDriveThePose)
{
    UseCohort("StackColorCharacter");
    arms->Init(skin.Get());
    EXPECT_EQ(arms->currentState, State::Idle);
    EXPECT_TRUE(arms->_updateArms);
    const engine::Vector3 body = arms->GetTransform().GetPosition();
    EXPECT_FLOAT_EQ(body.y, -2) << "hands centre (0, 1, 2) + offset";
    EXPECT_FLOAT_EQ(body.z, 2);
    // The right hand sits on the skin's right joint at (1, 0, 4), not at the body's own position.
    EXPECT_FLOAT_EQ(arms->RightHand->GetTransform().GetPosition().z, 4);

    states->ChangeState(GameState::PLAY);
    EXPECT_EQ(arms->currentState, State::Running);
    // The arms stop following as soon as the run starts; the next test covers their return.
    EXPECT_FALSE(arms->_updateArms);
    states->ChangeState(GameState::WIN);
    EXPECT_EQ(arms->currentState, State::Running) << "a win keeps the pose";
    states->ChangeState(GameState::LOSE);
    EXPECT_EQ(arms->currentState, State::Defeat);
    EXPECT_FALSE(arms->RightHand->ActiveSelf());
    states->ChangeState(GameState::IDLE);
    EXPECT_EQ(arms->currentState, State::Idle);
    EXPECT_TRUE(arms->LeftHand->ActiveSelf());
}

TEST_F(WoodmanCharacterControllerTest, ArmsComeBackASecondAfterARunStartsUnlessTheStateChanged)
{
    UseCohort("StackColorCharacter");
    arms->Init(skin.Get());
    states->ChangeState(GameState::PLAY);
    // 52 frames of 0.02 s are 1.04 s, just past the delay.
    RunFrames(52);
    EXPECT_TRUE(arms->_updateArms) << "1 s later";

    states->ChangeState(GameState::PLAY);
    // The defeat comes 0.2 s in, and the 60 frames after it add 1.2 s, so a return still pending
    // would have come due by the check.
    RunFrames(10);
    states->ChangeState(GameState::LOSE);
    RunFrames(60);
    EXPECT_FALSE(arms->_updateArms) << "a defeat inside the second stays armless";
}

TEST_F(WoodmanCharacterControllerTest, InitTwiceSubscribesOnce)
{
    UseCohort("StackColorCharacter");
    const std::size_t before = GameStateManager::OnGameStateChanged.ListenerCount();
    arms->Init(skin.Get());
    // A repeated Init with the same skin must not add a listener, or each state change would be
    // handled twice.
    arms->Init(skin.Get());
    EXPECT_EQ(GameStateManager::OnGameStateChanged.ListenerCount(), before + 1);
}

} // namespace
} // namespace run::testing
