/*
 * Stateless helpers for swapping an intact model for a broken one; the callers own the handles and
 * pass them in. BodiesOf gathers the pieces ahead of time, and ThrowPieces later pushes those that
 * are left.
 */
#include "course/obstacles/BrokenModel.h"

#include "course/obstacles/ObstacleReactions.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "run/flow/GameScript.h"
#include "run/fx/FxManager.h"

namespace course::BrokenModel
{

namespace
{

// Used for both the payment and the burst, so the coins seen match the coins paid.
constexpr int kCoins = 10;
constexpr float kBurstDrop = 5;

} // namespace

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

void ShowBroken(const engine::Handle<engine::GameObject>& intact,
                const engine::Handle<engine::GameObject>& broken)
{
    SetShown(intact, false);
    SetShown(broken, true);
}

Bodies BodiesOf(const engine::GameObject* model)
{
    Bodies bodies;
    if (model)
        for (engine::Rigidbody* body : model->GetComponentsInChildren<engine::Rigidbody>(true))
            bodies.emplace_back(body);
    return bodies;
}

bool DisableTrigger(const engine::Handle<engine::Collider>& trigger)
{
    engine::Collider* collider = trigger.Get();
    // Without a collider there is nothing to remember an earlier break, so every call answers
    // true.
    if (!collider)
        return true;
    if (!collider->IsEnabled())
        return false;
    collider->SetEnabled(false);
    return true;
}

void PayCoins(const engine::Transform& object)
{
    // The payment and the burst are independent: a missing FxManager does not cost the player the
    // coins.
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetCredits(game->Credits() + kCoins);
    if (run::FxManager* fx = run::FxManager::Instance())
        fx->CreateCoinGenerator(object.GetPosition() - engine::Vector3::Up() * kBurstDrop, kCoins);
}

void ThrowPieces(const Bodies& pieces)
{
    // Destroyed pieces are dropped here because ObstacleReactions::ThrowPieces dereferences each
    // pointer without a check.
    std::vector<engine::Rigidbody*> bodies;
    for (const engine::Handle<engine::Rigidbody>& piece : pieces)
        if (piece)
            bodies.push_back(piece.Get());
    ObstacleReactions::ThrowPieces(bodies);
}

} // namespace course::BrokenModel
