/*
 * Carves a spinning log by adding, stretching and shortening cylinder pieces instead of editing a
 * mesh. Awake works out the log's length, Start builds the uncut log and its supports, and Update
 * spins it. Each dig point is measured in the space of the rotating part's parent, the pivot, and
 * either closes the current groove or opens and extends one; NewDigging and DugLenght carry that
 * state to the next point. A position along the log is z under the pivot but y under the rotating
 * part.
 */
#include "course/path/SectionTurningLog.h"

#include "course/path/PathElementScript.h"
#include "course/path/TurningLogTextureTiling.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "run/chisel/ChiselScript.h"
#include "run/gameplay/GameplayManager.h"
#include "sdk/config/CohortNames.h"

#include <algorithm>
#include <cmath>

namespace course
{

ENGINE_REGISTER_TYPE(SectionTurningLog, "course.SectionTurningLog")
{
    type.Field("RotationSpeed", &SectionTurningLog::RotationSpeed)
        .Field("LogRadius", &SectionTurningLog::LogRadius)
        .Field("StartOffset", &SectionTurningLog::StartOffset)
        .Field("EndOffset", &SectionTurningLog::EndOffset)
        .Field("RotatingPart", &SectionTurningLog::RotatingPart)
        .Field("OutCylinder", &SectionTurningLog::OutCylinder)
        .Field("InCylinder", &SectionTurningLog::InCylinder)
        .Field("RampCylinderEnterring", &SectionTurningLog::RampCylinderEnterring)
        .Field("RampCylinderOutgoing", &SectionTurningLog::RampCylinderOutgoing)
        .Field("SupportSTARTref", &SectionTurningLog::SupportSTARTref)
        .Field("SupportENDref", &SectionTurningLog::SupportENDref);
}

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr float kEndOfLogMargin = 0.25f;    // the blade's front this close to the end reaches the end
constexpr float kMinLengthToRadius = 0.05f; // thinner pieces are not made
constexpr float kChiselUpSmoothTime = 0.5f;
const engine::Vector3 kRampAngles(180, -90, -90);
} // namespace

engine::Transform* SectionTurningLog::TurningLogSection::GetTransform() const
{
    engine::GameObject* object = Object.Get();
    return object ? &object->GetTransform() : nullptr;
}

void SectionTurningLog::Awake()
{
    c_Concept2 = sdk::IsPlayerCohort(sdk::CohortNames::kTurningLogConcept2);
    TypeOfSection = SectionType::TURNING_LOG;
    // Needed before Start, which sizes MainLog with it. Lenght 24 with offsets 2 and 3 leaves a
    // log of 19.
    LogLenght = Lenght - StartOffset - EndOffset;
}

void SectionTurningLog::Start()
{
    PathElementParent = GetComponentInParent<PathElementScript>(true);
    // A zero is only reported; the log is still built.
    if (Width * RotationSpeed == 0)
        engine::Log::Error(
            "SectionTurningLog.Start: object '{}' has a Width or RotationSpeed of 0; the chisel "
            "cannot keep pace with it and keeps its own speed",
            GetName());
    engine::Transform* part = RotatingTransform();
    if (!part)
    {
        engine::Log::Error("SectionTurningLog.Start: object '{}' has no RotatingPart; the log is not built",
                           GetName());
        return;
    }
    MainLog = AddLogSection(OutCylinder, 0, LogLenght, LogRadius);
    // Moving the pivot carries the rotating part and MainLog with it. The supports come afterwards
    // because they take their world positions from the part.
    if (engine::Transform* pivot = part->GetParent())
        pivot->Translate(engine::Vector3::Forward() * StartOffset, engine::Space::World);
    CreateSupports();
}

void SectionTurningLog::Update()
{
    // The spin comes first because the tiling reads the angle between piece and part. The exit
    // ramp of an open groove hangs on the pivot and does not spin, so its angle to the part
    // changes each frame; MainLog is refreshed here for the length that AddDigPoint takes from it.
    RotateLog(RotationSpeed * static_cast<float>(engine::Time::DeltaTime()));
    RefreshPieceTexture(MainLog);
    RefreshPieceTexture(LastRampOutGoing);
}

engine::Transform* SectionTurningLog::RotatingTransform() const
{
    engine::GameObject* part = RotatingPart.Get();
    return part ? &part->GetTransform() : nullptr;
}

engine::Transform* SectionTurningLog::RotatingParent() const
{
    engine::Transform* part = RotatingTransform();
    return part ? part->GetParent() : nullptr;
}

void SectionTurningLog::CreateSupports()
{
    // Start has already checked that the rotating part exists. The supports are parented to the
    // section, not to that part, so they do not spin.
    const engine::Transform& part = *RotatingTransform();
    const auto create = [&](const engine::TemplateRef& support, engine::Handle<engine::GameObject>& created,
                            const engine::Vector3& position)
    {
        if (created || support.IsEmpty())
            return;
        if (engine::GameObject* object = support.Instantiate(&GetTransform()))
        {
            object->GetTransform().SetPosition(position);
            created = object;
        }
    };
    create(SupportSTARTref, SupportSTART, part.GetPosition());
    create(SupportENDref, SupportEND, part.GetPosition() + part.Up() * LogLenght);
}

float SectionTurningLog::GetDiggingHeight() const
{
    const engine::Transform* part = RotatingTransform();
    // Uses the uncut radius, so the height does not drop as a groove deepens. A part at y 1.5 with
    // radius 1 over an element at y 0.5 gives 2.
    const float top = (part ? part->GetPosition().y : GetTransform().GetPosition().y) + LogRadius;
    const PathElementScript* element = PathElementParent.Get();
    return top - (element ? element->GetTransform().GetPosition().y : 0.0f);
}

float SectionTurningLog::GetSpiralFormingFactor() const
{
    return kTwoPi * LogRadius;
}

void SectionTurningLog::AddDigPoint(const engine::Vector3& worldPoint)
{
    if (!RotatingTransform())
        return;
    // Measured under the pivot because the part's own axes turn with the log. Without a pivot,
    // world coordinates are used as they are.
    const engine::Transform* pivot = RotatingParent();
    const engine::Vector3 local = pivot ? pivot->InverseTransformPoint(worldPoint) : worldPoint;
    const float front = local.z + 0.5f * Width;
    // Tested before the cut, so even a blade outside the wood can end the log. With Width 1 and
    // LogLenght 19, that happens once the blade's centre passes 18.25.
    if (front > LogLenght - kEndOfLogMargin)
        ReachEndOfLog();
    const float radius = std::sqrt(local.x * local.x + local.y * local.y);
    const float back = local.z - 0.5f * Width;
    // MaxDepth is the smallest radius that may remain, so it must be below LogRadius for anything
    // to be cut. With LogRadius 1, MaxDepth 0.3 and Width 1, a point at z 5 and radius 0.8 spans
    // 4.5 to 5.5 and cuts if DugLenght is at most 5.5. Moving back to z 4.9 afterwards closes the
    // groove.
    const bool cuts =
        radius < LogRadius && back > 0 && radius >= MaxDepth && front <= LogLenght && front >= DugLenght;
    if (!cuts)
    {
        StopDigging();
        return;
    }
    if (engine::Transform* mainLog = MainLog.GetTransform())
    {
        mainLog->SetLocalPosition({0, front, 0});
        SetLogLenght(MainLog, LogLenght - front);
    }
    // StartGroove needs the old DugLenght to fill the gap since the last groove, so DugLenght is
    // advanced only after it.
    if (NewDigging)
        StartGroove(back, front, radius);
    ExtendGroove(front, radius);
    DugLenght = front;
    NewDigging = false;
}

void SectionTurningLog::ReachEndOfLog()
{
    if (m_EndOfLogReached)
        return;
    // Set before the calls below, so later points past the end do nothing here.
    m_EndOfLogReached = true;
    run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    if (chisel)
        chisel->BreakSpiral();
    if (run::GameplayManager::Current() == run::GameplayType::TURNING_LOG)
        run::GameplayManager::Change(run::GameplayType::DEFAULT);
    if (chisel)
    {
        const float speed = chisel->GetSpeed();
        // The time to cover EndOffset at the present speed: 3 at speed 6 gives 0.5. A chisel
        // standing still gets 0 instead of a division by zero.
        chisel->ChiselUp(speed > 0 ? EndOffset / speed : 0.0f, kChiselUpSmoothTime);
    }
}

void SectionTurningLog::StopDigging()
{
    NewDigging = true;
    // The finished ramp joins the rotating part and turns with the log from now on. Clearing the
    // handle makes repeated calls harmless.
    if (engine::Transform* ramp = LastRampOutGoing.GetTransform())
        ramp->SetParent(RotatingTransform());
    LastRampOutGoing = {};
}

void SectionTurningLog::StartGroove(float back, float front, float radius)
{
    engine::Transform* part = RotatingTransform();
    engine::Transform* pivot = RotatingParent();
    const float length = front - back;
    const float rampRadius = c_Concept2 ? 0.0f : radius;
    // Outer wood left between the grooves: with DugLenght 5.5 and back 8 it is 2.5 long. When back
    // lies behind DugLenght the length is negative and no piece is made.
    AddLogSection(OutCylinder, DugLenght, back - DugLenght, LogRadius);
    LastLogSectionIN = AddLogSection(InCylinder, back, length, radius);
    const TurningLogSection entry = AddLogSection(RampCylinderEnterring, back, length, rampRadius);
    if (engine::Transform* ramp = entry.GetTransform())
    {
        // The angles are set under the still pivot, so the ramp starts at the same angle whatever
        // turn the log has reached, and then it joins the part to spin along. The turn outdates
        // the texture set by AddLogSection, hence the second refresh.
        ramp->SetParent(pivot);
        ramp->SetLocalEulerAngles(kRampAngles);
        ramp->SetParent(part);
        RefreshPieceTexture(entry);
    }
    LastRampOutGoing = AddLogSection(RampCylinderOutgoing, back, length, rampRadius);
    if (engine::Transform* ramp = LastRampOutGoing.GetTransform())
    {
        ramp->SetParent(pivot);
        ramp->SetLocalEulerAngles(kRampAngles);
    }
}

void SectionTurningLog::ExtendGroove(float front, float radius)
{
    if (engine::Transform* cut = LastLogSectionIN.GetTransform())
    {
        SetLogLenght(LastLogSectionIN, front - cut->GetLocalPosition().y);
        // The radius only shrinks, so the whole groove takes its deepest cut: 0.8, then 0.7, then
        // 0.75 leaves 0.7.
        if (radius < GetLogRadius(LastLogSectionIN))
            SetLogRadius(LastLogSectionIN, radius);
    }
    if (engine::Transform* ramp = LastRampOutGoing.GetTransform())
    {
        engine::Vector3 position = ramp->GetLocalPosition();
        // Under the pivot, z runs along the log while the ramp's length is its y scale. A ramp of
        // length 1 with the front at 6 is placed at 5, so it slides along with the blade.
        position.z = front - ramp->GetLocalScale().y;
        ramp->SetLocalPosition(position);
        RefreshPieceTexture(LastRampOutGoing);
    }
}

void SectionTurningLog::RefreshPieceTexture(const TurningLogSection& piece) const
{
    TurningLogTextureTiling* tiling = piece.TextureTiling.Get();
    const engine::Transform* part = RotatingTransform();
    if (tiling && part)
        tiling->RefreshTexture(*part);
}

void SectionTurningLog::RotateLog(float degrees)
{
    if (engine::Transform* part = RotatingTransform())
        part->Rotate(engine::Vector3::Down(), degrees, engine::Space::Self);
}

SectionTurningLog::TurningLogSection
SectionTurningLog::AddLogSection(const engine::TemplateRef& pieceTemplate, float z, float length,
                                 float radius)
{
    // A piece from -0.3 with length 1 becomes 0.7 long and starts at 0.
    if (z < 0)
        length -= std::abs(z);
    if (length / radius <= kMinLengthToRadius)
        return {};
    engine::Transform* part = RotatingTransform();
    if (!part)
        return {};
    if (pieceTemplate.IsEmpty())
    {
        engine::Log::Error("SectionTurningLog.AddLogSection: object '{}' lacks the template of a log piece",
                           GetName());
        return {};
    }
    engine::GameObject* object = pieceTemplate.Instantiate(part);
    if (!object)
        return {};
    engine::Transform& transform = object->GetTransform();
    transform.SetLocalPosition(engine::Vector3::Up() * std::max(z, 0.0f));
    transform.SetLocalEulerAngles(engine::Vector3::Zero());
    transform.SetLocalScale({2 * radius, length, 2 * radius});
    TurningLogTextureTiling* tiling = object->GetComponent<TurningLogTextureTiling>();
    if (!tiling)
        tiling = object->AddComponent<TurningLogTextureTiling>();
    // Comes after placing and scaling, since the tiling reads both.
    tiling->RefreshTexture(*part);
    return {object, tiling};
}

void SectionTurningLog::SetLogLenght(const TurningLogSection& piece, float length)
{
    if (engine::Transform* transform = piece.GetTransform())
    {
        engine::Vector3 scale = transform->GetLocalScale();
        // Clamped so that a length below 0 cannot mirror the piece.
        scale.y = std::max(length, 0.0f);
        transform->SetLocalScale(scale);
    }
}

void SectionTurningLog::SetLogRadius(const TurningLogSection& piece, float radius)
{
    if (engine::Transform* transform = piece.GetTransform())
    {
        const float diameter = 2 * std::max(radius, 0.0f);
        const engine::Vector3 scale = transform->GetLocalScale();
        transform->SetLocalScale({diameter, scale.y, diameter});
    }
}

float SectionTurningLog::GetLogRadius(const TurningLogSection& piece)
{
    const engine::Transform* transform = piece.GetTransform();
    return transform ? transform->GetLocalScale().x / 2 : 0.0f;
}

} // namespace course
