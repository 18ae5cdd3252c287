#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine
{

// A value passed to or returned by a native static method: nothing (a void method), a bool or a string.
using NativeValue = std::variant<std::monostate, bool, std::string>;
using NativeArgs = std::vector<NativeValue>;

// "void", "bool" or "string".
std::string_view NativeValueTypeName(const NativeValue& value);
// The value as text: "" for nothing, "true"/"false", or the string itself.
std::string NativeValueText(const NativeValue& value);

// What the bridge throws: a class or method that does not exist, arguments or a result of the wrong type, or
// an error raised by the native side. The message names the class and the method.
class NativeError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One static method of a native class: takes its arguments and returns its result (std::monostate for
// none). May throw NativeError.
using NativeMethod = std::function<NativeValue(const NativeArgs& args)>;
using NativeMethodTable = std::map<std::string, NativeMethod, std::less<>>;

// The engine's bridge to the platform's native classes, which plug-ins reach by class name. On this desktop
// build there is no platform side: the native classes are local stand-ins registered here (the built-in
// ones, such as QelPluginStandIn, register themselves at the bridge's first use). Main thread only.
class NativeBridge
{
public:
    // Makes `className` loadable with these static methods; replaces an earlier registration of the name
    // (handles created before keep the class they loaded).
    static void RegisterClass(std::string className, NativeMethodTable methods);
    // Later handles of the name fail to be created; nothing happens when it is not registered.
    static void UnregisterClass(std::string_view className);
    static bool HasClass(std::string_view className);

    // Drops every registration; the built-in stand-ins register again at the next use.
    static void ResetForTests();

private:
    friend class NativeClass;
    // The methods of a registered class; null when there is none.
    static std::shared_ptr<const NativeMethodTable> FindClass(std::string_view className);
};

// A handle on a native class, loaded once and kept: its static methods are called by name. Copyable; the
// class stays loaded as long as a handle holds it.
class NativeClass
{
public:
    // Loads the class; throws NativeError when no class of that name exists.
    explicit NativeClass(std::string className);

    const std::string& Name() const { return m_ClassName; }

    // Each calls `method` with `args` and throws NativeError when the method does not exist, when it throws,
    // or when its result is not of the type asked for (CallStatic accepts any result and drops it).
    void CallStatic(std::string_view method, const NativeArgs& args = {}) const;
    bool CallStaticBool(std::string_view method, const NativeArgs& args = {}) const;
    std::string CallStaticString(std::string_view method, const NativeArgs& args = {}) const;

private:
    NativeValue Invoke(std::string_view method, const NativeArgs& args) const;
    template <typename T> T InvokeExpecting(std::string_view method, const NativeArgs& args) const;

    std::string m_ClassName;
    std::shared_ptr<const NativeMethodTable> m_Methods;
};

} // namespace engine
