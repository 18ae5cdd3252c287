/*
 * Fills a patch's lists through the subclass's FillCollections when either accessor is first
 * called; later calls return the same lists.
 */
#include "foundation/framework/FabricPatch.h"

namespace TavrinPackages::Tech::Structure
{

ENGINE_REGISTER_TYPE(FabricPatch, "TavrinPackages.Tech.Structure.FabricPatch") {}

const std::vector<std::shared_ptr<IViewModel>>& FabricPatch::ViewModels()
{
    EnsureFilled();
    return m_ViewModels;
}

const std::vector<std::shared_ptr<IService>>& FabricPatch::Services()
{
    EnsureFilled();
    return m_Services;
}

void FabricPatch::Clear()
{
    // Set even if nothing was filled yet, so a later accessor call returns empty lists instead of
    // refilling them.
    m_Filled = true;
    m_ViewModels.clear();
    m_Services.clear();
}

void FabricPatch::EnsureFilled()
{
    if (m_Filled)
        return;
    m_Filled = true;
    FillCollections();
}

} // namespace TavrinPackages::Tech::Structure
