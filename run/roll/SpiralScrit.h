#pragma once

#include "run/breaking/Breaker.h"
#include "run/breaking/IBreakable.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CollisionListener.h"
#include "engine/physics/CollisionMesh.h"

#include <memory>
#include <vector>

namespace engine
{
class Collision;
class MeshCollider;
class MeshRenderer;
class PhysicMaterial;
class Rigidbody;
} // namespace engine

namespace course
{
class Section;
}

namespace run
{

class SpiralMesh;

// The roll of wood that curls up under the chisel's blade while it digs. Held: a kinematic body with a
// trigger collider, grown by the chisel at each step, turning and riding up so that its newest section stays
// under the blade, breaking what it is strong enough for. Thrown: a physical body that breaks what it passes,
// bounces on loot boxes, knocks on wood, merges with other big rolls in the "MergeSpiral" cohort, and, as the
// last roll thrown after the finish line, wins the level when it is destroyed.
class SpiralScrit : public Breaker, public IBreakable, public engine::CollisionListener
{
    ENGINE_TYPE(SpiralScrit, Breaker)
public:
    static constexpr int kResistance = 1000;

    // The newest roll; nullptr when none lives.
    static SpiralScrit* LastSpiralCreated() { return s_LastSpiralCreated.Get(); }

    // Raised once, when the roll becomes big.
    engine::Event<SpiralScrit&> OnStrongerSpiral;

    // Data. A curve without keys or with a key at or below 0, and a resolution at or below 0, are refused at
    // creation (one error each) for the defaults below.
    engine::AnimationCurve RadiusByAngle; // curl radius by rolled angle (degrees)
    float MinResolutionInDeg = 10;        // largest angle one mesh section covers
    std::shared_ptr<engine::PhysicMaterial> FinishSpiralPhysicMaterial; // rolls made after the finish line

    engine::Handle<course::Section> Section; // the section it is cut from; set by the chisel
    float Angle = 0;                         // degrees rolled so far
    engine::Vector3 InitPosition;            // local position at creation

    // One growth step of `lenght` along the log, `width` across it, `thickness` deep.
    void AddToSpiral(float lenght, float width, float thickness);
    // The curve at the rolled angle (or at `angleValue`) x the roll-size upgrade multiplier.
    float GetRadius() const;
    float GetRadius(float angleValue) const;
    float GetTotalLenght() const;
    // Of the mesh's last section; 0 without sections.
    float GetCurrentThickness() const;
    float GetCurrentWidth() const;

    bool IsBigSpiral() const { return m_IsBigSpiral; }
    // Becoming big sets Strength 1 and raises OnStrongerSpiral once; then the flag takes the value.
    void SetIsBigSpiral(bool value);
    bool BrokenByObstacle() const { return m_BrokenByObstacle; }
    bool IsFinishLineSpiral() const { return m_IsFinishLineSpiral; }
    int NbMerge() const { return m_NbMerge; }

    SpiralMesh* SpiralMeshComponent() const;
    engine::Rigidbody* SpiralRB() const;
    engine::MeshCollider* SpiralMC() const;

    int Resistance() const override { return m_Resistance; }
    void SetResistance(int resistance) override { m_Resistance = resistance; }
    // Held and the newest roll: the chisel lets go of it.
    void Break(Breaker& breaker) override;
    // A pendulum always breaks it.
    bool IsForceBreaker(const Breaker& breaker) const override;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    // The mesh collider takes the mesh only past this many vertices (one section has 16).
    static constexpr size_t kColliderMinVertices = 16;
    // At most this many mesh sections per growth step, however wide the step: a tiny radius cannot stall
    // the frame (the sections of such a step then cover more than MinResolutionInDeg each).
    static constexpr int kMaxSubSections = 64;

    // Replaces a radius curve or a resolution that cannot work by its default, logging one error for each.
    void RefuseUnusableData();

    // A step wider than MinResolutionInDeg: n sections, width and thickness interpolated from the last
    // section's, each at the radius of the angle before it.
    void AddSubSections(SpiralMesh& mesh, float a, float step, float radius, float width, float thickness);
    void UpdateCollider(const SpiralMesh& mesh);
    // The convex collider's geometry for the mesh as it is now: the corners of the hull of every vertex (to
    // within kHullTolerance), found from the last hull and the vertices added since (the end cap that each
    // add replaces included), so the work does not grow with the roll's length.
    std::shared_ptr<engine::CollisionMesh> GrownHull(const SpiralMesh& mesh);
    // This roll's side of the merge with `other`, both thrown big rolls: the shorter one goes, the longer
    // one takes the speed and the count.
    void Merge(SpiralScrit& other);
    // The knock of a thrown roll against a log: louder the faster it hits.
    // An animable loot box that the thrown roll hits opens (or refuses when it is not openable); the roll
    // takes the collision's relative vertical velocity.
    void ShakeBox(const engine::Collision& collision);
    void KnockOnWood(const engine::Collision& collision) const;
    // The level is won as this roll goes: the newest roll, made after the finish line, destroyed while the
    // scene lives and the run is in FINISH.
    bool WinsAtDestruction(engine::DestroyReason reason) const;

    static inline engine::Handle<SpiralScrit> s_LastSpiralCreated;

    int m_Resistance = kResistance;
    bool m_IsBigSpiral = false;
    bool m_BrokenByObstacle = false;
    bool m_IsFinishLineSpiral = false;
    bool m_MergeActive = false;
    int m_NbMerge = 0;
    engine::Handle<SpiralMesh> m_SpiralMesh;
    engine::Handle<engine::Rigidbody> m_SpiralRB;
    engine::Handle<engine::MeshCollider> m_SpiralMC;
    engine::Handle<engine::MeshRenderer> m_SpiralMeshRenderer;
    engine::CollisionMesh m_Hull;
    size_t m_HullVertexCount = 0; // the mesh's vertices when the hull was last found
};

} // namespace run
