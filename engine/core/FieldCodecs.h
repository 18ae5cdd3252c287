#pragma once

// How registered fields are read from JSON and copied by clones: FieldCodec<M> for every type a field may
// have (ENGINE_REGISTER_TYPE's type.Field needs one). The JSON shapes are documented in docs/data-format.md.
//
// A codec's Read returns false on a value of the wrong shape, with ctx.error saying what was expected;
// readers of nested values (lists, maps, objects) extend ctx.path as they descend and leave it at the failing
// value. Read writes its target only when the whole value is good, except nested registered structs, which
// are read in place key by key (so that an override changes only the keys it names).

#include "engine/core/CloneContext.h"
#include "engine/core/DataEvent.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

#include <nlohmann/json.hpp>

#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine
{

// Where a field reader is and what it may refer to.
struct FieldReadContext
{
    // Asset path of the file being read ("templates/run/Coin.json").
    std::string file;
    // JSON path of the value being read ("/root/children/0/components/1/fields/Speed").
    std::string path;
    // What was wrong, set by a reader that returns false.
    std::string error;
    // Maps a local id of the file to what it names: an object id names the object, or for a component type
    // `wanted` the first component of that type on it; a component's id names the component. A null id when
    // nothing matches. Empty where the file has no objects (records): references are an error there.
    std::function<ObjectId(std::string_view localId, const TypeInfo* wanted)> resolveLocal;

    // Sets `error` and returns false, for `return ctx.Fail(...)`.
    bool Fail(std::string message);
    // Fails with "expected <what>, got <the value>".
    bool Expected(std::string_view what, const nlohmann::json& got);
};

// Reports one error of a reader that goes on after errors (ctx.path and ctx.error describe it).
using FieldErrorSink = std::function<void(const FieldReadContext& ctx)>;

namespace fields
{

// Keys that start with this are comments in every JSON object of a data file except maps.
inline constexpr std::string_view kCommentPrefix = "//";

// "string \"abc\"", "number 2.5", "an object", ... for messages (long values are cut).
std::string Describe(const nlohmann::json& value);

// A C++ type's readable name ("run::ChiselScript"), for the type names of fields.
std::string DemangledName(const char* mangledName);
template <typename T> std::string DisplayName()
{
    return DemangledName(typeid(T).name());
}

// Appends "/segment" (escaped as a JSON pointer) to ctx.path; returns the previous length.
std::size_t PushPath(FieldReadContext& ctx, std::string_view segment);

// Reads `value` into `out` as the element `segment` of the current value. On failure ctx.path is left at
// the element, so that the message points at it.
template <typename T>
bool ReadNested(const nlohmann::json& value, T& out, FieldReadContext& ctx, std::string_view segment);

// Keys of a JSON object that are neither in `allowed` nor comments, in key order.
std::vector<std::string> UnknownKeys(const nlohmann::json& object,
                                     std::initializer_list<std::string_view> allowed);
// Fails on the first unknown key ("unknown key \"x\" (expected one of a, b)"), with ctx.path at it.
bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
               FieldReadContext& ctx);

// A registered class by full name or unique simple name; nullptr with `error` set for an unknown or
// ambiguous name.
const TypeInfo* FindClass(std::string_view name, std::string& error);

// Reads each key of the JSON object `fields` into the registered field of that name of `object` (a pointer
// to the most derived class, `type`). Without a sink it stops at the first error; with one it reports each
// error to the sink and goes on (returning false at the end if there was any).
bool ReadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, FieldReadContext& ctx,
                const FieldErrorSink* sink = nullptr);

// A value of a registered plain class made at run time, owned by whoever takes it.
struct CreatedValue
{
    const TypeInfo* type = nullptr;
    void* object = nullptr; // the most derived class
    void* base = nullptr;   // the same object as the wanted base class
};
// A new instance of the registered class `className`, which must be a concrete plain class that can be made
// without arguments; false with `error` set otherwise. `out.base` is left null.
bool CreatePlainValue(std::string_view className, CreatedValue& out, std::string& error);
// Reads {"type": "ClassName", "fields": {...}}: a new instance of a concrete plain class derived from `base`.
bool ReadPolymorphic(const nlohmann::json& value, const TypeInfo& base, CreatedValue& out,
                     FieldReadContext& ctx);
// A new instance of `type` with the registered fields of `source` (most derived) copied.
CreatedValue CloneValue(const TypeInfo& type, const void* source, const TypeInfo& base, CloneContext& ctx);

// What a {"ref": "localId"} names (null is not handled here); nullptr with ctx.error set when it names
// nothing, or nothing that has a `wanted` component.
Object* ReadReference(const nlohmann::json& value, const TypeInfo* wanted, FieldReadContext& ctx);

// Logs "<operation> "<file>" at <path>: <message>".
void LogError(std::string_view operation, std::string_view file, std::string_view path,
              std::string_view message);

// Whole-number reads shared by the integer codecs: the value as a 64-bit integer, when it is one.
bool ReadWholeNumber(const nlohmann::json& value, std::int64_t& asSigned, std::uint64_t& asUnsigned,
                     bool& isNegative, FieldReadContext& ctx);
bool ReadFloatArray(const nlohmann::json& value, std::size_t minCount, std::size_t maxCount,
                    std::string_view expected, std::array<float, 4>& out, std::size_t& count,
                    FieldReadContext& ctx);
bool ReadEnumValue(const EnumInfo& info, const nlohmann::json& value, std::int64_t& out,
                   FieldReadContext& ctx);

template <typename T> const TypeInfo* StaticTypeOrNull()
{
    if constexpr (requires { T::StaticType(); })
        return &T::StaticType();
    else
        return nullptr;
}

// The T that a reference names: the object itself, or for a component type the first T on a named object.
template <typename T> T* CastReference(Object* named)
{
    if (T* direct = dynamic_cast<T*>(named))
        return direct;
    if (auto* object = dynamic_cast<GameObject*>(named))
        for (const auto& component : object->Components())
            if (T* found = dynamic_cast<T*>(component.get()))
                return found;
    return nullptr;
}

// Codecs of values copied by assignment.
template <typename T> struct CopiedByValue
{
    static void Copy(T& target, const T& source, CloneContext&) { target = source; }
};

template <typename V> struct VectorCodec : CopiedByValue<V>
{
    static bool Read(const nlohmann::json& value, V& out, FieldReadContext& ctx)
    {
        std::array<float, 4> components{};
        std::size_t count = 0;
        const std::size_t n = V::kDimensions;
        const char* expected = n == 2 ? "[x, y]" : n == 3 ? "[x, y, z]" : "[x, y, z, w]";
        if (!ReadFloatArray(value, n, n, expected, components, count, ctx))
            return false;
        V result;
        for (int i = 0; i < V::kDimensions; ++i)
            result[i] = components[static_cast<std::size_t>(i)];
        out = result;
        return true;
    }
};

} // namespace fields

// A class registered with the type registry (ENGINE_ROOT_TYPE or ENGINE_TYPE).
template <typename T>
concept RegisteredClass = requires
{
    {
        T::StaticType()
        } -> std::same_as<const TypeInfo&>;
};
// A registered class that is not a scene object or component: records, settings, nested values.
template <typename T>
concept RegisteredPlainClass = RegisteredClass<T> && !std::is_base_of_v<Object, T>;

template <> struct FieldCodec<bool> : fields::CopiedByValue<bool>
{
    static std::string TypeName() { return "bool"; }
    static bool Read(const nlohmann::json& value, bool& out, FieldReadContext& ctx)
    {
        if (!value.is_boolean())
            return ctx.Expected("true or false", value);
        out = value.get<bool>();
        return true;
    }
};

// Every integer type: whole numbers only (2.0 is accepted, 2.5 is not), within the type's range.
template <typename I>
requires(std::integral<I> && !std::same_as<I, bool>) struct FieldCodec<I> : fields::CopiedByValue<I>
{
    static std::string TypeName()
    {
        std::string name = std::is_signed_v<I> ? "int" : "uint";
        return sizeof(I) == sizeof(int) ? name : name + std::to_string(sizeof(I) * 8);
    }
    static bool Read(const nlohmann::json& value, I& out, FieldReadContext& ctx)
    {
        std::int64_t asSigned = 0;
        std::uint64_t asUnsigned = 0;
        bool negative = false;
        if (!fields::ReadWholeNumber(value, asSigned, asUnsigned, negative, ctx))
            return false;
        const bool fits = negative ? std::in_range<I>(asSigned) : std::in_range<I>(asUnsigned);
        if (!fits)
            return ctx.Fail("expected an integer in " + std::to_string(std::numeric_limits<I>::min()) + ".." +
                            std::to_string(std::numeric_limits<I>::max()) + ", got " +
                            fields::Describe(value));
        out = negative ? static_cast<I>(asSigned) : static_cast<I>(asUnsigned);
        return true;
    }
};

// float and double: any number.
template <std::floating_point F> struct FieldCodec<F> : fields::CopiedByValue<F>
{
    static std::string TypeName() { return sizeof(F) == sizeof(float) ? "float" : "double"; }
    static bool Read(const nlohmann::json& value, F& out, FieldReadContext& ctx)
    {
        if (!value.is_number())
            return ctx.Expected("a number", value);
        const double number = value.get<double>();
        if (number > static_cast<double>(std::numeric_limits<F>::max()) ||
            number < static_cast<double>(std::numeric_limits<F>::lowest()))
            return ctx.Fail("expected a number within the range of a " + TypeName() + ", got " +
                            fields::Describe(value));
        out = static_cast<F>(number);
        return true;
    }
};

template <> struct FieldCodec<std::string> : fields::CopiedByValue<std::string>
{
    static std::string TypeName() { return "string"; }
    static bool Read(const nlohmann::json& value, std::string& out, FieldReadContext& ctx)
    {
        if (!value.is_string())
            return ctx.Expected("a string", value);
        out = value.get<std::string>();
        return true;
    }
};

// Enums registered with ENGINE_REGISTER_ENUM: a constant's name ("IDLE") or its number (1).
template <RegisteredEnum E> struct FieldCodec<E> : fields::CopiedByValue<E>
{
    static std::string TypeName() { return EnumInfoOf<E>().Name(); }
    static bool Read(const nlohmann::json& value, E& out, FieldReadContext& ctx)
    {
        std::int64_t number = 0;
        if (!fields::ReadEnumValue(EnumInfoOf<E>(), value, number, ctx))
            return false;
        out = static_cast<E>(number);
        return true;
    }
};

template <> struct FieldCodec<Vector2> : fields::VectorCodec<Vector2>
{
    static std::string TypeName() { return "Vector2"; }
};
template <> struct FieldCodec<Vector3> : fields::VectorCodec<Vector3>
{
    static std::string TypeName() { return "Vector3"; }
};
template <> struct FieldCodec<Vector4> : fields::VectorCodec<Vector4>
{
    static std::string TypeName() { return "Vector4"; }
};

// [x, y, z] Euler angles in degrees, or [x, y, z, w] (normalised; a zero quaternion is refused).
template <> struct FieldCodec<Quaternion> : fields::CopiedByValue<Quaternion>
{
    static std::string TypeName() { return "Quaternion"; }
    static bool Read(const nlohmann::json& value, Quaternion& out, FieldReadContext& ctx);
};

// [r, g, b, a] or [r, g, b] (alpha 1) as floats, or an HTML colour string ("#RRGGBB", "#RGBA", "red").
template <> struct FieldCodec<Color> : fields::CopiedByValue<Color>
{
    static std::string TypeName() { return "Color"; }
    static bool Read(const nlohmann::json& value, Color& out, FieldReadContext& ctx);
};

// A list of keys, each [time, value] (flat tangents) or [time, value, inTangent, outTangent].
template <> struct FieldCodec<AnimationCurve> : fields::CopiedByValue<AnimationCurve>
{
    static std::string TypeName() { return "AnimationCurve"; }
    static bool Read(const nlohmann::json& value, AnimationCurve& out, FieldReadContext& ctx);
};

// A JSON list; reading replaces the whole list.
template <typename T> struct FieldCodec<std::vector<T>>
{
    static std::string TypeName() { return "list<" + FieldCodec<T>::TypeName() + ">"; }
    static bool Read(const nlohmann::json& value, std::vector<T>& out, FieldReadContext& ctx)
    {
        if (!value.is_array())
            return ctx.Expected("a list", value);
        std::vector<T> result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i)
        {
            T element{};
            if (!fields::ReadNested(value[i], element, ctx, std::to_string(i)))
                return false;
            result.push_back(std::move(element));
        }
        out = std::move(result);
        return true;
    }
    static void Copy(std::vector<T>& target, const std::vector<T>& source, CloneContext& ctx)
    {
        std::vector<T> result;
        result.reserve(source.size());
        for (const T& element : source)
        {
            T copy{};
            FieldCodec<T>::Copy(copy, element, ctx);
            result.push_back(std::move(copy));
        }
        target = std::move(result);
    }
};

// A JSON object with string keys; reading replaces the whole map.
template <typename T> struct FieldCodec<std::map<std::string, T>>
{
    static std::string TypeName() { return "map<string, " + FieldCodec<T>::TypeName() + ">"; }
    static bool Read(const nlohmann::json& value, std::map<std::string, T>& out, FieldReadContext& ctx)
    {
        if (!value.is_object())
            return ctx.Expected("an object", value);
        std::map<std::string, T> result;
        for (const auto& [key, element] : value.items())
        {
            T read{};
            if (!fields::ReadNested(element, read, ctx, key))
                return false;
            result.emplace(key, std::move(read));
        }
        out = std::move(result);
        return true;
    }
    static void Copy(std::map<std::string, T>& target, const std::map<std::string, T>& source,
                     CloneContext& ctx)
    {
        std::map<std::string, T> result;
        for (const auto& [key, element] : source)
            FieldCodec<T>::Copy(result[key], element, ctx);
        target = std::move(result);
    }
};

// A registered plain class held by value: an object of its fields, read key by key into the current value
// and copied field by field.
template <RegisteredPlainClass T> struct FieldCodec<T>
{
    static std::string TypeName() { return fields::DisplayName<T>(); }
    static bool Read(const nlohmann::json& value, T& out, FieldReadContext& ctx)
    {
        return fields::ReadFields(T::StaticType(), static_cast<void*>(&out), value, ctx);
    }
    static void Copy(T& target, const T& source, CloneContext& ctx)
    {
        T::StaticType().CopyFields(static_cast<void*>(&target), static_cast<const void*>(&source), ctx);
    }
};

// A registered plain class chosen in data, held through a base: {"type": "ClassName", "fields": {...}}, or
// null for none. Clones get their own copy.
template <RegisteredPlainClass Base> struct FieldCodec<std::shared_ptr<Base>>
{
    static std::string TypeName() { return "object<" + fields::DisplayName<Base>() + ">"; }
    static bool Read(const nlohmann::json& value, std::shared_ptr<Base>& out, FieldReadContext& ctx)
    {
        if (value.is_null())
        {
            out.reset();
            return true;
        }
        fields::CreatedValue created;
        if (!fields::ReadPolymorphic(value, Base::StaticType(), created, ctx))
            return false;
        out = Own(created);
        return true;
    }
    static void Copy(std::shared_ptr<Base>& target, const std::shared_ptr<Base>& source, CloneContext& ctx)
    {
        if (!source)
        {
            target.reset();
            return;
        }
        target = Own(fields::CloneValue(source->GetType(), dynamic_cast<const void*>(source.get()),
                                        Base::StaticType(), ctx));
    }

private:
    // Deleted as its own class: registered bases need not have a virtual destructor.
    static std::shared_ptr<Base> Own(const fields::CreatedValue& created)
    {
        return std::shared_ptr<Base>(static_cast<Base*>(created.base),
                                     [type = created.type, object = created.object](Base*)
                                     { type->DestroyRaw(object); });
    }
};

template <RegisteredPlainClass Base> struct FieldCodec<std::unique_ptr<Base>>
{
    static_assert(std::has_virtual_destructor_v<Base>,
                  "a unique_ptr field needs a base with a virtual destructor (or use shared_ptr)");
    static std::string TypeName() { return "object<" + fields::DisplayName<Base>() + ">"; }
    static bool Read(const nlohmann::json& value, std::unique_ptr<Base>& out, FieldReadContext& ctx)
    {
        if (value.is_null())
        {
            out.reset();
            return true;
        }
        fields::CreatedValue created;
        if (!fields::ReadPolymorphic(value, Base::StaticType(), created, ctx))
            return false;
        out.reset(static_cast<Base*>(created.base));
        return true;
    }
    static void Copy(std::unique_ptr<Base>& target, const std::unique_ptr<Base>& source, CloneContext& ctx)
    {
        if (!source)
        {
            target.reset();
            return;
        }
        const fields::CreatedValue copy = fields::CloneValue(
            source->GetType(), dynamic_cast<const void*>(source.get()), Base::StaticType(), ctx);
        target.reset(static_cast<Base*>(copy.base));
    }
};

// A reference to an object or component of the same file: {"ref": "localId"}, or null for none. A clone's
// handles into the cloned tree point to the copies; handles to anything else are kept.
template <typename T> struct FieldCodec<Handle<T>>
{
    static std::string TypeName() { return "ref<" + fields::DisplayName<T>() + ">"; }
    static bool Read(const nlohmann::json& value, Handle<T>& out, FieldReadContext& ctx)
    {
        if (value.is_null())
        {
            out = {};
            return true;
        }
        Object* named = fields::ReadReference(value, fields::StaticTypeOrNull<T>(), ctx);
        if (!named)
            return false;
        T* target = fields::CastReference<T>(named);
        if (!target)
            return ctx.Fail("the reference " + value.dump() + " names a " + named->GetType().FullName() +
                            ", expected a " + fields::DisplayName<T>());
        out = Handle<T>(target);
        return true;
    }
    static void Copy(Handle<T>& target, const Handle<T>& source, CloneContext& ctx)
    {
        target = Handle<T>::FromId(ctx.Remap(source.Id()));
    }
};

// {"template": "templates/x.json"}, or null for none; the file must exist.
template <> struct FieldCodec<TemplateRef> : fields::CopiedByValue<TemplateRef>
{
    static std::string TypeName() { return "template"; }
    static bool Read(const nlohmann::json& value, TemplateRef& out, FieldReadContext& ctx);
};

// A method's constant argument: null (none), true/false, a whole number (int), a number with a point or an
// exponent (float), or a string.
template <> struct FieldCodec<MethodArgument> : fields::CopiedByValue<MethodArgument>
{
    static std::string TypeName() { return "argument"; }
    static bool Read(const nlohmann::json& value, MethodArgument& out, FieldReadContext& ctx);
};

// A list of calls [{"target": {"ref": "id"}, "method": "Name", "argument": 3}], or null for none. Each
// target must resolve and have the method (on a game object, one of its components must have it); the
// argument is optional (see MethodArgument above) and only for a method that takes one.
template <> struct FieldCodec<DataEvent>
{
    static std::string TypeName() { return "event"; }
    static bool Read(const nlohmann::json& value, DataEvent& out, FieldReadContext& ctx);
    // Copies the data calls, targets remapped; the target's code listeners are left as they are.
    static void Copy(DataEvent& target, const DataEvent& source, CloneContext& ctx);
};

template <typename T>
bool fields::ReadNested(const nlohmann::json& value, T& out, FieldReadContext& ctx, std::string_view segment)
{
    const std::size_t length = PushPath(ctx, segment);
    if (!FieldCodec<T>::Read(value, out, ctx))
        return false;
    ctx.path.resize(length);
    return true;
}

} // namespace engine
