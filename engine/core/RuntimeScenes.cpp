// The runtime's scenes: the loaded ones, the active one, the kept objects' and the templates'; adding and
// removing scenes, moving roots between them.
#include "engine/core/Runtime.h"

#include "engine/base/Assert.h"
#include "engine/core/RuntimeState.h"

#include <algorithm>

namespace engine
{
using detail::RootsOf;
using detail::RuntimeState;
using detail::State;

// Puts the kept scene after the loaded ones and leaves out the templates, so lookups do not find
// template objects.
std::vector<Scene*> Runtime::LookupScenes()
{
    std::vector<Scene*> scenes = LoadedScenes();
    scenes.push_back(State().keptScene.get());
    return scenes;
}

std::vector<Scene*> Runtime::LoadedScenes()
{
    // A fresh list of pointers, so a caller may add or remove scenes while walking it.
    std::vector<Scene*> scenes;
    for (auto& scene : State().scenes)
        scenes.push_back(scene.get());
    return scenes;
}

Scene& Runtime::ActiveScene()
{
    RuntimeState& s = State();
    // Creates an empty scene on demand, so there is always one to return; -1 means it is not from
    // the build list.
    if (!s.activeScene)
        s.activeScene = &AddScene("Untitled", -1);
    return *s.activeScene;
}

Scene& Runtime::KeptScene()
{
    return *State().keptScene;
}
Scene& Runtime::TemplateScene()
{
    return *State().templateScene;
}

Scene& Runtime::AddScene(std::string name, int buildIndex)
{
    auto scene = std::make_unique<Scene>();
    scene->m_Name = std::move(name);
    scene->m_BuildIndex = buildIndex;
    Scene& added = *scene;
    State().scenes.push_back(std::move(scene));
    // Only the first scene becomes active by itself; later ones need SetActiveScene.
    if (!State().activeScene)
        State().activeScene = &added;
    return added;
}

void Runtime::RemoveScene(Scene& scene)
{
    RuntimeState& s = State();
    // Objects go first, while the scene is still listed and their callbacks can look it up.
    DestroySceneObjects(scene, DestroyReason::SceneUnload);
    scene.m_IsLoaded = false;
    auto it =
        std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& owned) { return owned.get() == &scene; });
    // A scene outside the list, such as the kept one, is emptied but not freed.
    if (it == s.scenes.end())
        return;
    // Noted before the erase frees the scene. The longest-loaded scene left takes over.
    const bool wasActive = s.activeScene == &scene;
    s.scenes.erase(it);
    if (wasActive)
        s.activeScene = s.scenes.empty() ? nullptr : s.scenes.front().get();
}

void Runtime::AdoptRoots(const std::vector<GameObject*>& roots, Scene& scene)
{
    for (GameObject* root : roots)
    {
        ENGINE_ASSERT(!root->m_Transform->m_Parent, "AdoptRoots takes root objects only");
        // Found through the root's old scene, so this must precede the walk below that overwrites
        // m_Scene.
        auto& from = RootsOf(*root->m_Scene);
        from.erase(std::remove(from.begin(), from.end(), root), from.end());
        RootsOf(scene).push_back(root);
        root->VisitHierarchy(true,
                             [&](const GameObject& object)
                             {
                                 const_cast<GameObject&>(object).m_Scene = &scene;
                                 return true;
                             });
    }
    // Every adopted object is active before the first Awake runs, so Awake finds the whole scene.
    std::vector<Handle<GameObject>> changed;
    // Follows the move because a root's active state depends on its new scene: a template root
    // moved into a running scene turns active here.
    for (GameObject* root : roots)
        FlipActiveState(*root, changed);
    RunActivationCallbacks(changed);
}

void Runtime::SetActiveScene(Scene& scene)
{
    State().activeScene = &scene;
}

void Runtime::DontDestroyOnLoad(GameObject& object)
{
    // Moves the whole hierarchy, not just the given object, so parent links never cross scenes.
    GameObject& root = object.GetTransform().GetRoot().GetGameObject();
    if (root.m_Scene == State().keptScene.get() || !root.m_Scene->IsRunning())
        return;
    auto& roots = RootsOf(*root.m_Scene);
    roots.erase(std::remove(roots.begin(), roots.end(), &root), roots.end());
    RootsOf(*State().keptScene).push_back(&root);
    // Both scenes are running, so the active flags stay right and no callbacks are needed.
    root.VisitHierarchy(true,
                        [&](const GameObject& visited)
                        {
                            const_cast<GameObject&>(visited).m_Scene = State().keptScene.get();
                            return true;
                        });
}

} // namespace engine
