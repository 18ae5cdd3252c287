#pragma once

#include "engine/core/Event.h"

namespace TavrinPackages::Tech::Structure
{

class IViewModel;

// Raised when a view-model's readiness changes: the view-model and its new readiness.
using ViewModelReadyEvent = engine::Event<IViewModel&, bool>;

// State that services and views wait for; it becomes ready once its data is loaded.
class IViewModel
{
public:
    virtual ~IViewModel() = default;
    virtual ViewModelReadyEvent& ReadyStateChanged() = 0;
    virtual bool IsReady() const = 0;
    virtual void Initialize() = 0;
    virtual void Dispose() = 0;
};

// Base of the meta packages' view-models. Initialize makes the view-model not ready and calls
// InitializeViewModel, which calls OnInitializationComplete once the data is there (at once or later).
class ViewModel : public IViewModel
{
public:
    ViewModelReadyEvent& ReadyStateChanged() override { return m_ReadyStateChanged; }
    bool IsReady() const override { return m_IsReady; }
    // Raises ReadyStateChanged only on a change.
    void SetIsReady(bool ready);

    void Initialize() override;
    // Once: DisposeManaged, then DisposeUnmanaged.
    void Dispose() override;
    bool IsDisposed() const { return m_Disposed; }

protected:
    virtual void InitializeViewModel() = 0;
    // Makes the view-model ready.
    virtual void OnInitializationComplete() { SetIsReady(true); }
    virtual void DisposeManaged() = 0;
    virtual void DisposeUnmanaged() = 0;

private:
    bool m_IsReady = false;
    bool m_Disposed = false;
    ViewModelReadyEvent m_ReadyStateChanged;
};

} // namespace TavrinPackages::Tech::Structure
