/*
 * Keeps a table of native classes by name and lets handles call their methods. A NativeClass looks
 * its method table up once, when it is built, and shares ownership of it; later calls search that
 * table and not the registry. Registry access goes through RegisteredState, which adds the
 * built-in classes first, except for the reset.
 */
#include "engine/services/NativeBridge.h"

#include "engine/services/QelPluginStandIn.h"

#include <fmt/format.h>

#include <utility>

namespace engine
{
namespace
{
struct BridgeState
{
    bool builtInsRegistered = false;
    std::map<std::string, std::shared_ptr<const NativeMethodTable>, std::less<>> classes;
};

BridgeState& State()
{
    static BridgeState state;
    return state;
}

// The state, with the built-in stand-ins registered at the first use.
BridgeState& RegisteredState()
{
    BridgeState& state = State();
    if (!state.builtInsRegistered)
    {
        // Set before Register is called, so that a RegisterClass made from inside it comes back
        // here, finds the flag set and does not recurse without end.
        state.builtInsRegistered = true;
        QelPluginStandIn::Register();
    }
    return state;
}

// The unspecialised template is the fallback: a type without its own line below reads as "void".
template <typename T> constexpr std::string_view kTypeName = "void";
template <> constexpr std::string_view kTypeName<bool> = "bool";
template <> constexpr std::string_view kTypeName<std::string> = "string";
} // namespace

std::string_view NativeValueTypeName(const NativeValue& value)
{
    if (std::holds_alternative<bool>(value))
        return kTypeName<bool>;
    if (std::holds_alternative<std::string>(value))
        return kTypeName<std::string>;
    return kTypeName<void>;
}

std::string NativeValueText(const NativeValue& value)
{
    if (const bool* flag = std::get_if<bool>(&value))
        return *flag ? "true" : "false";
    if (const std::string* text = std::get_if<std::string>(&value))
        return *text;
    return {};
}

void NativeBridge::RegisterClass(std::string className, NativeMethodTable methods)
{
    // The entry gets a newly allocated table and the old one is left unedited, so a handle that
    // shares the old table keeps calling its methods.
    RegisteredState().classes[std::move(className)] =
        std::make_shared<const NativeMethodTable>(std::move(methods));
}

void NativeBridge::UnregisterClass(std::string_view className)
{
    auto& classes = RegisteredState().classes;
    if (auto it = classes.find(className); it != classes.end())
        classes.erase(it);
}

bool NativeBridge::HasClass(std::string_view className)
{
    return FindClass(className) != nullptr;
}

void NativeBridge::ResetForTests()
{
    // Uses State() directly, as RegisteredState() could register the built-ins just to drop them.
    // The flag goes back to false along with the map.
    State() = {};
}

std::shared_ptr<const NativeMethodTable> NativeBridge::FindClass(std::string_view className)
{
    const auto& classes = RegisteredState().classes;
    auto it = classes.find(className);
    return it == classes.end() ? nullptr : it->second;
}

// The lookup reads m_ClassName because the parameter has already been moved from. This relies on
// m_ClassName being declared before m_Methods, since members are initialised in declaration order.
NativeClass::NativeClass(std::string className)
    : m_ClassName(std::move(className)), m_Methods(NativeBridge::FindClass(m_ClassName))
{
    if (!m_Methods)
        throw NativeError(fmt::format("native class \"{}\" not found", m_ClassName));
}

void NativeClass::CallStatic(std::string_view method, const NativeArgs& args) const
{
    Invoke(method, args);
}

bool NativeClass::CallStaticBool(std::string_view method, const NativeArgs& args) const
{
    return InvokeExpecting<bool>(method, args);
}

std::string NativeClass::CallStaticString(std::string_view method, const NativeArgs& args) const
{
    return InvokeExpecting<std::string>(method, args);
}

NativeValue NativeClass::Invoke(std::string_view method, const NativeArgs& args) const
{
    auto it = m_Methods->find(method);
    // A name registered with an empty function is treated like a missing one. Exceptions thrown by
    // the method itself pass through unchanged.
    if (it == m_Methods->end() || !it->second)
        throw NativeError(fmt::format("{}.{}: no such static method", m_ClassName, method));
    return it->second(args);
}

template <typename T> T NativeClass::InvokeExpecting(std::string_view method, const NativeArgs& args) const
{
    NativeValue result = Invoke(method, args);
    // The type must match exactly, with no conversion: a method that returns the string "true" to
    // CallStaticBool throws with "returned string, expected bool".
    if (T* value = std::get_if<T>(&result))
        return std::move(*value);
    throw NativeError(fmt::format("{}.{}: returned {}, expected {}", m_ClassName, method,
                                  NativeValueTypeName(result), kTypeName<T>));
}

} // namespace engine
