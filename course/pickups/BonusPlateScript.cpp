/*
 * Decides whether a plate may stay, lays out its three zones and judges one pass of the chisel
 * beneath it. Awake applies the cohort and the interval shared by all plates; Start sizes the
 * zones; Update then emits square lines and polls the chisel's position. The first frame that
 * finds the chisel under the plate settles the outcome, after which the component disables itself
 * and its object is destroyed with a delay. Without a level chisel no pass is detected and the
 * plate keeps polling.
 */
#include "course/pickups/BonusPlateScript.h"

#include "course/finish/SquareLineScript.h"

#include "course/level/LevelManagerScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Random.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/chisel/ChiselScript.h"
#include "sdk/config/CohortNames.h"

#include <cmath>

namespace course
{

ENGINE_REGISTER_TYPE(BonusPlateScript, "course.BonusPlateScript")
{
    type.Field("StartMR", &BonusPlateScript::StartMR)
        .Field("CenterMR", &BonusPlateScript::CenterMR)
        .Field("EndMR", &BonusPlateScript::EndMR)
        .Field("PerfectText", &BonusPlateScript::PerfectText)
        .Field("Canon1", &BonusPlateScript::Canon1)
        .Field("Canon2", &BonusPlateScript::Canon2)
        .Field("SquareLineRef", &BonusPlateScript::SquareLineRef)
        .Field("MinTimeBetweenCalls", &BonusPlateScript::MinTimeBetweenCalls)
        .Field("MaxTimeBetweenCalls", &BonusPlateScript::MaxTimeBetweenCalls)
        .Field("Width", &BonusPlateScript::Width)
        .Field("Lenght", &BonusPlateScript::Lenght)
        .Field("Thickness", &BonusPlateScript::Thickness)
        .Field("CenterOcupation", &BonusPlateScript::CenterOcupation)
        .Field("SquareLineFrequence", &BonusPlateScript::SquareLineFrequence);
}

// The interval state is static and outlives a level, so without a reset one test would inherit the
// turn taken in another.
ENGINE_REGISTER_TEST_RESET(AboveEngine, BonusPlateScript, &BonusPlateScript::ResetForTests);

namespace
{

constexpr float kSquareLineRise = 0.01f;
constexpr float kZoneShift = 20;
constexpr float kZoneShiftSeconds = 0.4f;
constexpr float kZoneFadeSeconds = 0.1f;
constexpr float kZoneFadeDelay = 0.75f;
constexpr float kCenterScaleSeconds = 0.2f;
constexpr float kHapticWait = 0.5f;
constexpr float kTextScaleSeconds = 0.2f;
const engine::Vector3 kTextShift{0, 5, 25};
constexpr float kTextShiftSeconds = 0.4f;
constexpr float kTextTurn = 15;
constexpr float kTextTurnSeconds = 0.5f;

void FadeOut(const engine::Handle<engine::MeshRenderer>& zone, float delay)
{
    if (engine::MeshRenderer* renderer = zone.Get())
        foundation::MyLib::ChangeTransparency(*renderer, 0, kZoneFadeSeconds, delay);
}

void ShiftZone(const engine::Handle<engine::MeshRenderer>& zone, const engine::Vector3& translation,
               const engine::Transform& plate)
{
    if (engine::MeshRenderer* renderer = zone.Get())
        foundation::MyLib::MoveObjectFrom(renderer->GetTransform(), translation, &plate, kZoneShiftSeconds,
                                          0);
}

run::ChiselScript* LevelChisel()
{
    const LevelManagerScript* levels = LevelManagerScript::Instance();
    return levels ? levels->ChiselGroup() : nullptr;
}

} // namespace

void BonusPlateScript::ResetForTests()
{
    LastCallTime = 0;
    TimeBetweenCalls = 0;
}

void BonusPlateScript::Awake()
{
    // The cohort is tested first: a player outside it never reaches TakeTurn, so no turn is used
    // up by a plate that goes anyway.
    if (!sdk::IsPlayerCohort(sdk::CohortNames::kBonusPlate) || !TakeTurn())
        engine::Runtime::Destroy(&GetGameObject());
}

// An interval of 0 means none has been drawn yet. As LastCallTime starts at 0, the first plate has
// to wait too: with a drawn interval of 30, a plate created at game time 12 is refused and one at
// 35 is kept. LastCallTime is then 35, and a new draw of 25 refuses plates until 60.
bool BonusPlateScript::TakeTurn()
{
    if (TimeBetweenCalls == 0)
        DrawInterval();
    const float now = static_cast<float>(engine::Time::GameTime());
    if (now < LastCallTime + TimeBetweenCalls)
        return false;
    LastCallTime = now;
    DrawInterval();
    return true;
}

void BonusPlateScript::DrawInterval()
{
    TimeBetweenCalls = engine::Random::Range(MinTimeBetweenCalls, MaxTimeBetweenCalls);
}

void BonusPlateScript::Start()
{
    SetParts();
}

// The side zones share equally what the centre leaves. With Lenght 10 and CenterOcupation 0.4 the
// centre takes 4 and each side 3. The sides sit at z -3.5 and 3.5, so with unit-sized, centred
// meshes the start covers -5 to -2 and the end 2 to 5, and the lift of half the Thickness rests
// them on the plate's origin plane.
void BonusPlateScript::SetParts()
{
    const float sideLenght = (Lenght - Lenght * CenterOcupation) / 2;
    const engine::Vector3 sideScale{Width, Thickness, sideLenght};
    if (engine::MeshRenderer* start = StartMR.Get())
    {
        start->GetTransform().SetLocalScale(sideScale);
        start->GetTransform().SetLocalPosition({0, Thickness / 2, (sideLenght - Lenght) / 2});
    }
    if (engine::MeshRenderer* end = EndMR.Get())
    {
        end->GetTransform().SetLocalScale(sideScale);
        end->GetTransform().SetLocalPosition({0, Thickness / 2, (Lenght - sideLenght) / 2});
    }
    if (engine::MeshRenderer* center = CenterMR.Get())
    {
        center->GetTransform().SetLocalScale({Width, Thickness, Lenght * CenterOcupation});
        center->GetTransform().SetLocalPosition({0, Thickness / 2, 0});
    }
}

bool BonusPlateScript::ChiselPosition(engine::Vector3& position)
{
    const run::ChiselScript* chisel = LevelChisel();
    const engine::GameObject* moving = chisel ? chisel->Chisel.Get() : nullptr;
    if (!moving)
        return false;
    position = moving->GetTransform().GetPosition();
    return true;
}

bool BonusPlateScript::ChiselOnPlate(float& z) const
{
    engine::Vector3 chisel;
    if (!ChiselPosition(chisel))
        return false;
    const engine::Transform& plate = GetTransform();
    const engine::Vector3 position = plate.GetPosition();
    // Height and side offset are compared in world space, and the chisel has to be strictly lower
    // than the plate's origin. Width plays no part in the side test.
    if (chisel.y >= position.y || std::abs(chisel.x - position.x) > kSideTolerance)
        return false;
    // Taken in the plate's own space, so that it can be compared with the zone borders laid out by
    // SetParts whichever way the plate faces.
    z = plate.InverseTransformPoint(chisel).z;
    return -Lenght / 2 < z && z < Lenght / 2;
}

bool BonusPlateScript::IsChiselOnPlate() const
{
    float z = 0;
    return ChiselOnPlate(z);
}

bool BonusPlateScript::IsChiselOnStart() const
{
    float z = 0;
    // With Lenght 10 and CenterOcupation 0.4 the start is z below -2, the centre between -2 and 2,
    // the end above 2. A z of exactly -2 or 2 belongs to no zone.
    return ChiselOnPlate(z) && z < -Lenght * CenterOcupation / 2;
}

bool BonusPlateScript::IsChiselOnCenter() const
{
    float z = 0;
    return ChiselOnPlate(z) && std::abs(z) < Lenght * CenterOcupation / 2;
}

bool BonusPlateScript::IsChiselOnEnd() const
{
    float z = 0;
    return ChiselOnPlate(z) && z > Lenght * CenterOcupation / 2;
}

void BonusPlateScript::Update()
{
    SpreadSquareLines();
    CheckChisel();
}

void BonusPlateScript::SpreadSquareLines()
{
    // Besides turning the lines off, this keeps the division below away from zero.
    if (SquareLineFrequence <= 0)
        return;
    const float period = 1 / SquareLineFrequence;
    SquareLineTimer += static_cast<float>(engine::Time::DeltaTime());
    if (SquareLineTimer < period)
        return;
    // Subtracting keeps the overshoot, so the average rate holds: at a period of 0.5 s, a timer of
    // 0.52 leaves 0.02. At most one line appears per frame; a surplus after a long frame is worked
    // off in the following ones.
    SquareLineTimer -= period;
    CreateSquareLine();
}

void BonusPlateScript::CheckChisel()
{
    if (!IsChiselOnPlate())
        return;
    if (IsChiselOnStart() || IsChiselOnEnd())
        Fail();
    else if (IsChiselOnCenter())
        Bonus();
    // Stops the polling at once, so the outcome is not repeated during the delay before the object
    // goes.
    SetEnabled(false);
    engine::Runtime::Destroy(&GetGameObject(), kLifetimeAfterCheck);
}

void BonusPlateScript::CreateSquareLine()
{
    engine::GameObject* line = SquareLineRef.Instantiate(&GetTransform());
    if (!line)
        return;
    line->GetTransform().SetLocalPosition({0, kSquareLineRise, 0});
    if (SquareLineScript* outline = line->GetComponent<SquareLineScript>())
        outline->Shape = {Width / 2, Lenght / 2};
}

void BonusPlateScript::Fail()
{
    if (run::ChiselScript* chisel = LevelChisel())
        chisel->WrongDigging();
}

void BonusPlateScript::Bonus()
{
    const engine::Transform& plate = GetTransform();
    ShiftZone(StartMR, engine::Vector3::Back() * kZoneShift, plate);
    ShiftZone(EndMR, engine::Vector3::Forward() * kZoneShift, plate);
    // The sides start fading after their 0.4 s shift is over and are gone at 0.75 + 0.1 = 0.85 s,
    // inside the 2 s the object still has.
    FadeOut(StartMR, kZoneFadeDelay);
    FadeOut(EndMR, kZoneFadeDelay);
    if (engine::MeshRenderer* center = CenterMR.Get())
    {
        // The centre takes on the end zone's scale; without an end zone it shrinks to nothing.
        const engine::MeshRenderer* end = EndMR.Get();
        const engine::Vector3 scale = end ? end->GetTransform().GetLocalScale() : engine::Vector3::Zero();
        foundation::MyLib::ScaleObject(center->GetTransform(), scale, kCenterScaleSeconds, 0);
        FadeOut(CenterMR, 0);
    }
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(foundation::HapticTypes::Success, kHapticWait);
    if (run::ChiselScript* chisel = LevelChisel())
        chisel->StartLoadingFever();
    ShowPerfectText();
    FireConfettis();
}

void BonusPlateScript::ShowPerfectText()
{
    engine::TextMesh* text = PerfectText.Get();
    if (!text)
        return;
    engine::Transform& transform = text->GetTransform();
    const engine::Transform& plate = GetTransform();
    foundation::MyLib::ScaleObject(transform, engine::Vector3::One(), kTextScaleSeconds, 0);
    foundation::MyLib::MoveObjectFrom(transform, kTextShift, &plate, kTextShiftSeconds, 0);
    foundation::MyLib::RotateObjetFrom(transform, engine::Vector3::Forward() * kTextTurn, &plate,
                                       kTextTurnSeconds, 0);
}

void BonusPlateScript::FireConfettis()
{
    if (ConfettiCanonScript* canon = Canon1.Get())
        canon->Fire();
    if (ConfettiCanonScript* canon = Canon2.Get())
        canon->Fire();
}

} // namespace course
