#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "foundation/kit/SingletonLookup.h"

#include <mutex>

namespace TavrinPackages::Tech
{

// The publisher kit's copy of the scene-singleton base: the same lookup as foundation::SingletonMB, with the
// kit's English warning, and a quit handler that subclasses may extend.
template <typename T> class SingletonMB : public engine::Component
{
public:
    static constexpr std::string_view kSeveralManagersWarning =
        "There is more than one manager of this type in this scene : ";

    static T* Instance()
    {
        return foundation::LookUpSingleton<T>(s_Instance, s_Lock, kSeveralManagersWarning);
    }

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

    // Runs at application quit; an override calls the base.
    void OnApplicationQuit() override { s_IsQuitting = true; }

protected:
    virtual void OnDestroySpecific() {}

    void OnDestroy(engine::DestroyReason) final { OnDestroySpecific(); }

private:
    static inline engine::Handle<T> s_Instance;
    static inline std::mutex s_Lock;
    static inline bool s_IsQuitting = false;
};

} // namespace TavrinPackages::Tech
