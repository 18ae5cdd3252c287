#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/kit/SingletonLookup.h"

#include <mutex>

namespace foundation
{

// Base of the game's scene managers: `T::Instance()` finds the live manager of type T in the loaded scenes
// and caches it; a destroyed manager counts as absent, so the next lookup searches again. Nothing is ever
// created: a manager exists only when a scene holds it. Subclasses clean up in OnDestroySpecific.
//
// T derives from SingletonMB<T> and declares ENGINE_TYPE(T, engine::Component) (the template level is not a
// registered class of its own).
template <typename T> class SingletonMB : public engine::Component
{
public:
    static constexpr std::string_view kSeveralManagersWarning =
        "Il y a plusieurs managers du meme type sur la scène : ";

    // The manager, or nullptr when the loaded scenes hold none.
    static T* Instance() { return LookUpSingleton<T>(s_Instance, s_Lock, kSeveralManagersWarning); }

    // Activates or deactivates the manager's object. Needs a live manager.
    static void SetActive(bool active)
    {
        T* instance = Instance();
        if (!instance)
        {
            engine::Log::Error("SingletonMB::SetActive: no {} in the scene", T::StaticType().Name());
            return;
        }
        instance->GetGameObject().SetActive(active);
    }

    static bool IsQuitting() { return s_IsQuitting; }

protected:
    virtual void OnDestroySpecific() {}

    void OnDestroy(engine::DestroyReason) final { OnDestroySpecific(); }
    void OnApplicationQuit() final { s_IsQuitting = true; }

private:
    static inline engine::Handle<T> s_Instance;
    static inline std::mutex s_Lock;
    static inline bool s_IsQuitting = false;
};

} // namespace foundation
