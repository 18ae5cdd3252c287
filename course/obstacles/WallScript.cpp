/*
 * Breaks a wall once and passes the break on to the walls grouped with it. Awake sets the
 * resistance and finds the score placeholder, and Start takes the collider. Break then hides the
 * model, disables the collider and starts the effects before it turns to the friends and raises
 * its own event.
 */
#include "course/obstacles/WallScript.h"

#include "course/obstacles/ObstacleReactions.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/BoxCollider.h"
#include "run/breaking/Breaker.h"
#include "run/fx/FxManager.h"
#include "run/score/TextPlaceHolder.h"

namespace course
{

ENGINE_REGISTER_TYPE(WallScript, "course.WallScript")
{
    type.Implements<run::IBreakable>()
        .Implements<run::ITextDisplayable>()
        .Field("UnbrokenWall", &WallScript::UnbrokenWall)
        .Field("Friends", &WallScript::Friends)
        .Field("BrickMassOverride", &WallScript::BrickMassOverride)
        .Method("ResetWall", &WallScript::ResetWall);
}

namespace
{

constexpr int kResistance = 2;

} // namespace

void WallScript::Awake()
{
    PathObjectScript::Awake();
    // Written at creation, so a resistance given through SetResistance before Awake does not last.
    m_Resistance = kResistance;
    m_TextPlaceHolder = GetComponentInChildren<run::TextPlaceHolder>(true);
}

void WallScript::Start()
{
    Trigger = GetComponent<engine::BoxCollider>();
}

run::TextPlaceHolder* WallScript::GetTextPlaceHolder()
{
    return m_TextPlaceHolder.Get();
}

void WallScript::Break(run::Breaker& breaker)
{
    if (IsBroke)
        return;
    // Set before the friends are broken, which ends the recursion: when walls A and B name each
    // other, A breaks B, B calls A again, and that second call returns at the check above.
    IsBroke = true;
    if (engine::GameObject* model = UnbrokenWall.Get())
        model->SetActive(false);
    if (engine::BoxCollider* trigger = Trigger.Get())
        trigger->SetEnabled(false);
    if (run::FxManager* effects = run::FxManager::Instance())
        effects->BreakWall(GetTransform(), BrickMassOverride);
    ObstacleReactions::BreakHaptic();
    BreakFriends(breaker);
    run::Breaker::OnBreak.Raise(breaker, *this);
    ObstacleReactions::BreakSound(GetTransform().GetPosition());
}

void WallScript::BreakFriends(run::Breaker& breaker)
{
    // Over a copy: a friend's break may reach back into this wall's list.
    const std::vector<engine::Handle<WallScript>> friends = Friends;
    for (const engine::Handle<WallScript>& handle : friends)
        if (WallScript* wall = handle.Get(); wall && wall != this)
            wall->Break(breaker);
}

void WallScript::ResetWall()
{
    engine::Runtime::Destroy(&GetGameObject());
}

} // namespace course
