/*
 * Keeps patches, services and views together around one retailer. Attaching a patch feeds its
 * view-models and services into the retailer, from which Update and focus changes reach the
 * services; binding hands the retailer to a view. Dispose takes it all down, patches first and
 * views last.
 */
#include "foundation/framework/Fabric.h"

#include "engine/core/TestReset.h"
#include "foundation/framework/View.h"

#include <algorithm>

namespace TavrinPackages::Tech::Structure
{

void Fabric::AttachPatch(std::shared_ptr<FabricPatch> patch)
{
    // Patches are told apart by type, so a second instance of an attached class is ignored.
    if (!patch || HasPatchAttached(*patch))
        return;
    for (const std::shared_ptr<IViewModel>& viewModel : patch->ViewModels())
        m_Retailer.AddViewModel(viewModel);
    for (const std::shared_ptr<IService>& service : patch->Services())
        m_Retailer.AddService(service);
    m_Patches.push_back(std::move(patch));
}

bool Fabric::HasPatchAttached(const FabricPatch& patch) const
{
    return std::any_of(m_Patches.begin(), m_Patches.end(),
                       [&](const std::shared_ptr<FabricPatch>& attached)
                       { return RuntimeTypeOf(attached) == typeid(patch); });
}

void Fabric::DettachPatch(FabricPatch& patch)
{
    if (!HasPatchAttached(patch))
        return;
    for (const std::shared_ptr<IService>& service : patch.Services())
    {
        service->Dispose();
        m_Retailer.RemoveService(*service);
    }
    for (const std::shared_ptr<IViewModel>& viewModel : patch.ViewModels())
    {
        viewModel->Dispose();
        m_Retailer.RemoveViewModel(*viewModel);
    }
    std::erase_if(m_Patches,
                  [&](const std::shared_ptr<FabricPatch>& attached) { return attached.get() == &patch; });
    // The patch is still used after leaving m_Patches, so the caller must hold its own reference
    // to it.
    patch.Clear();
}

const std::type_info& Fabric::RuntimeType(const View& view)
{
    return typeid(view);
}

void Fabric::BindView(View& view)
{
    // Listeners run before the view is initialised, and the view is listed only after Initialize
    // returns, so GetViews does not find it earlier.
    viewAdded.Raise(view);
    view.Initialize(m_Retailer);
    m_Views.emplace_back(&view);
}

void Fabric::UnbindView(const View& view)
{
    // Removes one entry per call, so a view bound twice stays bound once.
    auto it = std::find_if(m_Views.begin(), m_Views.end(),
                           [&](const engine::Handle<View>& bound) { return bound.Get() == &view; });
    if (it != m_Views.end())
        m_Views.erase(it);
}

void Fabric::Update()
{
    // Iterates over a copy, so a service may register or remove services while it updates. One
    // added now is first updated on the next pass.
    const std::vector<std::shared_ptr<IService>> services = m_Retailer.Services();
    for (const std::shared_ptr<IService>& service : services)
        if (service->IsRunning())
            service->Update();
}

void Fabric::OnApplicationFocus(bool focusStatus)
{
    const std::vector<std::shared_ptr<IService>> services = m_Retailer.Services();
    for (const std::shared_ptr<IService>& service : services)
        service->SetIsRunning(focusStatus);
}

void Fabric::Dispose()
{
    // The copy keeps each patch alive and the loop valid while DettachPatch erases from m_Patches.
    const std::vector<std::shared_ptr<FabricPatch>> patches = m_Patches;
    for (auto it = patches.rbegin(); it != patches.rend(); ++it)
        DettachPatch(**it);
    m_Patches.clear();
    m_Retailer.Clear();
    // Copied because disposing a view may unbind it and so change m_Views; handles that yield no
    // view are skipped.
    const std::vector<engine::Handle<View>> views = m_Views;
    for (const engine::Handle<View>& handle : views)
        if (View* view = handle.Get())
            view->Dispose();
    m_Views.clear();
}

Fabric& FabricFacade::fabric()
{
    static Fabric instance;
    return instance;
}

void FabricFacade::ResetForTests()
{
    // Empties the same instance instead of replacing it, so references to it stay valid. Dispose
    // does not clear viewAdded, so the listeners are dropped separately.
    fabric().Dispose();
    fabric().viewAdded.Clear();
    fabric().Retailer().viewModelAdded.Clear();
    fabric().Retailer().serviceAdded.Clear();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, Fabric, &FabricFacade::ResetForTests);

} // namespace TavrinPackages::Tech::Structure
