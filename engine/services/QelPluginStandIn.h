#pragma once

#include "engine/services/NativeBridge.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

// One call the plug-in received: the static method's name and its arguments.
struct QelPluginCall
{
    std::string method;
    NativeArgs args;
};

// Stand-in for the in-house ad network's plug-in: the native class of static methods that the ad network's
// client drives through the NativeBridge, registered under kClassName. It serves no ads; it records every
// call in order and keeps the state the calls set, in memory, for tests and for its debug text.
//
// Methods: isInitialized() -> bool, setHasUserConsent(bool), setDoNotSell(bool), setExtraParameter(string,
// string), setExtraParameters(string), setVerboseLogging(bool), setTestMode(bool), logSdkDebugInfo() ->
// string. Wrong arguments throw NativeError. The plug-in counts itself initialised once it has received its
// first extra-parameters payload (the client sends one when it initialises).
//
// Tests script it: SetPresent(false) makes the class missing (handles then fail to be created), FailCalls
// makes calls throw NativeError after they are recorded. Main thread only.
class QelPluginStandIn
{
public:
    static constexpr const char* kClassName = "qel.ads.QelPlugin";

    // Registers the class with the bridge, unless the plug-in was made absent. The bridge calls this at its
    // first use.
    static void Register();

    // Absent: the class is unregistered (handles created later fail); present again: registered again.
    static void SetPresent(bool present);
    static bool IsPresent();
    // From now on calls of `method` (every method when empty) throw NativeError(message) once recorded.
    static void FailCalls(std::string message, std::string method = {});
    static void ClearFailures();

    // Every call received, oldest first, failing ones included.
    static const std::vector<QelPluginCall>& Calls();
    // The calls of one method.
    static std::vector<QelPluginCall> CallsOf(std::string_view method);

    static bool IsInitialized();
    // Tests may set the flag directly.
    static void SetInitialized(bool initialized);
    static bool IsTestMode();
    static bool IsVerboseLogging();
    // None until the client sets them.
    static std::optional<bool> HasUserConsent();
    static std::optional<bool> DoNotSell();
    // setExtraParameter's pairs, by key (a later value replaces an earlier one).
    static const std::map<std::string, std::string>& ExtraParameters();
    // The last setExtraParameters text; empty before the first.
    static const std::string& LastPayload();
    static int PayloadCount();
    // What logSdkDebugInfo answers: one "name: value" line per piece of the state above.
    static std::string DebugInfo();

    // Present, no failures, nothing recorded, every flag cleared.
    static void ResetForTests();
};

} // namespace engine
