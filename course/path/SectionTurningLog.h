#pragma once

#include "course/path/Section.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

namespace course
{

class TurningLogTextureTiling;

// A log that spins about the track's axis and is carved into rings. Its rotating part (whose up axis is the
// log's axis) carries the pieces: the uncut outer log ahead of the cuts (MainLog), the outer pieces left
// between grooves and, for each groove, a cut piece and two ramps. The blade cuts a groove while it is inside
// the wood, above MaxDepth from the axis, inside the log's length and ahead of what is already cut; at the
// log's end the chisel drops its roll and is lifted, once per log.
class SectionTurningLog : public Section
{
    ENGINE_TYPE(SectionTurningLog, Section)
public:
    // One piece of the log: a unit cylinder template scaled to 2 x radius across and to its length along its
    // y axis. Empty (no object) for a piece that was not made; a destroyed piece reads as empty too.
    struct TurningLogSection
    {
        engine::Handle<engine::GameObject> Object;
        engine::Handle<TurningLogTextureTiling> TextureTiling;

        explicit operator bool() const { return static_cast<bool>(Object); }
        engine::Transform* GetTransform() const;
    };

    float RotationSpeed = 0;                         // data: degrees per second
    float LogRadius = 1;                             // data: radius of the uncut log
    float StartOffset = 0;                           // data: track length before the log inside the section
    float EndOffset = 0;                             // data: track length after the log inside the section
    engine::Handle<engine::GameObject> RotatingPart; // data: the spinning part; its up axis is the log's axis
    engine::TemplateRef OutCylinder;                 // data: outer piece
    engine::TemplateRef InCylinder;                  // data: cut piece
    engine::TemplateRef RampCylinderEnterring;       // data: entry ramp of a groove
    engine::TemplateRef RampCylinderOutgoing;        // data: exit ramp of a groove
    engine::TemplateRef SupportSTARTref;             // data; may be empty
    engine::TemplateRef SupportENDref;               // data; may be empty
    bool c_Concept2 = false; // the player is in the cohort "TurningLog_Concept2" (ramps of radius 0)
    engine::Handle<engine::GameObject> SupportSTART;
    engine::Handle<engine::GameObject> SupportEND;
    float LogLenght = 0; // Lenght - StartOffset - EndOffset
    TurningLogSection MainLog;
    TurningLogSection LastLogSectionIN;
    TurningLogSection LastRampOutGoing;
    float DugLenght = 0;    // position along the log up to which it has been cut
    bool NewDigging = true; // the next cut starts a new groove

    // The top of the log above the owning element.
    float GetDiggingHeight() const override;
    // 2 pi x LogRadius: one turn of the log's surface per unit of travel.
    float GetSpiralFormingFactor() const override;
    // Carves the log at the blade's world position.
    void AddDigPoint(const engine::Vector3& worldPoint) override;

    // Turns the rotating part about its own down axis.
    void RotateLog(float degrees);
    // A piece of `pieceTemplate` under the rotating part, from `z` along the log over `length` at `radius`,
    // with its texture tiling. A negative z shortens the piece by as much; none is made when length / radius
    // is at most 0.05 (a radius of 0 with a positive length gives a flat piece), nor without a template.
    TurningLogSection AddLogSection(const engine::TemplateRef& pieceTemplate, float z, float length,
                                    float radius);
    // Length: the y scale, at least 0. Radius: x and z scale = 2 x radius, radius at least 0.
    static void SetLogLenght(const TurningLogSection& piece, float length);
    static void SetLogRadius(const TurningLogSection& piece, float radius);
    // Half the x scale; 0 for an empty piece.
    static float GetLogRadius(const TurningLogSection& piece);

    // The blade has reached the end of the log and the chisel was told so.
    bool EndOfLogReached() const { return m_EndOfLogReached; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Transform* RotatingTransform() const;
    engine::Transform* RotatingParent() const;
    void CreateSupports();
    void ReachEndOfLog();
    void StopDigging();
    // The new groove's pieces from the blade's back `back` to its front `front` at `radius` from the axis.
    void StartGroove(float back, float front, float radius);
    void ExtendGroove(float front, float radius);
    void RefreshPieceTexture(const TurningLogSection& piece) const;

    bool m_EndOfLogReached = false;
};

} // namespace course
