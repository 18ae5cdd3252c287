/*
 * Opens a chest at most once. Awake finds the box component, and Break asks it for permission,
 * then releases the pieces, pays, destroys the listed objects and lets the box play its opening.
 */
#include "course/obstacles/ChestScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "run/flow/GameScript.h"

namespace course
{

ENGINE_REGISTER_TYPE(ChestScript, "course.ChestScript")
{
    type.Implements<run::IBreakable>()
        .Field("AssociateBox", &ChestScript::AssociateBox)
        .Field("CoinsTogive", &ChestScript::CoinsTogive)
        .Field("ObjectsToRemove", &ChestScript::ObjectsToRemove);
}

void ChestScript::Awake()
{
    m_Resistance = 0;
    // IBox is an interface, so the box is held through its Component side, which a handle can
    // track; Box() casts back. AssociateBox is read only here, so a later change to it has no
    // effect.
    if (const engine::GameObject* box = AssociateBox.Get())
        m_Box = dynamic_cast<engine::Component*>(box->GetComponent<IBox>());
}

IBox* ChestScript::Box() const
{
    return dynamic_cast<IBox*>(m_Box.Get());
}

void ChestScript::Break(run::Breaker&)
{
    // Opens once: after that the chest is spent, so a second hit pays nothing.
    IBox* box = Box();
    // A refused hit leaves m_Opened false, so the chest can still open once its box allows it.
    if (m_Opened || !box || !box->Openable())
        return;
    // Set before the calls below, so a hit arriving during them cannot pay a second time.
    m_Opened = true;
    ReleasePieces();
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetCredits(game->Credits() + CoinsTogive);
    for (const engine::Handle<engine::GameObject>& object : ObjectsToRemove)
        if (object)
            engine::Runtime::Destroy(object.Get());
    box->PlayOpenable();
}

void ChestScript::ReleasePieces()
{
    const engine::GameObject& chest = GetGameObject();
    // Kinematic bodies do not respond to gravity, so the pieces would hang in place without this.
    for (engine::Rigidbody* body : chest.GetComponentsInChildren<engine::Rigidbody>())
        body->SetKinematic(false);
    for (engine::Collider* collider : chest.GetComponentsInChildren<engine::Collider>())
        collider->SetEnabled(true);
    if (engine::ParticleSystem* particles = chest.GetComponentInChildren<engine::ParticleSystem>())
        particles->Play();
}

} // namespace course
