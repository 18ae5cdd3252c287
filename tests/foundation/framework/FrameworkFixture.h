#pragma once

#include "foundation/framework/Fabric.h"
#include "foundation/framework/Service.h"
#include "foundation/framework/ViewModel.h"
#include "foundation/tech/Database.h"
#include "tests/foundation/tech/TechFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace foundation::testing
{

using namespace TavrinPackages::Tech::Structure;

// What the framework's objects did, in order ("init A", "complete S", ...).
inline std::vector<std::string>& Trace()
{
    static std::vector<std::string> trace;
    return trace;
}

// A view-model that becomes ready when told to, or at once when `readyAtInit`.
class TestViewModel : public ViewModel
{
public:
    explicit TestViewModel(std::string name = "VM", bool readyAtInit = true)
        : m_Name(std::move(name)), m_ReadyAtInit(readyAtInit)
    {
    }
    void BecomeReady() { OnInitializationComplete(); }

protected:
    void InitializeViewModel() override
    {
        Trace().push_back("init " + m_Name);
        if (m_ReadyAtInit)
            OnInitializationComplete();
    }
    void DisposeManaged() override { Trace().push_back("dispose " + m_Name); }
    void DisposeUnmanaged() override {}

private:
    std::string m_Name;
    bool m_ReadyAtInit;
};

class OtherViewModel : public TestViewModel
{
public:
    using TestViewModel::TestViewModel;
};

// A service that waits for nothing.
class NoViewModelService : public Service<>
{
protected:
    void OnInitialize(FabricRetailer&) override {}
    void OnViewModelAdded(FabricRetailer&, const std::shared_ptr<IViewModel>&) override {}
    void DisposeManaged() override {}
};

template <typename... VMs> struct ServiceBase
{
    using Type = Service<VMs...>;
};
template <> struct ServiceBase<>
{
    using Type = NoViewModelService;
};

// Counts its completions and updates; logs pauses.
template <typename... VMs> class CountingService : public ServiceBase<VMs...>::Type
{
public:
    explicit CountingService(std::string name = "S") : m_Name(std::move(name)) {}
    int completions = 0;
    int updates = 0;
    std::vector<bool> pauses;
    void Update() override { ++updates; }

protected:
    void OnInitializationComplete() override
    {
        ++completions;
        Trace().push_back("complete " + m_Name);
    }
    void Paused(bool isPause) override { pauses.push_back(isPause); }
    void DisposeUnmanaged() override { Trace().push_back("dispose " + m_Name); }

private:
    std::string m_Name;
};

// A clean trace per test, over the clean runtime, fabric, data store and data folder of TechFixture.
class FrameworkFixture : public TechFixture
{
protected:
    void SetUp() override
    {
        TechFixture::SetUp();
        Trace().clear();
    }
};

} // namespace foundation::testing
