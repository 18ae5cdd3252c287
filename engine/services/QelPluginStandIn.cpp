/*
 * Imitates a native class of static methods: it builds a table of callable closures, hands it to
 * the bridge, and keeps what the calls did in one shared state object. A call through the table is
 * recorded first, may then be failed by a script, then has its arguments checked, and after that
 * reads or changes the state. The public functions work on the same state directly, so using them
 * leaves no entry in the call record. Presence is held in the state and mirrored to the bridge by
 * registering or unregistering the class.
 */
#include "engine/services/QelPluginStandIn.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

namespace engine
{
namespace
{
// A scripted failure. Receive tries them in the order they were added, so the first match supplies
// the message when several fit.
struct Failure
{
    std::string message;
    std::string method; // empty: every method
};

// The member initialisers double as the reset values, because ResetForTests assigns a
// default-constructed object.
struct PluginState
{
    bool present = true;
    std::vector<Failure> failures;
    std::vector<QelPluginCall> calls;
    bool initialized = false;
    bool testMode = false;
    bool verboseLogging = false;
    // Optional, so that a flag that was not set yet can be told from one set to false; DebugInfo
    // prints "unset" for the former.
    std::optional<bool> hasUserConsent;
    std::optional<bool> doNotSell;
    std::map<std::string, std::string> extraParameters;
    std::string lastPayload;
    int payloadCount = 0;
};

PluginState& State()
{
    static PluginState state;
    return state;
}

enum class ArgType
{
    Bool,
    String,
};

std::string_view ArgTypeName(ArgType type)
{
    return type == ArgType::Bool ? "bool" : "string";
}

// Tests the alternative held and converts nothing: the string "true" does not pass as a Bool.
bool Matches(const NativeValue& value, ArgType type)
{
    return type == ArgType::Bool ? std::holds_alternative<bool>(value)
                                 : std::holds_alternative<std::string>(value);
}

// Compares the count, then the types position by position, and builds the two lists only on a
// mismatch. Calling setTestMode without arguments gives a text ending in "expected (bool), got
// ()".
template <std::size_t N>
void CheckArgs(std::string_view method, const NativeArgs& args, std::array<ArgType, N> types)
{
    bool ok = args.size() == N;
    // With a wrong count `ok` is already false and the loop does not start, which keeps args[i] in
    // range.
    for (std::size_t i = 0; ok && i < N; ++i)
        ok = Matches(args[i], types[i]);
    if (ok)
        return;
    std::vector<std::string_view> expected;
    for (ArgType type : types)
        expected.push_back(ArgTypeName(type));
    std::vector<std::string_view> given;
    for (const NativeValue& arg : args)
        given.push_back(NativeValueTypeName(arg));
    throw NativeError(fmt::format("{}.{}: expected ({}), got ({})", QelPluginStandIn::kClassName, method,
                                  fmt::join(expected, ", "), fmt::join(given, ", ")));
}

// Records the call, then throws when a failure is scripted for it.
void Receive(std::string_view method, const NativeArgs& args)
{
    PluginState& s = State();
    s.calls.push_back({std::string(method), args});
    for (const Failure& failure : s.failures)
        if (failure.method.empty() || failure.method == method)
            throw NativeError(failure.message);
}

// A method taking arguments of `types` that changes the state and returns nothing.
template <std::size_t N>
NativeMethod Setter(std::string_view method, std::array<ArgType, N> types,
                    std::function<void(PluginState&, const NativeArgs&)> apply)
{
    // The closure outlives this call, so it owns a copy of the name; a captured string_view would
    // merely borrow the caller's text.
    return [method = std::string(method), types, apply = std::move(apply)](const NativeArgs& args)
    {
        // The order matters: a call with wrong arguments is still recorded, and a scripted failure
        // wins over an argument error. The check must precede `apply`, which reads the arguments
        // without testing their number.
        Receive(method, args);
        CheckArgs(method, args, types);
        apply(State(), args);
        return NativeValue{};
    };
}

// A method without arguments that answers from the state.
NativeMethod Getter(std::string_view method, std::function<NativeValue()> answer)
{
    return [method = std::string(method), answer = std::move(answer)](const NativeArgs& args)
    {
        Receive(method, args);
        // The size is spelled out because empty braces give the compiler nothing to deduce it
        // from.
        CheckArgs<0>(method, args, {});
        return answer();
    };
}

// Expects CheckArgs to have passed for this index; std::get throws std::bad_variant_access on
// another type.
bool BoolArg(const NativeArgs& args, std::size_t index)
{
    return std::get<bool>(args[index]);
}

// Same precondition as BoolArg. The reference points into `args`, so copy the text if it has to
// outlive the call.
const std::string& StringArg(const NativeArgs& args, std::size_t index)
{
    return std::get<std::string>(args[index]);
}

// The closures keep no state of their own but go to State() when called, so a table registered
// earlier still works on the current values after a reset.
NativeMethodTable Methods()
{
    using Bool1 = std::array<ArgType, 1>;
    NativeMethodTable methods;
    const auto addGetter = [&](std::string_view name, std::function<NativeValue()> answer)
    { methods[std::string(name)] = Getter(name, std::move(answer)); };
    // `field` is a pointer to member of deduced type, so one helper serves both the plain bool
    // flags and the optional ones, where assigning also marks the flag as set.
    const auto addFlag = [&](std::string_view name, auto field)
    {
        methods[std::string(name)] =
            Setter(name, Bool1{ArgType::Bool},
                   [field](PluginState& s, const NativeArgs& a) { s.*field = BoolArg(a, 0); });
    };
    addGetter("isInitialized", [] { return NativeValue(State().initialized); });
    addGetter("logSdkDebugInfo", [] { return NativeValue(QelPluginStandIn::DebugInfo()); });
    addFlag("setHasUserConsent", &PluginState::hasUserConsent);
    addFlag("setDoNotSell", &PluginState::doNotSell);
    addFlag("setVerboseLogging", &PluginState::verboseLogging);
    addFlag("setTestMode", &PluginState::testMode);
    methods["setExtraParameter"] = Setter("setExtraParameter", std::array{ArgType::String, ArgType::String},
                                          [](PluginState& s, const NativeArgs& a)
                                          { s.extraParameters[StringArg(a, 0)] = StringArg(a, 1); });
    // The payload is kept as plain text: it is not parsed and adds nothing to extraParameters.
    // Each payload sets `initialized` again, so SetInitialized(false) holds until the next one
    // arrives.
    methods["setExtraParameters"] = Setter("setExtraParameters", std::array{ArgType::String},
                                           [](PluginState& s, const NativeArgs& a)
                                           {
                                               s.lastPayload = StringArg(a, 0);
                                               ++s.payloadCount;
                                               s.initialized = true;
                                           });
    return methods;
}

std::string_view YesNo(bool value)
{
    return value ? "yes" : "no";
}

std::string_view YesNoUnset(std::optional<bool> value)
{
    return value ? YesNo(*value) : "unset";
}
} // namespace

// Doing nothing while absent keeps the bridge's first-use call from bringing back a class that a
// test has removed.
void QelPluginStandIn::Register()
{
    if (State().present)
        NativeBridge::RegisterClass(kClassName, Methods());
}

void QelPluginStandIn::SetPresent(bool present)
{
    // Stored before Register is called, because Register tests this flag.
    State().present = present;
    if (present)
        Register();
    else
        NativeBridge::UnregisterClass(kClassName);
}

bool QelPluginStandIn::IsPresent()
{
    return State().present;
}

// Adds to the scripted failures rather than replacing them; they stay in force until ClearFailures
// or a reset.
void QelPluginStandIn::FailCalls(std::string message, std::string method)
{
    State().failures.push_back({std::move(message), std::move(method)});
}

void QelPluginStandIn::ClearFailures()
{
    State().failures.clear();
}

// Refers to the live record: a later call may reallocate it, so don't hold references to its
// elements across calls. CallsOf returns copies instead.
const std::vector<QelPluginCall>& QelPluginStandIn::Calls()
{
    return State().calls;
}

std::vector<QelPluginCall> QelPluginStandIn::CallsOf(std::string_view method)
{
    std::vector<QelPluginCall> calls;
    std::ranges::copy_if(State().calls, std::back_inserter(calls),
                         [&](const QelPluginCall& call) { return call.method == method; });
    return calls;
}

bool QelPluginStandIn::IsInitialized()
{
    return State().initialized;
}

void QelPluginStandIn::SetInitialized(bool initialized)
{
    State().initialized = initialized;
}

bool QelPluginStandIn::IsTestMode()
{
    return State().testMode;
}

bool QelPluginStandIn::IsVerboseLogging()
{
    return State().verboseLogging;
}

std::optional<bool> QelPluginStandIn::HasUserConsent()
{
    return State().hasUserConsent;
}

std::optional<bool> QelPluginStandIn::DoNotSell()
{
    return State().doNotSell;
}

const std::map<std::string, std::string>& QelPluginStandIn::ExtraParameters()
{
    return State().extraParameters;
}

const std::string& QelPluginStandIn::LastPayload()
{
    return State().lastPayload;
}

int QelPluginStandIn::PayloadCount()
{
    return State().payloadCount;
}

std::string QelPluginStandIn::DebugInfo()
{
    const PluginState& s = State();
    std::string text = fmt::format("plug-in: {} (local stand-in)\n", kClassName);
    text += fmt::format("initialized: {}\n", YesNo(s.initialized));
    text += fmt::format("test mode: {}\n", YesNo(s.testMode));
    text += fmt::format("verbose logging: {}\n", YesNo(s.verboseLogging));
    text += fmt::format("has user consent: {}\n", YesNoUnset(s.hasUserConsent));
    text += fmt::format("do not sell: {}\n", YesNoUnset(s.doNotSell));
    // The map is ordered, so these lines come out sorted by key, not in the order the parameters
    // were set.
    for (const auto& [key, value] : s.extraParameters)
        text += fmt::format("extra parameter {}: {}\n", key, value);
    text += fmt::format("payloads received: {}\n", s.payloadCount);
    text += fmt::format("last payload: {}\n", s.lastPayload);
    return text;
}

void QelPluginStandIn::ResetForTests()
{
    // The fresh state makes the plug-in present again, which has to happen before Register; after
    // SetPresent(false) it would otherwise do nothing.
    State() = {};
    Register();
}

} // namespace engine
