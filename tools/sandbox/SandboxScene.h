#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sandbox
{

// One scene of the sandbox: a name, a line saying what to look at, and a function that builds its objects
// (a camera included) in the runtime's active scene.
struct SandboxScene
{
    std::string name;
    std::string description;
    std::function<void()> build;
};

// Every registered scene, in registration order.
std::vector<SandboxScene>& Scenes();

// Registers a scene from a static initialiser: `static const bool s_Registered = RegisterScene({...});`.
bool RegisterScene(SandboxScene scene);

} // namespace sandbox
