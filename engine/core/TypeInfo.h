#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine
{

class TypeInfo;
class Object;
struct ObjectId;
struct FieldReadContext;
class CloneContext;

// The constant argument of a method called by name (a delayed call, or an event bound in data).
using MethodArgument = std::variant<std::monostate, bool, int, float, std::string>;

// The constant argument as the method's parameter type: a number converts between int and float (an integral
// float only to an int); anything else gives the type's default.
template <typename Plain> Plain ConvertMethodArgument(const MethodArgument& argument)
{
    if (const Plain* exact = std::get_if<Plain>(&argument))
        return *exact;
    if constexpr (std::is_same_v<Plain, float>)
    {
        if (const int* number = std::get_if<int>(&argument))
            return static_cast<float>(*number);
    }
    else if constexpr (std::is_same_v<Plain, int>)
    {
        if (const float* number = std::get_if<float>(&argument))
            if (*number == static_cast<float>(static_cast<int>(*number)))
                return static_cast<int>(*number);
    }
    return Plain{};
}

// An annotation on a registered field for editor tools (a label, a header, a read-only mark). The runtime
// keeps it and never reads it.
class FieldAttribute
{
public:
    virtual ~FieldAttribute() = default;
};
using FieldAttributes = std::vector<std::shared_ptr<const FieldAttribute>>;

// One field that data may set and that a clone copies. The pointers given to these functions point to the
// declaring class (TypeInfo::UpcastTo gives them).
struct FieldInfo
{
    std::string name;
    std::string typeName;
    // Reads `value` into the field; on failure returns false and sets `ctx.error`.
    std::function<bool(void* object, const nlohmann::json& value, FieldReadContext& ctx)> read;
    // Copies the field from `source` to `target`, remapping handles that point inside the cloned tree.
    std::function<void(void* target, const void* source, CloneContext& ctx)> copy;
    // Annotations for editor tools, in the order given; usually none.
    FieldAttributes attributes;
    // The first annotation of class A (derived classes included); nullptr when none.
    template <typename A> const A* FindAttribute() const
    {
        for (const auto& attribute : attributes)
            if (const auto* found = dynamic_cast<const A*>(attribute.get()))
                return found;
        return nullptr;
    }
};

// A method that can be called by name: delayed and repeated calls, and events bound in data.
struct MethodInfo
{
    std::string name;
    bool takesArgument = false;
    std::function<void(void* object, const MethodArgument& argument)> call;
};

// Which per-frame callbacks a component class overrides, so that only enrolled components are called.
enum ComponentCallback : uint32_t
{
    kCallbackUpdate = 1u << 0,
    kCallbackFixedUpdate = 1u << 1,
    kCallbackLateUpdate = 1u << 2,
    kCallbackApplicationEvents = 1u << 3,
};

// Everything the program knows about one registered class: names, base class and interfaces, abstractness,
// a parameterless factory, the fields data may set and the methods callable by name.
class TypeInfo
{
public:
    const std::string& FullName() const { return m_FullName; }
    const std::string& Name() const { return m_Name; }
    const TypeInfo* Base() const { return m_Base; }
    const std::vector<const TypeInfo*>& Interfaces() const { return m_Interfaces; }
    bool IsAbstract() const { return m_IsAbstract; }
    bool IsInterface() const { return m_IsInterface; }
    bool IsComponent() const { return m_IsComponent; }
    uint32_t Callbacks() const { return m_Callbacks; }

    // True for this type, any class derived from it, and any class implementing it as an interface.
    bool IsAssignableTo(const TypeInfo& other) const;
    // True when `other` is a strict base or an implemented interface of this type.
    bool IsSubclassOf(const TypeInfo& other) const { return this != &other && IsAssignableTo(other); }

    // Creates a new instance through the parameterless constructor (nullptr for abstract types). The pointer
    // is to the most derived class; UpcastTo converts it to a base in the class chain. Owned by the caller.
    void* CreateRaw() const { return m_Create ? m_Create() : nullptr; }
    void DestroyRaw(void* object) const { m_Destroy(object); }
    // Converts a pointer to this type into a pointer to `target`, a class in its base chain (nullptr if not).
    void* UpcastTo(const TypeInfo& target, void* object) const;
    template <typename T> std::unique_ptr<T> Create() const
    {
        void* raw = CreateRaw();
        if (!raw)
            return nullptr;
        void* base = UpcastTo(T::StaticType(), raw);
        if (!base)
        {
            DestroyRaw(raw);
            return nullptr;
        }
        return std::unique_ptr<T>(static_cast<T*>(base));
    }

    // Fields of this class only, in registration order; AllFields adds the bases' fields first.
    const std::vector<FieldInfo>& OwnFields() const { return m_Fields; }
    // Finds a field in this class or a base; `owner` receives the declaring class.
    const FieldInfo* FindField(std::string_view name, const TypeInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(std::string_view name, const TypeInfo** owner = nullptr) const;

    // Copies every registered field, bases first, from source to target (both of this exact type).
    void CopyFields(void* target, const void* source, CloneContext& ctx) const;

private:
    template <typename T> friend class TypeBuilder;
    friend class TypeRegistry;

    std::string m_FullName;
    std::string m_Name;
    const TypeInfo* m_Base = nullptr;
    std::function<void*(void*)> m_ToBase;
    std::vector<const TypeInfo*> m_Interfaces;
    bool m_IsAbstract = false;
    bool m_IsInterface = false;
    bool m_IsComponent = false;
    uint32_t m_Callbacks = 0;
    void* (*m_Create)() = nullptr;
    void (*m_Destroy)(void*) = nullptr;
    std::vector<FieldInfo> m_Fields;
    std::vector<MethodInfo> m_Methods;
};

// Every registered class, by full name ("run.GameStateManager") and by simple name ("GameStateManager").
// Two classes may share a simple name in different namespaces: a simple-name lookup is then ambiguous.
class TypeRegistry
{
public:
    static void Add(TypeInfo& type);
    static const TypeInfo* FindByFullName(std::string_view fullName);
    // By full name, or else by simple name when exactly one class has it; logs nothing.
    static const TypeInfo* Find(std::string_view name);
    static bool IsAmbiguous(std::string_view simpleName);
    // Every registered class, in order of full name.
    static std::vector<const TypeInfo*> AllTypes();
    // Every registered non-abstract class assignable to `base` (itself included when concrete).
    static std::vector<const TypeInfo*> ConcreteTypesAssignableTo(const TypeInfo& base);
};

// Hook filled by the component header for component classes (their callback mask).
template <typename T, typename = void> struct TypeTraitsFiller
{
    static constexpr bool kIsComponent = false;
    static uint32_t Callbacks() { return 0; }
};

template <typename T> struct FieldCodec; // defined in engine/core/FieldCodecs.h

// Builds a class's TypeInfo at its first use. Used through ENGINE_REGISTER_TYPE.
template <typename T> class TypeBuilder
{
public:
    using Describe = void (*)(TypeBuilder<T>&);

    static TypeInfo& Build(std::string fullName, Describe describe)
    {
        static TypeInfo info;
        info.m_FullName = std::move(fullName);
        auto dot = info.m_FullName.find_last_of('.');
        info.m_Name = dot == std::string::npos ? info.m_FullName : info.m_FullName.substr(dot + 1);
        info.m_IsAbstract = std::is_abstract_v<T>;
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        {
            info.m_Create = []() -> void* { return new T(); };
        }
        info.m_Destroy = [](void* object) { delete static_cast<T*>(object); };
        if constexpr (requires { typename T::Super; })
        {
            using Super = typename T::Super;
            info.m_Base = &Super::StaticType();
            info.m_ToBase = [](void* object) -> void*
            { return static_cast<Super*>(static_cast<T*>(object)); };
        }
        info.m_IsComponent = TypeTraitsFiller<T>::kIsComponent;
        info.m_Callbacks = TypeTraitsFiller<T>::Callbacks();
        TypeBuilder builder(info);
        if (describe)
            describe(builder);
        TypeRegistry::Add(info);
        return info;
    }

    // A field that data may set and that clones copy, with optional annotations for editor tools.
    template <typename M> TypeBuilder& Field(std::string name, M T::*member, FieldAttributes attributes = {})
    {
        FieldInfo field;
        field.name = std::move(name);
        field.typeName = FieldCodec<M>::TypeName();
        field.attributes = std::move(attributes);
        field.read = [member](void* object, const nlohmann::json& value, FieldReadContext& ctx)
        { return FieldCodec<M>::Read(value, static_cast<T*>(object)->*member, ctx); };
        field.copy = [member](void* target, const void* source, CloneContext& ctx) {
            FieldCodec<M>::Copy(static_cast<T*>(target)->*member, static_cast<const T*>(source)->*member,
                                ctx);
        };
        m_Info.m_Fields.push_back(std::move(field));
        return *this;
    }

    // A method callable by name, without argument or with one constant argument.
    TypeBuilder& Method(std::string name, void (T::*method)())
    {
        m_Info.m_Methods.push_back({std::move(name), false, [method](void* object, const MethodArgument&) {
                                        (static_cast<T*>(object)->*method)();
                                    }});
        return *this;
    }
    template <typename A> TypeBuilder& Method(std::string name, void (T::*method)(A))
    {
        using Plain = std::remove_cvref_t<A>;
        m_Info.m_Methods.push_back(
            {std::move(name), true, [method](void* object, const MethodArgument& argument) {
                 (static_cast<T*>(object)->*method)(ConvertMethodArgument<Plain>(argument));
             }});
        return *this;
    }

    template <typename I> TypeBuilder& Implements()
    {
        m_Info.m_Interfaces.push_back(&I::StaticType());
        return *this;
    }
    TypeBuilder& Interface()
    {
        m_Info.m_IsInterface = true;
        m_Info.m_IsAbstract = true;
        return *this;
    }

private:
    explicit TypeBuilder(TypeInfo& info) : m_Info(info) {}
    TypeInfo& m_Info;
};

} // namespace engine

// In the body of a class that heads its own family (it has no registered base).
#define ENGINE_ROOT_TYPE(Type)                                                                               \
public:                                                                                                      \
    static const ::engine::TypeInfo& StaticType();                                                           \
    virtual const ::engine::TypeInfo& GetType() const                                                        \
    {                                                                                                        \
        return StaticType();                                                                                 \
    }                                                                                                        \
    template <typename, typename> friend struct ::engine::TypeTraitsFiller;                                  \
    friend class ::engine::TypeBuilder<Type>;                                                                \
                                                                                                             \
private:

// In the body of a registered class derived from the registered class `BaseType`. Declares `Super`.
#define ENGINE_TYPE(Type, BaseType)                                                                          \
public:                                                                                                      \
    using Super = BaseType;                                                                                  \
    static const ::engine::TypeInfo& StaticType();                                                           \
    const ::engine::TypeInfo& GetType() const override                                                       \
    {                                                                                                        \
        return StaticType();                                                                                 \
    }                                                                                                        \
    template <typename, typename> friend struct ::engine::TypeTraitsFiller;                                  \
    friend class ::engine::TypeBuilder<Type>;                                                                \
                                                                                                             \
private:

// In the body of an interface (a pure abstract class without a registered base).
#define ENGINE_INTERFACE(Type)                                                                               \
public:                                                                                                      \
    static const ::engine::TypeInfo& StaticType();                                                           \
                                                                                                             \
private:

// In the .cpp, inside the class's namespace, followed by the body that describes fields and methods through
// `type`. `fullName` is the dotted namespace path and the class name ("run.GameStateManager").
#define ENGINE_REGISTER_TYPE(Type, fullName)                                                                 \
    static void EngineDescribe_##Type(::engine::TypeBuilder<Type>& type);                                    \
    const ::engine::TypeInfo& Type::StaticType()                                                             \
    {                                                                                                        \
        static const ::engine::TypeInfo& info =                                                              \
            ::engine::TypeBuilder<Type>::Build(fullName, &EngineDescribe_##Type);                            \
        return info;                                                                                         \
    }                                                                                                        \
    [[maybe_unused]] static const bool s_EngineRegistered_##Type = (Type::StaticType(), true);               \
    static void EngineDescribe_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& type)
