#pragma once

#include "foundation/kit/SingletonMB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine
{
class Transform;
}

namespace run
{

class ChiselScript;

// The spare lives: small copies of the chisel's skin floating in a row behind and above the chisel. A chisel
// that loses a contest it cannot survive uses one instead of ending the run: the middle spare flies into its
// place and becomes its skin. Without a chisel nothing is added, used or moved.
class ChiselLivesManager : public foundation::SingletonMB<ChiselLivesManager>
{
    ENGINE_TYPE(ChiselLivesManager, engine::Component)
public:
    // One spare.
    class Life
    {
    public:
        engine::Handle<engine::GameObject> LifeObject; // the copy of the skin container
        engine::Handle<engine::Transform> LifeTransform;
        float PositionVelocityX = 0; // damping velocities, units/s
        float PositionVelocityY = 0;
        float PositionVelocityZ = 0;
        float AmplitudeX = 0; // bobbing, units, drawn in [0, 0.2]
        float AmplitudeY = 0;
        float AmplitudeZ = 0;
        float FrequenceX = 0; // bobbing, Hz, drawn in [0.1, 0.5]
        float FrequenceY = 0;
        float FrequenceZ = 0;
    };

    // Data.
    float Spacing = 1;                          // between neighbouring spares, along world right
    engine::Vector3 Offset{0.0f, 0.75f, -5.0f}; // centre of the row from the chisel, world axes
    float Scale = 0.5f;                         // uniform scale of a spare
    float SmoothTimePositionXY = 0.5f;          // seconds
    float SmoothTimePositionZ = 0.08f;          // seconds: the row keeps up with the fast chisel

    // State: the spares in the order they were added; one whose object was destroyed is dropped.
    std::vector<Life> Lives;

    int LivesCount() const;
    // After `delay` seconds of game time, adds a copy of the chisel's current skin container, placed 10
    // behind and 10 above it, that glides into the row.
    void AddLife(float delay);
    // Spends the middle spare (the later of the two middles for an even count): it flies into the chisel's
    // place over 0.5 s and becomes its skin container (and the skin controller's active container and skin),
    // the old one is destroyed, and the chisel is shown again and invincible for 2 s. Nothing without a spare
    // or without a chisel.
    void UseLife();
    // Does nothing.
    void RemoveLife() {}

protected:
    void Update() override;

private:
    engine::Routine AddLifeAfter(float delay);
    Life MakeLife(const engine::GameObject& container) const;
    void DropDestroyedLives();
    void Follow(Life& life, const engine::Vector3& target, float deltaTime) const;
};

} // namespace run
