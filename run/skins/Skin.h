#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"

namespace run
{

// The look of the chisel: one per skin template, on its root. It shows the wheel's active power-ups as marks
// on the chisel and shatters into pieces when the chisel breaks. Every field may be empty; a missing mark is
// simply not shown.
class Skin : public engine::Component
{
    ENGINE_TYPE(Skin, engine::Component)
public:
    // Data.
    engine::TemplateRef BrokenChiselPrefab; // the shattered skin: child pieces, some with rigid bodies
    engine::Handle<engine::GameObject> LeftHandJoint;
    engine::Handle<engine::GameObject> RightHandJoint;
    engine::Handle<engine::GameObject> Shield;      // shown while the wheel's shield is active
    engine::Handle<engine::GameObject> DoubleCoin;  // shown while a coin booster is active
    engine::Handle<engine::GameObject> DoubleScore; // its first child the x2 text, its second the x4 text
    engine::Handle<engine::GameObject> DoubleScoreText;
    engine::Handle<engine::GameObject> QuadrupleScoreText;
    engine::Handle<engine::GameObject> Magnet; // shown while a magnet booster is active

    // Pieces of a broken skin start shrinking after 5 s, are at scale 0 0.5 s later and are destroyed at 6 s.
    static constexpr float kPieceShrinkDelay = 5;
    static constexpr float kPieceShrinkSeconds = 0.5f;
    static constexpr float kPieceLifetime = 6;

    // The midpoint of the two hand joints' world positions (a missing joint counts as the skin's position).
    engine::Vector3 HandsCenterPosition() const;

    // Shatters: a copy of BrokenChiselPrefab at the skin's world pose, each piece with a rigid body thrown
    // in a random direction at `force` units/s; the pieces and their root are gone 6 s later. Plays the
    // chisel's destruction sound and hides the skin. Returns the copy (owned by the runtime; nullptr without
    // a template).
    engine::GameObject* BreakChisel(float force);
    // Local scale 0.
    void HideChisel();

protected:
    void Start() override;
    void Update() override;

private:
    void ShowMarks();
    void ShowScoreMarks();
    static void ThrowPiece(engine::GameObject& piece, float force);
};

} // namespace run
