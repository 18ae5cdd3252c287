/*
 * Turns JSON values into typed field values and builds the messages that explain a refused value.
 * ReadFields looks up each key of a JSON object among a type's registered fields and calls that
 * field's reader, which may come back here for nested, polymorphic or reference values. The
 * readers share one FieldReadContext: a path segment is pushed on the way down, cut off after
 * success and left in place on failure, so that the message points at the bad value. ReadFields
 * with a sink is the exception, since it reports each error and then restores the path itself.
 */
#include "engine/core/FieldCodecs.h"

#include "engine/base/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>

namespace engine
{

// A second call replaces the earlier message, so a caller passing a failure up should just return
// false, or the more precise inner message is lost.
bool FieldReadContext::Fail(std::string message)
{
    error = std::move(message);
    return false;
}

bool FieldReadContext::Expected(std::string_view what, const nlohmann::json& got)
{
    return Fail("expected " + std::string(what) + ", got " + fields::Describe(got));
}

namespace fields
{
namespace
{
constexpr std::size_t kDescribeLength = 40;

// The limit counts bytes of the dumped JSON, quotes included. A string of 50 plain letters dumps
// to 52 characters, so the message shows the opening quote, 39 letters and "...".
std::string Cut(std::string text)
{
    if (text.size() > kDescribeLength)
        text = text.substr(0, kDescribeLength) + "...";
    return text;
}

std::string JoinNames(std::initializer_list<std::string_view> names)
{
    std::string joined;
    for (std::string_view name : names)
    {
        if (!joined.empty())
            joined += ", ";
        joined += name;
    }
    return joined;
}

// Recurses into the base first, so inherited names come before the type's own. Testing the joined
// text, not the loop position, keeps the commas right when a base has no fields.
std::string FieldNames(const TypeInfo& type)
{
    std::string names = type.Base() ? FieldNames(*type.Base()) : std::string();
    for (const FieldInfo& field : type.OwnFields())
    {
        if (!names.empty())
            names += ", ";
        names += field.name;
    }
    return names;
}

bool IsComment(std::string_view key)
{
    return key.starts_with(kCommentPrefix);
}

} // namespace

std::string Describe(const nlohmann::json& value)
{
    switch (value.type())
    {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? "true" : "false";
    case nlohmann::json::value_t::string:
        return "string " + Cut(value.dump());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return "number " + value.dump();
    case nlohmann::json::value_t::array:
        return "a list " + Cut(value.dump());
    case nlohmann::json::value_t::object:
        return "an object " + Cut(value.dump());
    // Reached by the binary and discarded kinds of the JSON library.
    default:
        return Cut(value.dump());
    }
}

std::string DemangledName(const char* mangledName)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangledName;
    // __cxa_demangle allocates its result with malloc, so it is released with free, after the text
    // has been copied. On failure the pointer is null, which free accepts, and the mangled name is
    // returned.
    std::free(demangled);
    return name;
}

// The returned length is taken before the slash is added, so resizing ctx.path to it removes the
// whole segment. The key "a/b" is appended as "/a~1b", which keeps it apart from a key "b" nested
// inside "a".
std::size_t PushPath(FieldReadContext& ctx, std::string_view segment)
{
    const std::size_t length = ctx.path.size();
    ctx.path += '/';
    for (char c : segment)
    {
        if (c == '~')
            ctx.path += "~0";
        else if (c == '/')
            ctx.path += "~1";
        else
            ctx.path += c;
    }
    return length;
}

std::vector<std::string> UnknownKeys(const nlohmann::json& object,
                                     std::initializer_list<std::string_view> allowed)
{
    std::vector<std::string> unknown;
    for (const auto& [key, value] : object.items())
    {
        // Skipped before the lookup, so a key such as "//note" is accepted without being listed in
        // `allowed`.
        if (IsComment(key))
            continue;
        bool known = false;
        for (std::string_view name : allowed)
            known = known || key == name;
        if (!known)
            unknown.push_back(key);
    }
    return unknown;
}

bool CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> allowed,
               FieldReadContext& ctx)
{
    const std::vector<std::string> unknown = UnknownKeys(object, allowed);
    if (unknown.empty())
        return true;
    // The previous length is dropped on purpose: this is a failure, so the path stays at the key.
    // Further unknown keys are not mentioned.
    PushPath(ctx, unknown.front());
    return ctx.Fail("unknown key \"" + unknown.front() + "\" (expected one of " + JoinNames(allowed) + ")");
}

const TypeInfo* FindClass(std::string_view name, std::string& error)
{
    if (const TypeInfo* type = TypeRegistry::Find(name))
        return type;
    // The lookup gives null both for an unknown name and for a simple name shared by several
    // classes; this second question picks the message that helps the author of the data.
    if (TypeRegistry::IsAmbiguous(name))
        error = "the class name \"" + std::string(name) + "\" is ambiguous: give its full name (\"ns.Name\")";
    else
        error = "unknown class \"" + std::string(name) + "\"";
    return nullptr;
}

// Fields are written in place as they are read, so after a failure those read earlier keep their
// new values. A caller that needs all or nothing must read into a fresh object, as ReadPolymorphic
// does.
bool ReadFields(const TypeInfo& type, void* object, const nlohmann::json& fields, FieldReadContext& ctx,
                const FieldErrorSink* sink)
{
    if (!fields.is_object())
        return ctx.Expected("an object of fields", fields);
    bool ok = true;
    for (const auto& [key, value] : fields.items())
    {
        if (IsComment(key))
            continue;
        const std::size_t length = PushPath(ctx, key);
        const TypeInfo* owner = nullptr;
        // The field may be declared in a base class, whose part of the object can lie at another
        // address. FindField reports the declaring class so that the pointer can be converted to
        // it before the field's reader runs.
        const FieldInfo* field = type.FindField(key, &owner);
        bool read = false;
        if (!field)
            ctx.error =
                "unknown field \"" + key + "\" on " + type.FullName() + " (fields: " + FieldNames(type) + ")";
        else
            read = field->read(type.UpcastTo(*owner, object), value, ctx);
        if (!read)
        {
            // Covers a reader that returned false without setting a message.
            if (ctx.error.empty())
                ctx.error = "bad value " + Describe(value);
            if (!sink)
                return false;
            (*sink)(ctx);
            ok = false;
            // Without this, a later reader that fails silently would be reported with this old
            // message.
            ctx.error.clear();
        }
        // Also drops deeper segments that a failed nested reader left behind, so the next key
        // starts from the right path.
        ctx.path.resize(length);
    }
    return ok;
}

// `out` must come in empty: success is judged by out.object, which is set only in the branch that
// creates an instance. The caller then owns that instance and must release it.
bool CreatePlainValue(std::string_view className, CreatedValue& out, std::string& error)
{
    const TypeInfo* type = FindClass(className, error);
    if (!type)
        return false;
    if (type->IsAssignableTo(Object::StaticType()))
        error = type->FullName() + " is a scene object or component class, not a plain class";
    else if (type->IsAbstract())
        error = type->FullName() + " is abstract";
    else if (void* object = type->CreateRaw())
        out = {type, object, nullptr};
    else
        error = type->FullName() + " cannot be created without arguments";
    return out.object != nullptr;
}

// Creates the instance first and fills it afterwards. From creation on, each failure destroys it,
// and `out` is assigned only at the end, so a caller never receives a half-read object.
bool ReadPolymorphic(const nlohmann::json& value, const TypeInfo& base, CreatedValue& out,
                     FieldReadContext& ctx)
{
    if (!value.is_object())
        return ctx.Expected("null or {\"type\": \"ClassName\", \"fields\": {...}}", value);
    if (!CheckKeys(value, {"type", "fields"}, ctx))
        return false;
    // Missing, unknown, abstract and unrelated classes are thus reported at ".../type" rather than
    // at the enclosing object.
    const std::size_t length = PushPath(ctx, "type");
    auto typeKey = value.find("type");
    if (typeKey == value.end() || !typeKey->is_string())
        return ctx.Fail("expected the class name as a string");
    CreatedValue created;
    if (!CreatePlainValue(typeKey->get<std::string>(), created, ctx.error))
        return false;
    // Gives null when the class does not derive from `base`. Checked before the fields are read,
    // so a wrong class is reported ahead of errors in its fields.
    created.base = created.type->UpcastTo(base, created.object);
    if (!created.base)
    {
        created.type->DestroyRaw(created.object);
        return ctx.Fail(created.type->FullName() + " is not derived from " + base.FullName());
    }
    ctx.path.resize(length);
    auto fieldsKey = value.find("fields");
    if (fieldsKey != value.end())
    {
        PushPath(ctx, "fields");
        if (!ReadFields(*created.type, created.object, *fieldsKey, ctx))
        {
            created.type->DestroyRaw(created.object);
            return false;
        }
        ctx.path.resize(length);
    }
    out = created;
    return true;
}

// Creation without arguments is asserted, not reported, because the source is already a live value
// and there is no data file to blame. The caller owns the result.
CreatedValue CloneValue(const TypeInfo& type, const void* source, const TypeInfo& base, CloneContext& ctx)
{
    void* object = type.CreateRaw();
    ENGINE_ASSERT(object, type.FullName() + " is held by a field but cannot be created without arguments");
    type.CopyFields(object, source, ctx);
    return {&type, object, type.UpcastTo(base, object)};
}

Object* ReadReference(const nlohmann::json& value, const TypeInfo* wanted, FieldReadContext& ctx)
{
    auto ref = value.is_object() ? value.find("ref") : value.end();
    // The size test refuses extra keys, comment keys included, unlike objects checked with
    // CheckKeys.
    if (!value.is_object() || ref == value.end() || !ref->is_string() || value.size() != 1)
    {
        ctx.Expected("null or {\"ref\": \"localId\"}", value);
        return nullptr;
    }
    const std::string localId = ref->get<std::string>();
    if (!ctx.resolveLocal)
    {
        ctx.Fail("a reference (\"" + localId + "\") cannot be used here: this file has no objects");
        return nullptr;
    }
    if (Object* target = ObjectTable::Resolve(ctx.resolveLocal(localId, wanted)))
        return target;
    // Looked up again with no wanted type, just to choose the message: nothing has this id, it
    // names an object lacking the component, or it names something of another class. The result is
    // null in each case.
    Object* named = ObjectTable::Resolve(ctx.resolveLocal(localId, nullptr));
    if (!named)
        ctx.Fail("dangling reference \"" + localId + "\": no object or component in this file has that id");
    else if (auto* object = dynamic_cast<GameObject*>(named))
        ctx.Fail("the reference \"" + localId + "\" names the object \"" + object->GetName() +
                 "\", which has no " + (wanted ? wanted->FullName() : std::string("such component")));
    else
        ctx.Fail("the reference \"" + localId + "\" names a " + named->GetType().FullName() +
                 ", expected a " + (wanted ? wanted->FullName() : std::string("different class")));
    return nullptr;
}

void LogError(std::string_view operation, std::string_view file, std::string_view path,
              std::string_view message)
{
    Log::Error("{} \"{}\" at {}: {}", operation, file, path.empty() ? "/" : path, message);
}

// On success asUnsigned holds the value unless isNegative is set, in which case asSigned does.
// Callers must test isNegative first, since the unsigned branch leaves asSigned untouched.
bool ReadWholeNumber(const nlohmann::json& value, std::int64_t& asSigned, std::uint64_t& asUnsigned,
                     bool& isNegative, FieldReadContext& ctx)
{
    // Doubles hold every whole number exactly up to 2^53; larger ones may already have been rounded.
    constexpr double kExactLimit = 9007199254740992.0;
    // Tested before is_number_integer, which is also true for unsigned values; reading those as
    // signed would spoil numbers above the signed maximum.
    if (value.is_number_unsigned())
    {
        asUnsigned = value.get<std::uint64_t>();
        isNegative = false;
        return true;
    }
    if (value.is_number_integer())
    {
        asSigned = value.get<std::int64_t>();
        isNegative = asSigned < 0;
        asUnsigned = isNegative ? 0 : static_cast<std::uint64_t>(asSigned);
        return true;
    }
    if (value.is_number_float())
    {
        const double number = value.get<double>();
        // 2.0 passes and 2.5 does not. NaN fails the first test because it never equals itself,
        // and infinity fails the second. The limit also keeps the casts below within 64-bit range.
        if (std::trunc(number) != number || std::fabs(number) > kExactLimit)
            return ctx.Expected("a whole number", value);
        isNegative = number < 0;
        asSigned = static_cast<std::int64_t>(number);
        asUnsigned = isNegative ? 0 : static_cast<std::uint64_t>(number);
        return true;
    }
    return ctx.Expected("a whole number", value);
}

// `out` may be partly overwritten when a later element is not a number, so callers pass a local
// array and copy from it after success. `count` is set only on success.
bool ReadFloatArray(const nlohmann::json& value, std::size_t minCount, std::size_t maxCount,
                    std::string_view expected, std::array<float, 4>& out, std::size_t& count,
                    FieldReadContext& ctx)
{
    ENGINE_ASSERT(maxCount <= out.size(), "ReadFloatArray reads at most four numbers");
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount)
        return ctx.Expected(expected, value);
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        if (!value[i].is_number())
            return ctx.Expected(std::string(expected) + " of numbers", value);
        out[i] = value[i].get<float>();
    }
    count = value.size();
    return true;
}

bool ReadEnumValue(const EnumInfo& info, const nlohmann::json& value, std::int64_t& out,
                   FieldReadContext& ctx)
{
    if (value.is_string())
    {
        const std::string name = value.get<std::string>();
        const EnumEntry* entry = info.FindByName(name);
        if (!entry)
            return ctx.Fail("unknown " + info.Name() + " \"" + name + "\" (expected one of " +
                            info.ListNames() + ")");
        out = entry->value;
        return true;
    }
    // Unlike the integer fields, a number with a point such as 2.0 is refused here.
    if (!value.is_number_integer())
        return ctx.Expected("a " + info.Name() + " name or number", value);
    // Values above the signed maximum are clamped to it. A plain cast would wrap
    // 18446744073709551615 to -1, which could match a real constant.
    const std::int64_t number =
        value.is_number_unsigned()
            ? static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(),
                                                                std::numeric_limits<std::int64_t>::max()))
            : value.get<std::int64_t>();
    if (!info.FindByValue(number))
        return ctx.Fail(std::to_string(number) + " is not a value of " + info.Name() + " (" +
                        info.ListNames() + ")");
    out = number;
    return true;
}

} // namespace fields

bool FieldCodec<Quaternion>::Read(const nlohmann::json& value, Quaternion& out, FieldReadContext& ctx)
{
    std::array<float, 4> numbers{};
    std::size_t count = 0;
    if (!fields::ReadFloatArray(value, 3, 4, "[x, y, z] Euler degrees or [x, y, z, w]", numbers, count, ctx))
        return false;
    if (count == 3)
    {
        out = Quaternion::Euler(numbers[0], numbers[1], numbers[2]);
        return true;
    }
    const Quaternion raw(numbers[0], numbers[1], numbers[2], numbers[3]);
    // Compares the squared length, so anything shorter than about 0.000001 is refused before
    // normalising would divide by it. [0, 0, 0, 2] has a squared length of 4 and becomes [0, 0, 0,
    // 1].
    if (Quaternion::Dot(raw, raw) < 1e-12f)
        return ctx.Fail("a zero quaternion [0, 0, 0, 0] is not a rotation");
    out = raw.Normalized();
    return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& value, Color& out, FieldReadContext& ctx)
{
    if (value.is_string())
    {
        Color parsed;
        if (!TryParseHtmlString(value.get<std::string>(), parsed))
            return ctx.Expected("an HTML colour (\"#RRGGBB\", \"#RRGGBBAA\", a colour name)", value);
        out = parsed;
        return true;
    }
    std::array<float, 4> numbers{};
    std::size_t count = 0;
    if (!fields::ReadFloatArray(value, 3, 4, "[r, g, b, a], [r, g, b] or \"#RRGGBB\"", numbers, count, ctx))
        return false;
    // Components are stored as given, with no clamping to 0..1.
    out = Color(numbers[0], numbers[1], numbers[2], count == 4 ? numbers[3] : 1.0f);
    return true;
}

bool FieldCodec<AnimationCurve>::Read(const nlohmann::json& value, AnimationCurve& out, FieldReadContext& ctx)
{
    if (!value.is_array())
        return ctx.Expected("a list of keys [time, value] or [time, value, inTangent, outTangent]", value);
    std::vector<Keyframe> keys;
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        // Zeroed anew for each key, so a two-number key gets tangents of 0 rather than those of
        // the key before it.
        std::array<float, 4> numbers{};
        std::size_t count = 0;
        const std::size_t length = fields::PushPath(ctx, std::to_string(i));
        if (!fields::ReadFloatArray(value[i], 2, 4, "[time, value] or [time, value, inTangent, outTangent]",
                                    numbers, count, ctx))
            return false;
        // The shared reader takes a range of 2 to 4, so three numbers, an in tangent without an
        // out tangent, must be refused separately. The path still ends in the key's index.
        if (count == 3)
            return ctx.Expected("[time, value] or [time, value, inTangent, outTangent]", value[i]);
        ctx.path.resize(length);
        keys.push_back({numbers[0], numbers[1], numbers[2], numbers[3]});
    }
    out = AnimationCurve(std::move(keys));
    return true;
}

bool FieldCodec<TemplateRef>::Read(const nlohmann::json& value, TemplateRef& out, FieldReadContext& ctx)
{
    if (value.is_null())
    {
        out = TemplateRef();
        return true;
    }
    auto key = value.is_object() ? value.find("template") : value.end();
    if (!value.is_object() || key == value.end() || !key->is_string() || value.size() != 1)
        return ctx.Expected("null or {\"template\": \"templates/x.json\"}", value);
    const std::string path = key->get<std::string>();
    std::optional<std::string> resolved = Resources::ResolvePath(path);
    if (!resolved)
        return ctx.Fail("no template file \"" + path + "\"");
    // Keeps the resolved path, not the text written in the data.
    out = TemplateRef(*resolved);
    return true;
}

} // namespace engine
