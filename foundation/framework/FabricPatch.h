#pragma once

#include "engine/core/TypeInfo.h"
#include "foundation/framework/FabricRetailer.h"

#include <memory>
#include <vector>

namespace TavrinPackages::Tech::Structure
{

// A package's contribution to the registry: its view-models and services, which FillCollections puts into
// m_ViewModels and m_Services. Concrete patches register with the type registry (ENGINE_TYPE(P,
// FabricPatch)) and can be made without arguments: the framework's boot component attaches every one.
//
// The lists are filled on their first use rather than in the constructor, where a C++ base cannot yet call
// the subclass's FillCollections.
class FabricPatch
{
    ENGINE_ROOT_TYPE(FabricPatch)
public:
    virtual ~FabricPatch() = default;

    const std::vector<std::shared_ptr<IViewModel>>& ViewModels();
    const std::vector<std::shared_ptr<IService>>& Services();
    // Empties both lists for good (a detached patch).
    void Clear();

protected:
    virtual void FillCollections() = 0;

    std::vector<std::shared_ptr<IViewModel>> m_ViewModels;
    std::vector<std::shared_ptr<IService>> m_Services;

private:
    void EnsureFilled();
    bool m_Filled = false;
};

} // namespace TavrinPackages::Tech::Structure
