#pragma once

#include "app/AppOptions.h"
#include "app/FrameTimes.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace engine
{
class Window;
class DataFolderLock;
class OffscreenRenderBackend;
} // namespace engine

namespace app
{

// One run of the game: wires the runtime to the platform (asset folder, data folder, input, clocks, scene
// loading), boots scene 0 of the build list, plays frames until the run is over, then quits cleanly (focus
// loss, then quit, so that saves flush) and writes the report.
class Game
{
public:
    explicit Game(AppOptions options);
    ~Game();
    // Returns the process's exit code.
    int Run();

    // The report written by `--report`: frames, clocks, loaded scenes, objects.
    nlohmann::ordered_json Report() const;

private:
    bool Boot();
    bool ConfigureInput();
    void ConfigureClocks();
    void ConfigureOutput();
    void PlayFrames();
    bool IsOver() const;
    // Each says why when the file was not written.
    bool WriteScreenshot();
    bool WriteReport() const;
    void Shutdown();

    AppOptions m_Options;
    std::unique_ptr<engine::DataFolderLock> m_DataFolderLock;
    std::unique_ptr<engine::Window> m_Window;
    std::shared_ptr<engine::OffscreenRenderBackend> m_Offscreen;
    int64_t m_Frames = 0;
    FrameTimes m_FrameTimes;
    std::vector<std::string> m_ScenesAtEnd;
    size_t m_ObjectsAtEnd = 0;
    nlohmann::ordered_json m_SdkReport;
    nlohmann::ordered_json m_RunReport;
};

} // namespace app
