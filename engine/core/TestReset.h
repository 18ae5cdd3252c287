#pragma once

#include <string>
#include <vector>

namespace engine
{

// When a module's reset runs within ResetAllForTests: a lower order first, resets of one order by name.
enum class TestResetOrder
{
    // State that must let go of objects while they still exist (the physics world detaches colliders).
    BeforeObjects,
    // The runtime itself: objects, scenes, routines, delayed calls, hooks and clocks, freed without
    // callbacks.
    Runtime,
    // Engine modules; they expect no objects left.
    Engine,
    // Modules above the engine, whose resets may reset engine modules they own again.
    AboveEngine,
};

using TestResetFunction = void (*)();

// Enrols one reset; made at static initialisation by ENGINE_REGISTER_TEST_RESET. A name is taken once.
class TestResetRegistrar
{
public:
    TestResetRegistrar(TestResetOrder order, const char* name, TestResetFunction reset);
};

// Puts every enrolled module back to its start-up state, in the fixed order above: what each test fixture
// calls before and after a test. Files on disk and the data and asset folders are left as they are.
void ResetAllForTests();

// The enrolled resets' names in the order ResetAllForTests runs them.
std::vector<std::string> TestResetNames();

} // namespace engine

// Enrols `fn` as the reset of `name` (an identifier, unique across the program) at `order` (a TestResetOrder
// constant). Use at namespace scope in the module's own source: executables link our modules whole, so the
// enrolment is always there.
#define ENGINE_REGISTER_TEST_RESET(order, name, fn)                                                          \
    [[maybe_unused]] static const ::engine::TestResetRegistrar s_TestReset_##name(                           \
        ::engine::TestResetOrder::order, #name, fn)
