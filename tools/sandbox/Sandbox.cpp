// sandbox [--list] [--scene NAME] [--frames N] [--screenshot FILE]
// Opens a window on the scene (the first one by default) until it is closed; with --screenshot, or without a
// display, draws N frames (default 60) offscreen at 540 x 960 and writes the last one as a PNG.

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tools/sandbox/SandboxScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{

// An empty scene name stands for the first registered scene, and an empty screenshot path is what
// allows a window to open.
struct Options
{
    std::string scene;
    std::string screenshot;
    int frames = 60;
    bool list = false;
};

bool Parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        // Guards the ++i below: in "sandbox --scene" nothing follows the flag, so it falls through
        // to the usage message instead of reading beyond the arguments.
        const bool hasValue = i + 1 < argc;
        if (arg == "--list")
            options.list = true;
        else if (arg == "--scene" && hasValue)
            options.scene = argv[++i];
        else if (arg == "--screenshot" && hasValue)
            options.screenshot = argv[++i];
        else if (arg == "--frames" && hasValue)
            options.frames = std::atoi(argv[++i]);
        else
        {
            std::fprintf(stderr, "usage: sandbox [--list] [--scene NAME] [--frames N] [--screenshot FILE]\n");
            return false;
        }
    }
    return true;
}

// An empty name matches on the first step of the loop, which gives the default scene; with no
// scenes at all the result is null. The pointer refers into the vector of scenes, so it holds only
// while no further scene is registered.
const sandbox::SandboxScene* FindScene(const std::string& name)
{
    for (const sandbox::SandboxScene& scene : sandbox::Scenes())
        if (name.empty() || scene.name == name)
            return &scene;
    return nullptr;
}

// Expects the scene to be built already. Returns 0 when the picture was written and 1 when the
// backend or the file failed.
int RunOffscreen(const Options& options)
{
    std::shared_ptr<engine::OffscreenRenderBackend> backend =
        engine::OffscreenRenderBackend::Create({540, 960});
    if (!backend)
        return 1;
    engine::Renderer::Install(backend);
    // A fixed step makes the picture independent of the machine's speed: the default 60 frames are
    // one second of scene time.
    for (int frame = 0; frame < options.frames; ++frame)
        engine::Runtime::Tick(1.0 / 60.0);
    const std::string path = options.screenshot.empty() ? "sandbox.png" : options.screenshot;
    // The frame is written while the runtime and the backend are still up.
    const bool written = backend->WriteFrame(path);
    engine::Runtime::Shutdown();
    engine::Renderer::Uninstall();
    return written ? 0 : 1;
}

int RunWindowed(engine::Window& window)
{
    // Taken after the scene is built, so the first step doesn't include the building time.
    auto last = std::chrono::steady_clock::now();
    while (!window.ShouldClose())
    {
        window.PollEvents();
        const auto now = std::chrono::steady_clock::now();
        engine::Runtime::Tick(std::chrono::duration<double>(now - last).count());
        // Keeps the time read before the tick, so the time spent in Tick and Present counts
        // towards the next step.
        last = now;
        window.Present();
    }
    engine::Runtime::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!Parse(argc, argv, options))
        return 2;
    if (options.list)
    {
        for (const sandbox::SandboxScene& scene : sandbox::Scenes())
            std::printf("%-20s %s\n", scene.name.c_str(), scene.description.c_str());
        return 0;
    }
    const sandbox::SandboxScene* scene = FindScene(options.scene);
    if (!scene)
    {
        std::fprintf(stderr, "sandbox: no scene \"%s\" (--list shows them)\n", options.scene.c_str());
        return 2;
    }
    engine::Window window;
    // A screenshot path skips Open altogether. If Open fails, control falls through to the
    // offscreen run, so the scene is built once on either path.
    if (options.screenshot.empty() && window.Open({.title = "sandbox: " + scene->name}))
    {
        scene->build();
        return RunWindowed(window);
    }
    scene->build();
    return RunOffscreen(options);
}
