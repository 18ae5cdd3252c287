#pragma once

#include "engine/core/Event.h"
#include "engine/core/Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

enum class LoadSceneMode
{
    Single,   // replaces every loaded scene; kept objects stay
    Additive, // adds the scene beside the loaded ones
};

// The progress of an asynchronous scene load: 0 when asked, rising over several frames, 1 once the scene is
// loaded (at the end of a frame), when `IsDone` turns true and `Completed` is raised.
class AsyncOperation
{
public:
    float Progress() const { return m_Progress; }
    bool IsDone() const { return m_Done; }
    // While false the load holds at 0.9 and the scene is not activated.
    bool AllowSceneActivation() const { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowActivation = allow; }
    Event<AsyncOperation&> Completed;

private:
    friend class SceneManager;
    float m_Progress = 0;
    bool m_Done = false;
    bool m_AllowActivation = true;
    int m_FramesLeft = 0;
};

// A scene of the build list: its name and the asset path of its file.
struct SceneEntry
{
    std::string name;
    std::string path;
};

// Scenes by build index and name. Loads take effect at the end of the frame in which they are asked (the rest
// of that frame still runs); asynchronous loads spread over `AsyncFrames()` frames.
class SceneManager
{
public:
    // Reads the build list, an asset file {"kind": "build-list", "scenes": ["scenes/Loading.json", ...]}; a
    // scene's name is its file name without ".json". False (and an error) when the file is missing or bad.
    static bool LoadBuildList(std::string_view path = "scenes/build.json");
    static void SetBuildList(std::vector<SceneEntry> scenes);
    static const std::vector<SceneEntry>& BuildList();
    static int SceneCountInBuildSettings();

    // Fills a new scene with the objects of its file; installed by the data layer (the template loader), or
    // by tests that build scenes in code. Returns false when the file cannot be loaded.
    using Builder = std::function<bool(const SceneEntry& entry, Scene& scene)>;
    static void SetBuilder(Builder builder);

    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Loads the active scene again by name (Single).
    static void ReloadActiveScene();
    // Runs the loads that are due now; the runtime calls this at the end of each frame. The app calls it once
    // before the first frame so that scene 0 exists when the first frame begins.
    static void ApplyPendingLoads();

    static Scene& GetActiveScene();
    static bool SetActiveScene(Scene& scene);
    static Scene* GetSceneByName(std::string_view name);
    static int SceneCount();
    static Scene* GetSceneAt(int index);

    // Frames an asynchronous load takes (default 3, at least 1).
    static int AsyncFrames();
    static void SetAsyncFrames(int frames);

    // Raised after a scene has been loaded and its objects have woken.
    static inline Event<Scene&, LoadSceneMode> SceneLoaded;

    static void ResetForTests();

    struct PendingLoad;

private:
    static std::shared_ptr<AsyncOperation> Queue(int buildIndex, LoadSceneMode mode, bool async);
    static void Perform(const PendingLoad& load);
};

} // namespace engine
