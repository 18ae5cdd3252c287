#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

#include <string_view>

namespace engine
{

// Templates and scenes read from JSON asset files (docs/data-format.md). A template is built once, as
// template objects that never run callbacks, and cached by path; copies are made with Runtime::Instantiate.
// Loading checks everything the file says (classes, fields, value types, references, ids, nested templates)
// and logs every error with the file and the JSON path; a file with errors loads nothing.
class Templates
{
public:
    // The root of the template at `path` (".json" may be left out), built on the first call; nullptr when
    // the file is missing or has errors (logged). Owned by the cache until ClearCache: do not change it or
    // destroy it, instantiate it.
    static GameObject* Load(std::string_view path);

    // Builds the scene file's objects, resolves their references, then moves them into `scene` in file order
    // (Runtime::AdoptRoots): every object exists before the first Awake runs. False, with nothing created,
    // when the file is missing or has errors.
    static bool LoadScene(std::string_view path, Scene& scene);

    // Load then Runtime::Instantiate: the copy's Awake and OnEnable run inside this call. nullptr when the
    // template cannot be loaded.
    static GameObject* Instantiate(std::string_view path, Transform* parent = nullptr);

    // Makes SceneManager build scenes from their files with LoadScene.
    static void InstallSceneBuilder();

    // Frees every cached template tree at once (copies already made are not affected) and forgets failed
    // loads, so that the next Load reads the file again.
    static void ClearCache();
    // ClearCache, and the cached data records too (Resources); safe after Runtime::ResetForTests.
    static void ResetForTests();
};

} // namespace engine
