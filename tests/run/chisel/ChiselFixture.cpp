#include "tests/run/chisel/ChiselFixture.h"

#include "engine/core/TypeInfo.h"

namespace run::testing
{

ENGINE_REGISTER_TYPE(RecordingSection, "run_tests.RecordingSection") {}

} // namespace run::testing
