/*
 * Guards readiness changes and disposal so that repeated calls have no effect.
 */
#include "foundation/framework/ViewModel.h"

namespace TavrinPackages::Tech::Structure
{

void ViewModel::SetIsReady(bool ready)
{
    if (m_IsReady == ready)
        return;
    // Set before raising, so handlers calling IsReady see the new value.
    m_IsReady = ready;
    m_ReadyStateChanged.Raise(*this, ready);
}

void ViewModel::Initialize()
{
    SetIsReady(false);
    m_Disposed = false;
    InitializeViewModel();
}

void ViewModel::Dispose()
{
    if (m_Disposed)
        return;
    DisposeManaged();
    DisposeUnmanaged();
    m_Disposed = true;
}

} // namespace TavrinPackages::Tech::Structure
