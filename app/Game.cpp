#include "app/Game.h"

#include "app/SignalHandling.h"
#include "app/autoplay/AutoplayInput.h"

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/base/Assert.h"
#include "engine/core/AssetSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/core/WholeFile.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SaveCadence.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/OffscreenRenderBackend.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/services/Services.h"
#include "engine/services/StandInPanels.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "engine/video/FfmpegVideoDecoder.h"
#include "foundation/tech/BinaryPrefs.h"
#include "run/flow/RunRecorder.h"
#include "run/flow/RunReport.h"
#include "sdk/Corvex.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifndef CHISELRUN_SOURCE_ASSETS
#define CHISELRUN_SOURCE_ASSETS "assets"
#endif

namespace app
{
namespace
{
// The headless --screenshot image, in pixels.
constexpr int kScreenshotWidth = 540;
constexpr int kScreenshotHeight = 960;
// A headless run given neither --frames nor --seconds lasts this long (unscaled seconds).
constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr const char* kDefaultNow = "2026-01-01T12:00:00.000Z";
// Unsaved preference changes (both stores) are written at most this often (real seconds), the first at once,
// and always at focus loss and quit.
constexpr double kPreferencesSaveInterval = 2.0;

void InstallAssetFolder()
{
    engine::AssetSource::Install(
        [](std::string_view path) { return engine::Files::ReadText(engine::FileRoot::Assets, path); },
        [](std::string_view folder) { return engine::Files::List(engine::FileRoot::Assets, folder); });
}

// The project's collision settings (assets/config/physics.json): the layer pairs that never collide. Without
// the file every layer collides with every other, and one error says so.
void LoadPhysicsSettings()
{
    constexpr std::string_view kPhysicsSettings = "config/physics.json";
    const std::optional<std::string> text = engine::AssetSource::ReadText(kPhysicsSettings);
    if (!text)
    {
        engine::Log::Error("boot: no collision settings ({} in {})", kPhysicsSettings,
                           engine::Paths::AssetFolder().string());
        return;
    }
    if (const std::optional<nlohmann::json> settings = engine::ParsePlainJson(*text, kPhysicsSettings))
        engine::Physics::LoadCollisionMatrix(*settings, kPhysicsSettings);
}

void InstallSceneBuilder()
{
    engine::SceneManager::SetBuilder([](const engine::SceneEntry& entry, engine::Scene& scene)
                                     { return engine::Templates::LoadScene(entry.path, scene); });
}
} // namespace

Game::Game(AppOptions options) : m_Options(std::move(options)) {}
Game::~Game() = default;

int Game::Run()
{
    if (!Boot())
        return kExitRunFailed;
    PlayFrames();
    const bool screenshotWritten = WriteScreenshot();
    Shutdown();
    const bool reportWritten = WriteReport();
    return screenshotWritten && reportWritten ? kExitSuccess : kExitRunFailed;
}

bool Game::Boot()
{
    engine::LogLevel level = engine::LogLevel::Warning;
    engine::Log::ParseLevel(m_Options.logLevel, level);
    engine::Log::SetPrintLevel(level);

    engine::Paths::Configure({.dataFolder = m_Options.dataDir,
                              .assetFolder = m_Options.assetsDir,
                              .fallbackAssetFolder = CHISELRUN_SOURCE_ASSETS});
    // Held until the process ends, before anything touches the folder: another launch on it would lose
    // counts.
    m_DataFolderLock = std::make_unique<engine::DataFolderLock>(engine::Paths::DataFolder());
    if (!m_DataFolderLock->IsHeld())
    {
        engine::Log::Error("{}", m_DataFolderLock->Error());
        return false;
    }
    if (m_Options.debug)
        engine::SystemInfo::SetDebugBuild(true);
    if (!m_Options.language.empty())
        engine::SystemInfo::SetLanguageOverride(m_Options.language);
    ConfigureOutput();
    engine::Random::InitState(m_Options.seed);
    ConfigureClocks();
    if (!ConfigureInput())
        return false;
    if (m_Window)
        engine::StandInPanels::Install();
    InstallAssetFolder();
    LoadPhysicsSettings();
    InstallSceneBuilder();
    run::RunRecorder::Install();
    engine::Preferences::Load();
    engine::Services::Configure({.remoteConfigFile = m_Options.remoteConfig, .cohort = m_Options.cohort});

    if (!engine::SceneManager::LoadBuildList() || engine::SceneManager::SceneCountInBuildSettings() == 0)
    {
        engine::Log::Error("boot: no scene to start (assets/scenes/build.json in {})",
                           engine::Paths::AssetFolder().string());
        return false;
    }
    // The loading scene loads the rest of the boot itself.
    engine::SceneManager::LoadScene(0);
    engine::SceneManager::ApplyPendingLoads();
    return true;
}

void Game::ConfigureOutput()
{
    if (!m_Options.headless)
    {
        m_Window = std::make_unique<engine::Window>();
        if (!m_Window->Open()) // says once that there is no display
        {
            m_Window.reset();
            m_Options.headless = true;
        }
    }
    if (m_Options.headless)
    {
        if (!m_Options.screenshot.empty())
            m_Offscreen = engine::OffscreenRenderBackend::Create({kScreenshotWidth, kScreenshotHeight});
        if (m_Offscreen)
        {
            engine::Renderer::Install(m_Offscreen);
            // Canvases lay out on the screen size: the image's.
            engine::Input::SetScreenSize(kScreenshotWidth, kScreenshotHeight);
        }
        else
            engine::Renderer::Install(std::make_shared<engine::NullRenderBackend>());
        engine::Audio::Install(std::make_unique<engine::NullAudioBackend>());
    }
    else
        engine::Audio::Install(std::make_unique<engine::SdlAudioBackend>());
    engine::Tweens::Install();
    engine::FfmpegVideoDecoder::InstallAsDefault();
}

void Game::PlayFrames()
{
    using TavrinPackages::Tech::BinaryPrefs::BinaryPrefs;
    engine::SaveCadence saves(kPreferencesSaveInterval);
    saves.Add({.isDirty = &engine::Preferences::IsDirty, .save = [] { engine::Preferences::Save(); }});
    saves.Add({.isDirty = &BinaryPrefs::IsDirty, .save = &BinaryPrefs::ForceSave});
    auto previous = std::chrono::steady_clock::now();
    while (!IsOver())
    {
        // A headless frame counts on every clock as Runtime::Tick counts it on game time: at most the cap.
        double delta = std::min(m_Options.frameStep, engine::Time::MaximumDeltaTime());
        if (m_Window)
        {
            m_Window->PollEvents();
            if (m_Window->ShouldClose())
                break;
            const auto now = std::chrono::steady_clock::now();
            delta = std::chrono::duration<double>(now - previous).count();
            previous = now;
        }
        m_FrameTimes.Start();
        engine::Runtime::Tick(delta);
        m_FrameTimes.Stop();
        if (m_Window)
            m_Window->Present();
        ++m_Frames;
        saves.Tick(engine::Time::RealtimeSinceStartup());
    }
}

bool Game::WriteScreenshot()
{
    if (m_Options.screenshot.empty())
        return true;
    if (!m_Offscreen)
    {
        engine::Log::Error("--screenshot: no offscreen renderer here; {} was not written",
                           m_Options.screenshot);
        return false;
    }
    return m_Offscreen->WriteFrame(m_Options.screenshot); // says why it was not written
}

bool Game::WriteReport() const
{
    if (m_Options.reportPath.empty())
        return true;
    // Text from outside (the cohort, file names) may hold bytes that are not UTF-8: they become U+FFFD.
    const std::string text =
        Report().dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    if (!engine::WriteWholeFile(m_Options.reportPath, text))
    {
        engine::Log::Error("--report: cannot write {}: {}", m_Options.reportPath, std::strerror(errno));
        return false;
    }
    return true;
}

void Game::ConfigureClocks()
{
    // Headless runs are reproducible: real time follows the frame step and the wall clock starts at a fixed
    // instant and advances with the frames.
    engine::Runtime::SetRealTimeFromClock(!m_Options.headless);
    if (!m_Options.headless)
        return;
    engine::DateTime start;
    const bool parsed = ParseStartInstant(m_Options.now.empty() ? kDefaultNow : m_Options.now, start);
    ENGINE_ASSERT(parsed, "--now is checked when the command line is read");
    engine::WallClock::UseFixed(start);
    engine::WallClock::SetLocalOffset(engine::TimeSpan());
    engine::Runtime::AddHook(engine::FramePhase::FrameStart,
                             [] { engine::WallClock::Advance(engine::Time::UnscaledDeltaTime()); });
}

bool Game::ConfigureInput()
{
    if (!m_Options.inputScript.empty())
    {
        std::string error;
        auto script = engine::ScriptedInput::FromFile(m_Options.inputScript, error);
        if (!script)
        {
            engine::Log::Error("--input: {}", error); // the error starts with the file's name
            return false;
        }
        engine::Input::SetSource(script);
    }
    // In place of the window's events, as a script's are.
    if (m_Options.autoplay)
        engine::Input::SetSource(std::make_shared<autoplay::AutoplayInput>(m_Options.seed));
    engine::Runtime::AddHook(engine::FramePhase::Input,
                             []
                             {
                                 engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1,
                                                            .time = engine::Time::UnscaledTime()});
                             });
    // The UI reads the pointer after the input frame has begun.
    engine::EventSystem::Install();
    return true;
}

bool Game::IsOver() const
{
    if (engine::Runtime::HasQuit() || engine::Runtime::IsQuitRequested() || QuitSignalReceived())
        return true;
    if (m_Options.autoplayLevels &&
        run::RunRecorder::Levels().size() >= static_cast<size_t>(*m_Options.autoplayLevels))
        return true;
    if (m_Options.frames)
        return m_Frames >= *m_Options.frames;
    // A windowed game runs until its window closes, an autoplay of N levels until they are played.
    if ((!m_Options.headless || m_Options.autoplayLevels) && !m_Options.seconds)
        return false;
    const double seconds = m_Options.seconds.value_or(kDefaultHeadlessSeconds);
    return engine::Time::UnscaledTime() + 1e-9 >= seconds;
}

void Game::Shutdown()
{
    for (engine::Scene* scene : engine::Runtime::LoadedScenes())
        m_ScenesAtEnd.push_back(scene->GetName());
    m_ObjectsAtEnd = engine::Runtime::ObjectCount();
    m_RunReport = run::RunReport(); // read while the run's managers still live
    run::RunRecorder::Uninstall();
    engine::Runtime::Shutdown();
    m_SdkReport = sdk::Corvex::Report();
    engine::Preferences::Save();
    engine::Tweens::Uninstall();
    engine::Audio::Shutdown();
    engine::Renderer::Uninstall();
    m_Offscreen.reset();
    m_Window.reset();
}

nlohmann::ordered_json Game::Report() const
{
    nlohmann::ordered_json report;
    report["frames"] = m_Frames;
    report["frameTimes"] = m_FrameTimes.Report();
    report["gameTime"] = engine::Time::GameTime();
    report["unscaledTime"] = engine::Time::UnscaledTime();
    report["realTime"] = engine::Time::RealtimeSinceStartup();
    report["seed"] = m_Options.seed;
    report["loadedScenes"] = m_ScenesAtEnd;
    report["objectCount"] = m_ObjectsAtEnd;
    report["sdk"] = m_SdkReport;
    report["run"] = m_RunReport;
    return report;
}

} // namespace app
