/*
 * Passes the engine's component callbacks on to the data store and FabricFacade. Awake starts the
 * store, and the store's callback runs Initialize, so no patch is attached before that callback.
 * Quit and destruction both lead to DisposeAll, with m_Disposed keeping a destruction after quit
 * from repeating it.
 */
#include "foundation/framework/FabricTailor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "foundation/framework/Fabric.h"
#include "foundation/tech/Database.h"

namespace TavrinPackages::Tech::Structure
{

ENGINE_REGISTER_TYPE(FabricTailor, "TavrinPackages.Tech.Structure.FabricTailor") {}

using Tool::Data::Database;

void FabricTailor::Awake()
{
    engine::Runtime::DontDestroyOnLoad(GetGameObject());
    // The callback may come after this component is destroyed, so it holds a handle and does
    // nothing when that yields null.
    engine::Handle<FabricTailor> self = this;
    Database::Initialize(
        [self]
        {
            if (FabricTailor* tailor = self.Get())
                tailor->Initialize();
        });
}

void FabricTailor::Initialize()
{
    for (const engine::TypeInfo* type :
         engine::TypeRegistry::ConcreteTypesAssignableTo(FabricPatch::StaticType()))
    {
        std::unique_ptr<FabricPatch> patch = type->Create<FabricPatch>();
        if (!patch)
        {
            engine::Log::Error("FabricTailor: {} cannot be made without arguments; it is not attached",
                               type->FullName());
            // A patch that cannot be made is skipped, and the remaining ones still attach.
            continue;
        }
        FabricFacade::AttachPatch(std::shared_ptr<FabricPatch>(std::move(patch)));
    }
    FabricFacade::OnApplicationFocus(engine::Runtime::HasFocus());
    m_Disposed = false;
}

void FabricTailor::LateUpdate()
{
    FabricFacade::Update();
}

void FabricTailor::OnApplicationFocus(bool focused)
{
    FabricFacade::OnApplicationFocus(focused);
}

void FabricTailor::OnApplicationPause(bool paused)
{
    if (paused)
        Database::Write(Database::kFrameworkWriteOptions);
}

void FabricTailor::OnApplicationQuit()
{
    DisposeAll();
}

void FabricTailor::OnDestroy(engine::DestroyReason)
{
    if (!m_Disposed)
        DisposeAll();
}

void FabricTailor::DisposeAll()
{
    // The store goes first, so code run by the fabric's disposal finds the store already disposed.
    Database::Dispose(true);
    FabricFacade::Dispose();
    m_Disposed = true;
}

} // namespace TavrinPackages::Tech::Structure
