/*
 * Finds registered entries by exact runtime type and removes them by object address.
 */
#include "foundation/framework/FabricRetailer.h"

#include <algorithm>

namespace TavrinPackages::Tech::Structure
{

std::shared_ptr<IViewModel> FabricRetailer::GetViewModel(const IViewModel& like) const
{
    for (const std::shared_ptr<IViewModel>& viewModel : m_ViewModels)
        if (RuntimeTypeOf(viewModel) == typeid(like))
            return viewModel;
    return nullptr;
}

void FabricRetailer::RemoveService(const IService& service)
{
    // Compares addresses, so another instance of the same type stays, and an unregistered service
    // removes nothing.
    std::erase_if(m_Services, [&](const std::shared_ptr<IService>& s) { return s.get() == &service; });
}

void FabricRetailer::RemoveViewModel(const IViewModel& viewModel)
{
    std::erase_if(m_ViewModels, [&](const std::shared_ptr<IViewModel>& v) { return v.get() == &viewModel; });
}

void FabricRetailer::Clear()
{
    // Calls no Dispose and raises no event; an object lives on while another shared pointer holds
    // it.
    m_Services.clear();
    m_ViewModels.clear();
}

} // namespace TavrinPackages::Tech::Structure
