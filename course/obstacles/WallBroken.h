#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"

#include <vector>

namespace engine
{
class Rigidbody;
}

namespace course
{

// A broken-wall model whose bricks scene events can let fall (Break) and gather again (ResetWallBroken).
class WallBroken : public engine::Component
{
    ENGINE_TYPE(WallBroken, engine::Component)
public:
    std::vector<engine::Handle<engine::Rigidbody>> m_Bricks; // "_Bricks": the bricks of the model
    std::vector<engine::Vector3> m_OriginalBrickPosi; // their local positions, recorded at the first frame

    // Activates every brick and detaches it to the scene root.
    void Break();
    // Deactivates every brick, puts it back under the model at its recorded local position.
    void ResetWallBroken();

protected:
    void Start() override;
};

} // namespace course
