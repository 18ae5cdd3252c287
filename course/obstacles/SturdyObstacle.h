#pragma once

#include "course/obstacles/BreakableObstacle.h"
#include "course/obstacles/PathObjectScript.h"

namespace course
{

// An obstacle nothing breaks: resistance 10, beaten only by a fever chisel or the boxing glove, which then
// simply pass it without penalty. Its Break keeps the model and raises nothing.
class SturdyObstacle : public PathObjectScript, public BreakableObstacle
{
    ENGINE_TYPE(SturdyObstacle, PathObjectScript)
public:
    ~SturdyObstacle() override = 0;

    void Break(run::Breaker&) override {}

protected:
    void Awake() override;
};

} // namespace course
