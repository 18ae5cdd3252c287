#pragma once

#include <exception>
#include <memory>

namespace sdk
{

class QelTokenGenerator;

// What every platform's ad network client shares: the one-time initialisation and the error log.
class QelSdkBase
{
public:
    static constexpr const char* kTag = "[QelSdk]";

    QelSdkBase();
    virtual ~QelSdkBase();
    QelSdkBase(const QelSdkBase&) = delete;
    QelSdkBase& operator=(const QelSdkBase&) = delete;

    // Once per process (later calls do nothing, even after an error): creates and starts the statistics
    // payload's generator, then applies the stored test-ads and debug-mode flags through QelSdk. Errors are
    // logged ("[QelSdk]: <error>").
    void Initialize();

    // The generator started by Initialize; null before it, or when its creation failed.
    const QelTokenGenerator* Generator() const { return m_Generator.get(); }

    // Logs one error "[QelSdk]: <what>".
    static void LogError(const std::exception& error);

private:
    static void ApplyPreferences();

    bool m_IsInitialized = false;
    std::unique_ptr<QelTokenGenerator> m_Generator;
};

} // namespace sdk
