#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "foundation/framework/FabricPatch.h"
#include "foundation/framework/FabricRetailer.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace TavrinPackages::Tech::Structure
{

class View;

// The registry: one retailer, the attached patches and the bound views, in order. Main thread only.
class Fabric
{
public:
    Fabric() = default;
    Fabric(const Fabric&) = delete;
    Fabric& operator=(const Fabric&) = delete;
    ~Fabric() = default;

    FabricRetailer& Retailer() { return m_Retailer; }

    // Unless a patch of the same runtime type is attached: registers its view-models, then its services (as
    // IService, so every one is registered), then keeps the patch.
    void AttachPatch(std::shared_ptr<FabricPatch> patch);
    bool HasPatchAttached(const FabricPatch& patch) const;
    // Only when a patch of its runtime type is attached: disposes and unregisters its services, then its
    // view-models, in order; forgets the patch and clears its lists.
    void DettachPatch(FabricPatch& patch);
    const std::vector<std::shared_ptr<FabricPatch>>& Patches() const { return m_Patches; }

    // Raises viewAdded, initialises the view with the retailer and appends it (binding twice is not checked).
    void BindView(View& view);
    // Removes the view when it is bound.
    void UnbindView(const View& view);
    // Bound views that are a V (derived classes included), in binding order.
    template <typename V> std::vector<V*> GetViews() const
    {
        std::vector<V*> found;
        for (const engine::Handle<View>& handle : m_Views)
            if (V* view = dynamic_cast<V*>(handle.Get()))
                found.push_back(view);
        return found;
    }
    // The first bound view whose runtime type is exactly V; null when none.
    template <typename V> V* GetView() const
    {
        for (const engine::Handle<View>& handle : m_Views)
            if (View* view = handle.Get(); view && RuntimeType(*view) == typeid(V))
                return static_cast<V*>(view);
        return nullptr;
    }

    // Updates every running service, in registration order.
    void Update();
    // Every service runs exactly while the application has focus.
    void OnApplicationFocus(bool focusStatus);
    // Detaches the patches from the last to the first, empties the retailer, then disposes every bound view
    // in binding order.
    void Dispose();

    engine::Event<View&> viewAdded;

private:
    // The view's dynamic type; defined where View is complete (this header only declares it).
    static const std::type_info& RuntimeType(const View& view);

    FabricRetailer m_Retailer;
    std::vector<std::shared_ptr<FabricPatch>> m_Patches;
    std::vector<engine::Handle<View>> m_Views;
};

// The one fabric of the process, made on first use.
class FabricFacade
{
public:
    static Fabric& fabric();

    static FabricRetailer& Retailer() { return fabric().Retailer(); }
    template <typename P> static void AttachPatch(std::shared_ptr<P> patch)
    {
        fabric().AttachPatch(std::move(patch));
    }
    template <typename P> static void DettachPatch(P& patch) { fabric().DettachPatch(patch); }
    static void BindView(View& view) { fabric().BindView(view); }
    static void UnbindView(const View& view) { fabric().UnbindView(view); }
    template <typename V> static std::vector<V*> GetViews() { return fabric().GetViews<V>(); }
    static void Update() { fabric().Update(); }
    static void OnApplicationFocus(bool focusStatus) { fabric().OnApplicationFocus(focusStatus); }
    static void Dispose() { fabric().Dispose(); }

    // Disposes the fabric and starts a fresh one.
    static void ResetForTests();
};

} // namespace TavrinPackages::Tech::Structure
