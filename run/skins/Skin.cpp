/*
 * Keeps the power-up marks on a chisel in step with the game and swaps the chisel for flying
 * pieces when it breaks. Update asks the shield link and the booster queries afresh each frame, so
 * no earlier answer is stored. Start has to find the two score texts first, because the score
 * marks are left untouched until both are known. Breaking is a separate path: it copies the
 * shattered template to the skin's pose, throws the pieces and scales the skin to zero, which
 * leaves the skin object itself alive.
 */
#include "run/skins/Skin.h"

#include "course/pickups/WOFManagerLinks.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/kit/MyLib.h"
#include "run/ambience/SoundManager.h"
#include "run/chisel/ChiselScript.h"

#include <vector>

namespace run
{

ENGINE_REGISTER_TYPE(Skin, "run.Skin")
{
    type.Field("BrokenChiselPrefab", &Skin::BrokenChiselPrefab)
        .Field("LeftHandJoint", &Skin::LeftHandJoint)
        .Field("RightHandJoint", &Skin::RightHandJoint)
        .Field("Shield", &Skin::Shield)
        .Field("DoubleCoin", &Skin::DoubleCoin)
        .Field("DoubleScore", &Skin::DoubleScore)
        .Field("Magnet", &Skin::Magnet);
}

namespace
{

void SetActive(engine::GameObject* object, bool active)
{
    if (object)
        object->SetActive(active);
}

engine::Vector3 PositionOr(const engine::GameObject* object, const engine::Vector3& fallback)
{
    return object ? object->GetTransform().GetPosition() : fallback;
}

bool ShieldActivated()
{
    // An unset link counts as no shield; it is tested first so that an empty link is not called.
    const auto& shield = ChiselScript::Links.ShieldActivated;
    return shield && shield();
}

} // namespace

engine::Vector3 Skin::HandsCenterPosition() const
{
    const engine::Vector3 own = GetTransform().GetPosition();
    // Hands at x 2 and x 4 give x 3. With the right joint missing and the skin at x 0, the result
    // is x 1, halfway between the left hand and the skin.
    return (PositionOr(LeftHandJoint.Get(), own) + PositionOr(RightHandJoint.Get(), own)) * 0.5f;
}

void Skin::Start()
{
    const engine::GameObject* group = DoubleScore.Get();
    // Both children are read by index below, so a group with fewer than two is left unresolved and
    // ShowScoreMarks then does nothing.
    if (!group || group->GetTransform().ChildCount() < 2)
        return;
    DoubleScoreText = &group->GetTransform().GetChild(0)->GetGameObject();
    QuadrupleScoreText = &group->GetTransform().GetChild(1)->GetGameObject();
}

void Skin::Update()
{
    ShowMarks();
}

void Skin::ShowMarks()
{
    SetActive(Shield.Get(), ShieldActivated());
    SetActive(DoubleCoin.Get(), course::WOFManagerLinks::IsDoubleCoinsActive());
    SetActive(Magnet.Get(), course::WOFManagerLinks::IsMagnetActive());
    ShowScoreMarks();
}

// A x2 booster wins over a x4 one.
void Skin::ShowScoreMarks()
{
    engine::GameObject* group = DoubleScore.Get();
    engine::GameObject* x2 = DoubleScoreText.Get();
    engine::GameObject* x4 = QuadrupleScoreText.Get();
    // With one of the three missing, the group keeps the visibility it had.
    if (!group || !x2 || !x4)
        return;
    const bool doubled = course::WOFManagerLinks::IsDoubleScoreActive();
    // At most one of the two flags is true. With both boosters active they are true and false, so
    // only the x2 text shows; with neither, the group goes off as well.
    const bool quadrupled = !doubled && course::WOFManagerLinks::IsQuadrupleScoreActive();
    group->SetActive(doubled || quadrupled);
    x2->SetActive(doubled);
    x4->SetActive(quadrupled);
}

engine::GameObject* Skin::BreakChisel(float force)
{
    const engine::Transform& transform = GetTransform();
    engine::GameObject* broken = BrokenChiselPrefab.Instantiate();
    if (broken)
    {
        broken->GetTransform().SetPosition(transform.GetPosition());
        broken->GetTransform().SetEulerAngles(transform.GetEulerAngles());
        // The children are listed before any is thrown, so the walk over Children() is over when
        // ThrowPiece starts to schedule their destruction.
        std::vector<engine::GameObject*> pieces;
        for (engine::Transform* child : broken->GetTransform().Children())
            pieces.push_back(&child->GetGameObject());
        for (engine::GameObject* piece : pieces)
            ThrowPiece(*piece, force);
        // This limits how long a caller may use the returned pointer.
        engine::Runtime::Destroy(broken, kPieceLifetime);
    }
    // The sound and the hiding do not depend on the template: without one the chisel still
    // vanishes audibly, just without pieces.
    if (SoundManager* sounds = SoundManager::Instance())
        sounds->PlaySound(Sounds::CHISEL_DESTRUCTION, transform.GetPosition(), 1, 1);
    HideChisel();
    return broken;
}

void Skin::ThrowPiece(engine::GameObject& piece, float force)
{
    if (engine::Rigidbody* body = piece.GetComponent<engine::Rigidbody>())
    {
        const float x = engine::Random::Range(-1.0f, 1.0f);
        const float y = engine::Random::Range(-1.0f, 1.0f);
        const float z = engine::Random::Range(-1.0f, 1.0f);
        // Normalising makes the speed independent of the random draw: (0.3, 0, 0.4) becomes (0.6,
        // 0, 0.8), and a force of 10 gives (6, 0, 8), whose length is 10.
        body->AddForce(engine::Vector3{x, y, z}.Normalized() * force, engine::ForceMode::VelocityChange);
    }
    // Outside the rigid body test, so a piece without a body is not thrown but still shrinks and
    // goes.
    foundation::MyLib::ScaleObject(piece.GetTransform(), engine::Vector3::Zero(), kPieceShrinkSeconds,
                                   kPieceShrinkDelay);
    engine::Runtime::Destroy(&piece, kPieceLifetime);
}

void Skin::HideChisel()
{
    GetTransform().SetLocalScale(engine::Vector3::Zero());
}

} // namespace run
