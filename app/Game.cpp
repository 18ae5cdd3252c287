#include "app/Game.h"

#include "engine/core/AssetSource.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TemplateLoader.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Random.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SystemInfo.h"

#include <cstdio>

#ifndef CHISELRUN_SOURCE_ASSETS
#define CHISELRUN_SOURCE_ASSETS "assets"
#endif

namespace app
{
namespace
{
// A headless run given neither --frames nor --seconds lasts this long (unscaled seconds).
constexpr double kDefaultHeadlessSeconds = 10.0;
constexpr const char* kDefaultNow = "2026-01-01T12:00:00.000Z";
// Unsaved preference changes are written at most this often (real seconds), and always at focus loss and quit.
constexpr double kPreferencesSaveInterval = 2.0;

void InstallAssetFolder()
{
    engine::AssetSource::Install(
        [](std::string_view path) { return engine::Files::ReadText(engine::FileRoot::Assets, path); },
        [](std::string_view folder) { return engine::Files::List(engine::FileRoot::Assets, folder); });
}

void InstallSceneBuilder()
{
    engine::SceneManager::SetBuilder([](const engine::SceneEntry& entry, engine::Scene& scene) {
        return engine::Templates::LoadScene(entry.path, scene);
    });
}
} // namespace

Game::Game(AppOptions options) : m_Options(std::move(options)) {}

int Game::Run()
{
    if (!Boot())
        return 1;
    const double step = m_Options.frameStep;
    double lastSave = 0;
    while (!IsOver())
    {
        engine::Runtime::Tick(step);
        ++m_Frames;
        if (engine::Preferences::IsDirty() && engine::Time::RealtimeSinceStartup() - lastSave >= kPreferencesSaveInterval)
        {
            engine::Preferences::Save();
            lastSave = engine::Time::RealtimeSinceStartup();
        }
    }
    Shutdown();
    if (!m_Options.reportPath.empty())
    {
        std::FILE* file = std::fopen(m_Options.reportPath.c_str(), "w");
        if (!file)
        {
            engine::Log::Error("--report: cannot write {}", m_Options.reportPath);
            return 1;
        }
        const std::string text = Report().dump(2) + "\n";
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
    return 0;
}

bool Game::Boot()
{
    engine::LogLevel level = engine::LogLevel::Warning;
    engine::Log::ParseLevel(m_Options.logLevel, level);
    engine::Log::SetPrintLevel(level);

    engine::Paths::Configure({.dataFolder = m_Options.dataDir,
                              .assetFolder = m_Options.assetsDir,
                              .fallbackAssetFolder = CHISELRUN_SOURCE_ASSETS});
    if (m_Options.debug)
        engine::SystemInfo::SetDebugBuild(true);
    if (!m_Options.language.empty())
        engine::SystemInfo::SetLanguageOverride(m_Options.language);
    if (!m_Options.headless)
    {
        engine::Log::Info("this build has no window yet; running headless");
        m_Options.headless = true;
    }

    engine::Random::InitState(m_Options.seed);
    ConfigureClocks();
    if (!ConfigureInput())
        return false;
    InstallAssetFolder();
    InstallSceneBuilder();
    engine::Preferences::Load();

    if (!engine::SceneManager::LoadBuildList() || engine::SceneManager::SceneCountInBuildSettings() == 0)
    {
        engine::Log::Error("boot: no scene to start (assets/scenes/build.json in {})",
                           engine::Paths::AssetFolder().string());
        return false;
    }
    engine::SceneManager::LoadScene(0);
    engine::SceneManager::ApplyPendingLoads();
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
    const std::string now = m_Options.now.empty() ? kDefaultNow : m_Options.now;
    if (!engine::DateTime::TryParseIso8601(now, start))
    {
        engine::Log::Error("--now: \"{}\" is not an ISO 8601 date; using {}", now, kDefaultNow);
        engine::DateTime::TryParseIso8601(kDefaultNow, start);
    }
    engine::WallClock::UseFixed(start.ToUniversalTime());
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
            engine::Log::Error("--input: {}: {}", m_Options.inputScript, error);
            return false;
        }
        engine::Input::SetSource(script);
    }
    engine::Runtime::AddHook(engine::FramePhase::Input, [] {
        engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1, .time = engine::Time::UnscaledTime()});
    });
    return true;
}

bool Game::IsOver() const
{
    if (engine::Runtime::HasQuit() || engine::Runtime::IsQuitRequested())
        return true;
    if (m_Options.frames)
        return m_Frames >= *m_Options.frames;
    const double seconds = m_Options.seconds.value_or(kDefaultHeadlessSeconds);
    return engine::Time::UnscaledTime() + 1e-9 >= seconds;
}

void Game::Shutdown()
{
    for (engine::Scene* scene : engine::Runtime::LoadedScenes())
        m_ScenesAtEnd.push_back(scene->GetName());
    m_ObjectsAtEnd = engine::Runtime::ObjectCount();
    engine::Runtime::Shutdown();
    engine::Preferences::Save();
}

nlohmann::ordered_json Game::Report() const
{
    nlohmann::ordered_json report;
    report["frames"] = m_Frames;
    report["gameTime"] = engine::Time::GameTime();
    report["unscaledTime"] = engine::Time::UnscaledTime();
    report["realTime"] = engine::Time::RealtimeSinceStartup();
    report["seed"] = m_Options.seed;
    report["loadedScenes"] = m_ScenesAtEnd;
    report["objectCount"] = m_ObjectsAtEnd;
    return report;
}

} // namespace app
