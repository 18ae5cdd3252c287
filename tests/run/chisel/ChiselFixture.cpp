/*
 * Registers the two test components of the chisel fixtures with the engine's type system,
 * declaring TestObstacle as an IBreakable.
 */
#include "tests/run/chisel/ChiselFixture.h"
#include "tests/run/chisel/DiggingFixture.h"

#include "engine/core/TypeInfo.h"

namespace run::testing
{

ENGINE_REGISTER_TYPE(RecordingSection, "run_tests.RecordingSection") {}
ENGINE_REGISTER_TYPE(TestObstacle, "run_tests.TestObstacle")
{
    type.Implements<IBreakable>();
}

} // namespace run::testing
