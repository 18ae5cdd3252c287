#pragma once

#include "course/finish/ConfettiCanonScript.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector2.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/TextMesh.h"

namespace course
{

// A plate on the track, in the "BonusPlate" cohort only and at most one per random interval: a chisel passing
// under it over its centre zone starts the fever, over its start or end zone digs wrongly. It checks once,
// then goes 2 s later. Square lines spread from it while it checks.
class BonusPlateScript : public engine::Component
{
    ENGINE_TYPE(BonusPlateScript, engine::Component)
public:
    // Game time when a plate was last kept, and the interval before another may stay (shared by all plates,
    // for the whole process).
    static inline float LastCallTime = 0;
    static inline float TimeBetweenCalls = 0;

    static constexpr float kSideTolerance = 0.5f;
    static constexpr double kLifetimeAfterCheck = 2;

    engine::Handle<engine::MeshRenderer> StartMR;
    engine::Handle<engine::MeshRenderer> CenterMR;
    engine::Handle<engine::MeshRenderer> EndMR;
    engine::Handle<engine::TextMesh> PerfectText;
    engine::Handle<ConfettiCanonScript> Canon1;
    engine::Handle<ConfettiCanonScript> Canon2;
    engine::TemplateRef SquareLineRef;
    float MinTimeBetweenCalls = 0;
    float MaxTimeBetweenCalls = 0;
    float Width = 1;
    float Lenght = 1;
    float Thickness = 0.1f;
    float CenterOcupation = 0.5f; // share of the length taken by the centre zone
    float SquareLineTimer = 0;
    float SquareLineFrequence = 2; // square lines per second

    // The three zones' scales and places from the plate's size.
    void SetParts();
    bool IsChiselOnPlate() const;
    bool IsChiselOnStart() const;
    bool IsChiselOnCenter() const;
    bool IsChiselOnEnd() const;
    void Bonus();
    void Fail();
    void CreateSquareLine();
    void ShowPerfectText();
    void FireConfettis();

    // Back to the start of a process: no plate kept yet.
    static void ResetForTests();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // Whether this plate may stay now; a kept one starts a new interval.
    bool TakeTurn();
    void DrawInterval();
    // The world position of the chisel's moving object; false without a chisel.
    static bool ChiselPosition(engine::Vector3& position);
    // The chisel under the plate, within kSideTolerance of its centre line, between its ends; `z` is then
    // the chisel's z in the plate's space.
    bool ChiselOnPlate(float& z) const;
    void SpreadSquareLines();
    void CheckChisel();
};

} // namespace course
