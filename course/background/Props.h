#pragma once

#include "engine/core/Component.h"

#include <string>

namespace course
{

// A small piece of scenery beside the track that drifts slowly forward (world +z) at Speed units per second.
class Props : public engine::Component
{
    ENGINE_TYPE(Props, engine::Component)
public:
    float Speed = 0; // world units per second along world forward

    // The pool the prop was taken from and goes back to (empty: made outside any pool).
    const std::string& PoolName() const { return m_PoolName; }
    void SetPoolName(std::string name) { m_PoolName = std::move(name); }

protected:
    void Update() override;

private:
    std::string m_PoolName;
};

} // namespace course
