#pragma once

#include <string>
#include <vector>

namespace engine
{

class GameObject;

// A loaded scene: its name, build index and ordered root objects. The runtime also keeps two scenes of its
// own: the kept objects ("DontDestroyOnLoad", objects kept across scene loads) and the templates (never
// runs).
class Scene
{
public:
    const std::string& GetName() const { return m_Name; }
    int GetBuildIndex() const { return m_BuildIndex; }
    bool IsLoaded() const { return m_IsLoaded; }
    // False for the templates' scene: its objects never run callbacks.
    bool IsRunning() const { return m_IsRunning; }
    const std::vector<GameObject*>& RootObjects() const { return m_Roots; }
    int RootCount() const { return static_cast<int>(m_Roots.size()); }

private:
    friend class Runtime;
    friend class SceneManager;
    friend class Transform;
    friend class GameObject;
    friend struct SceneAccess;

    std::string m_Name;
    int m_BuildIndex = -1;
    bool m_IsLoaded = true;
    bool m_IsRunning = true;
    std::vector<GameObject*> m_Roots;
};

} // namespace engine
