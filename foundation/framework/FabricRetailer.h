#pragma once

#include "engine/core/Event.h"
#include "foundation/framework/ViewModel.h"

#include <memory>
#include <typeinfo>
#include <vector>

namespace TavrinPackages::Tech::Structure
{

class FabricRetailer;

// Logic of the meta packages: it waits for the view-models it needs and, while it runs, is updated after
// every frame's updates.
class IService
{
public:
    virtual ~IService() = default;
    virtual bool IsRunning() const = 0;
    virtual void SetIsRunning(bool running) = 0;
    virtual void Initialize(FabricRetailer& retailer) = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

// The runtime type of the object a shared pointer holds (which must not be null).
template <typename T> const std::type_info& RuntimeTypeOf(const std::shared_ptr<T>& pointer)
{
    const T& object = *pointer;
    return typeid(object);
}

using ViewModelAdded = engine::Event<FabricRetailer&, const std::shared_ptr<IViewModel>&>;
using ServiceAdded = engine::Event<FabricRetailer&, const std::shared_ptr<IService>&>;

// The registered services and view-models, in registration order. Every lookup compares the exact runtime
// type: a subclass does not answer for its base.
class FabricRetailer
{
public:
    ViewModelAdded viewModelAdded;
    ServiceAdded serviceAdded;

    // The first service whose runtime type is exactly S; null when none.
    template <typename S> std::shared_ptr<S> GetService() const
    {
        for (const std::shared_ptr<IService>& service : m_Services)
            if (RuntimeTypeOf(service) == typeid(S))
                return std::static_pointer_cast<S>(service);
        return nullptr;
    }
    // The first view-model whose runtime type is exactly VM; null when none.
    template <typename VM> std::shared_ptr<VM> GetViewModel() const
    {
        for (const std::shared_ptr<IViewModel>& viewModel : m_ViewModels)
            if (RuntimeTypeOf(viewModel) == typeid(VM))
                return std::static_pointer_cast<VM>(viewModel);
        return nullptr;
    }
    // The first view-model of `like`'s runtime type; null when none.
    std::shared_ptr<IViewModel> GetViewModel(const IViewModel& like) const;

    // Whether GetService<S>() finds one; the argument is not consulted (a service added as IService is
    // never found, so every such service is registered).
    template <typename S> bool HasService(const std::shared_ptr<S>&) const
    {
        return GetService<S>() != nullptr;
    }
    // Whether a view-model of the argument's runtime type is registered.
    bool HasViewModel(const IViewModel& viewModel) const { return GetViewModel(viewModel) != nullptr; }

    // Unless HasService<S>: initialise the service with this retailer, append it, raise serviceAdded.
    template <typename S> void AddService(std::shared_ptr<S> service)
    {
        if (!service || HasService<S>(service))
            return;
        service->Initialize(*this);
        std::shared_ptr<IService> added = std::move(service);
        m_Services.push_back(added);
        serviceAdded.Raise(*this, added);
    }
    // Unless HasViewModel: initialise the view-model, append it, raise viewModelAdded.
    template <typename VM> void AddViewModel(std::shared_ptr<VM> viewModel)
    {
        if (!viewModel || HasViewModel(*viewModel))
            return;
        viewModel->Initialize();
        std::shared_ptr<IViewModel> added = std::move(viewModel);
        m_ViewModels.push_back(added);
        viewModelAdded.Raise(*this, added);
    }

    void RemoveService(const IService& service);
    void RemoveViewModel(const IViewModel& viewModel);
    void Clear();

    const std::vector<std::shared_ptr<IService>>& Services() const { return m_Services; }
    const std::vector<std::shared_ptr<IViewModel>>& ViewModels() const { return m_ViewModels; }

private:
    std::vector<std::shared_ptr<IService>> m_Services;
    std::vector<std::shared_ptr<IViewModel>> m_ViewModels;
};

} // namespace TavrinPackages::Tech::Structure
