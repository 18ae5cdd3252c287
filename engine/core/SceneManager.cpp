/*
 * Queues scene loads and carries them out at the end of the frame, so a scene is never torn down
 * in the middle of an update pass. The load functions find an entry in the build list and pass it
 * to Queue, which installs an EndOfFrame hook on first use. That hook counts down the asynchronous
 * loads and performs those that are due: it removes old scenes if asked, adds the new one, has the
 * installed builder fill it and raises SceneLoaded. The build list and the builder must therefore
 * be set before scenes can load with content.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/AssetSource.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine
{
struct SceneManager::PendingLoad
{
    // A copy, so replacing the build list does not affect loads already queued.
    SceneEntry entry;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> operation; // null for a load at once
};

namespace
{
using PendingLoad = SceneManager::PendingLoad;

struct SceneManagerState
{
    std::vector<SceneEntry> buildList;
    SceneManager::Builder builder;
    std::vector<PendingLoad> pending;
    // Kept at 1 or more by SetAsyncFrames, because the progress calculation divides by it.
    int asyncFrames = 3;
    HookToken hook;
    bool hooked = false;
};

SceneManagerState& State()
{
    static SceneManagerState state;
    return state;
}

std::string NameFromPath(std::string_view path)
{
    // "levels/cave.json" gives "cave". Without a slash, find_last_of returns npos, and adding 1
    // wraps to 0, so the whole path is kept.
    std::string name(path.substr(path.find_last_of('/') + 1));
    if (name.ends_with(".json"))
        name.resize(name.size() - 5);
    return name;
}

void EnsureHooked()
{
    SceneManagerState& s = State();
    // A second hook would count asynchronous loads down twice per frame.
    if (s.hooked)
        return;
    s.hook = Runtime::AddHook(FramePhase::EndOfFrame, [] { SceneManager::ApplyPendingLoads(); });
    s.hooked = true;
}

bool FindEntry(int buildIndex, SceneEntry& out)
{
    const auto& list = State().buildList;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size()))
    {
        Log::Error("LoadScene: no scene with build index {} (the build list has {})", buildIndex,
                   list.size());
        return false;
    }
    out = list[static_cast<size_t>(buildIndex)];
    return true;
}

// With duplicate names the first entry wins; -1 means not found.
int FindIndex(std::string_view name)
{
    const auto& list = State().buildList;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Returns null for a bad index, and also for a load that is not asynchronous, which has no
// operation to hand out.
std::shared_ptr<AsyncOperation> SceneManager::Queue(int buildIndex, LoadSceneMode mode, bool async)
{
    SceneEntry entry;
    if (!FindEntry(buildIndex, entry))
        return nullptr;
    EnsureHooked();
    PendingLoad load{entry, buildIndex, mode, nullptr};
    if (async)
    {
        load.operation = std::make_shared<AsyncOperation>();
        load.operation->m_FramesLeft = State().asyncFrames;
    }
    State().pending.push_back(load);
    return load.operation;
}

void SceneManager::Perform(const PendingLoad& load)
{
    // The old scenes go before the new one is added. Kept objects survive because LoadedScenes
    // leaves their scene out.
    if (load.mode == LoadSceneMode::Single)
        for (Scene* scene : Runtime::LoadedScenes())
            Runtime::RemoveScene(*scene);
    Scene& scene = Runtime::AddScene(load.entry.name, load.buildIndex);
    // Needed because AddScene makes the new scene active only if there is no active scene at that
    // moment.
    if (load.mode == LoadSceneMode::Single)
        Runtime::SetActiveScene(scene);
    // A missing or failing builder is logged but does not undo the load: the empty scene stays and
    // SceneLoaded is still raised.
    if (!State().builder)
        Log::Error("LoadScene: no scene builder is installed; \"{}\" stays empty", load.entry.name);
    else if (!State().builder(load.entry, scene))
        Log::Error("LoadScene: scene \"{}\" ({}) could not be loaded; it stays empty", load.entry.name,
                   load.entry.path);
    SceneManager::SceneLoaded.Raise(scene, load.mode);
}

// All or nothing: the present build list is replaced only after every item has been checked.
bool SceneManager::LoadBuildList(std::string_view path)
{
    std::optional<std::string> text = AssetSource::ReadText(path);
    if (!text)
    {
        Log::Error("LoadBuildList: {} is missing", path);
        return false;
    }
    std::string parseError;
    // A parse failure becomes a JSON null, which the object test below rejects along with other
    // wrong shapes.
    nlohmann::json json = ParseJsonText<nlohmann::json>(*text, parseError).value_or(nullptr);
    if (!json.is_object() || !json.contains("scenes") || !json["scenes"].is_array())
    {
        Log::Error("LoadBuildList: {} is not a build list (an object with a \"scenes\" array)", path);
        return false;
    }
    std::vector<SceneEntry> scenes;
    for (size_t i = 0; i < json["scenes"].size(); ++i)
    {
        const nlohmann::json& item = json["scenes"][i];
        if (!item.is_string())
        {
            Log::Error("LoadBuildList: {}: /scenes/{} is not a path", path, i);
            return false;
        }
        scenes.push_back({NameFromPath(item.get<std::string>()), item.get<std::string>()});
    }
    SetBuildList(std::move(scenes));
    return true;
}

void SceneManager::SetBuildList(std::vector<SceneEntry> scenes)
{
    State().buildList = std::move(scenes);
}
const std::vector<SceneEntry>& SceneManager::BuildList()
{
    return State().buildList;
}
int SceneManager::SceneCountInBuildSettings()
{
    return static_cast<int>(State().buildList.size());
}
void SceneManager::SetBuilder(Builder builder)
{
    State().builder = std::move(builder);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode)
{
    Queue(buildIndex, mode, false);
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    const int index = FindIndex(name);
    if (index < 0)
    {
        Log::Error("LoadScene: no scene named \"{}\" in the build list", name);
        return;
    }
    Queue(index, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode)
{
    return Queue(buildIndex, mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    const int index = FindIndex(name);
    if (index < 0)
    {
        Log::Error("LoadSceneAsync: no scene named \"{}\" in the build list", name);
        return nullptr;
    }
    return Queue(index, mode, true);
}

void SceneManager::ReloadActiveScene()
{
    // Goes by name through the build list, so an active scene that is not listed there logs an
    // error and stays as it is.
    LoadScene(GetActiveScene().GetName());
}

void SceneManager::ApplyPendingLoads()
{
    std::vector<PendingLoad> due;
    std::vector<PendingLoad> waiting;
    // Sorts the requests first and performs them afterwards, in the order they were queued.
    for (PendingLoad& load : State().pending)
    {
        if (!load.operation)
        {
            due.push_back(load);
            continue;
        }
        AsyncOperation& operation = *load.operation;
        // Held at 0 for a load that has finished counting but waits for permission to activate.
        operation.m_FramesLeft = std::max(operation.m_FramesLeft - 1, 0);
        // With 3 frames, progress reads about 0.33, then 0.67, and the load is due on the third
        // frame.
        const float loaded =
            1.0f - static_cast<float>(operation.m_FramesLeft) / static_cast<float>(State().asyncFrames);
        if (operation.m_FramesLeft > 0 || !operation.m_AllowActivation)
        {
            // Capped at 0.9, so a load held back from activation does not look complete; 1 is set
            // once the scene has been performed.
            operation.m_Progress = std::min(loaded, 0.9f);
            waiting.push_back(load);
        }
        else
            due.push_back(load);
    }
    // Replaced before any load is performed, so loads requested by the callbacks below join the
    // queue for the next frame.
    State().pending = std::move(waiting);
    for (const PendingLoad& load : due)
    {
        Perform(load);
        if (load.operation)
        {
            // Progress and the done flag are set before Completed is raised, so listeners see a
            // finished operation.
            load.operation->m_Progress = 1.0f;
            load.operation->m_Done = true;
            load.operation->Completed.Raise(*load.operation);
        }
    }
}

Scene& SceneManager::GetActiveScene()
{
    return Runtime::ActiveScene();
}

bool SceneManager::SetActiveScene(Scene& scene)
{
    // Refuses the templates' scene, where nothing runs, and a scene that has been unloaded.
    if (!scene.IsLoaded() || !scene.IsRunning())
        return false;
    Runtime::SetActiveScene(scene);
    return true;
}

Scene* SceneManager::GetSceneByName(std::string_view name)
{
    for (Scene* scene : Runtime::LoadedScenes())
        if (scene->GetName() == name)
            return scene;
    return nullptr;
}

int SceneManager::SceneCount()
{
    return static_cast<int>(Runtime::LoadedScenes().size());
}

Scene* SceneManager::GetSceneAt(int index)
{
    // Indexes follow load order and shift when a scene is removed; one out of range gives null.
    const auto scenes = Runtime::LoadedScenes();
    return index >= 0 && index < static_cast<int>(scenes.size()) ? scenes[static_cast<size_t>(index)]
                                                                 : nullptr;
}

int SceneManager::AsyncFrames()
{
    return State().asyncFrames;
}
void SceneManager::SetAsyncFrames(int frames)
{
    State().asyncFrames = std::max(frames, 1);
}

void SceneManager::ResetForTests()
{
    SceneManagerState& s = State();
    s.pending.clear();
    s.buildList.clear();
    s.asyncFrames = 3;
    // Lets the next queued load install the hook again. The builder is not cleared and stays
    // installed.
    s.hooked = false; // the runtime's reset dropped the hook
    SceneLoaded.Clear();
}

} // namespace engine
