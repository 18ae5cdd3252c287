/*
 * Turns clip JSON into a checked AnimationClip. Parse reads the root keys in turn, and ParseCurve
 * resolves each property text to a transform axis or a registered component field, so a bad name
 * fails at load and not during playback. One FieldReadContext is passed through the readers: the
 * one that fails leaves its path and message there, and Parse turns them into a single error. Load
 * puts a cache by asset path in front of Parse; a failed load is not stored, so the next call
 * tries again.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/anim/AnimJson.h"
#include "engine/core/FieldCodecs.h"

#include <algorithm>
#include <map>

namespace engine
{

namespace
{

constexpr std::string_view kOperation = "Loading animation clip";

// The std::less<> comparator lets the map be searched with a string_view without building a
// std::string.
std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> cache;
    return cache;
}

// "x"/"y"/"z" (and "r"/"g"/"b"/"a" for colours) as an index; -1 otherwise.
int AxisIndex(std::string_view suffix, std::string_view names)
{
    // Only a single letter can name an axis; "" and "xy" both give -1.
    if (suffix.size() != 1)
        return -1;
    const std::size_t at = names.find(suffix[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool ParseTransformProperty(ClipCurve& curve, FieldReadContext& ctx)
{
    static const std::pair<std::string_view, ClipProperty> kGroups[] = {
        {"localPosition", ClipProperty::LocalPosition},
        {"localEulerAngles", ClipProperty::LocalEulerAngles},
        {"localScale", ClipProperty::LocalScale},
    };
    const std::string_view property = curve.property;
    const std::size_t dot = property.find('.');
    // A bare "localPosition" equals the group name too, since substr takes the whole text when
    // there is no dot; the npos test rejects it.
    for (const auto& [group, kind] : kGroups)
        if (property.substr(0, dot) == group && dot != std::string_view::npos)
        {
            curve.kind = kind;
            // "localScale.y" gives axis 1. A bad suffix such as ".w" gives -1, matches no later
            // group and ends in the error below.
            curve.axis = AxisIndex(property.substr(dot + 1), "xyz");
            if (curve.axis >= 0)
                return true;
        }
    return ctx.Fail(
        "unknown transform property \"" + curve.property +
        "\" (expected localPosition, localEulerAngles or localScale with .x, .y or .z; a component "
        "field needs \"component\")");
}

// Checks the class before the field, because the field is looked up on that class. The registered
// type must therefore exist before the clip is loaded.
bool ParseFieldProperty(ClipCurve& curve, FieldReadContext& ctx)
{
    std::string error;
    const TypeInfo* type = fields::FindClass(curve.className, error);
    if (!type)
        return ctx.Fail(error);
    if (!type->IsComponent())
        return ctx.Fail("\"" + curve.className + "\" is not a component class");
    const std::string_view property = curve.property;
    const std::size_t dot = property.find('.');
    // "Tint.a" splits into the field "Tint" and channel 3; without a dot the whole text is the
    // field name.
    curve.field = std::string(property.substr(0, dot));
    const FieldInfo* field = type->FindField(curve.field);
    if (!field)
        return ctx.Fail("no registered field \"" + curve.field + "\" on " + type->FullName());
    if (dot == std::string_view::npos)
    {
        curve.kind = ClipProperty::Field;
        if (field->typeName == "float" || field->typeName == "double" || field->typeName == "bool")
            return true;
        return ctx.Fail(
            "the field \"" + curve.field + "\" is a " + field->typeName +
            "; curves drive float, double and bool fields, or a Color's channel (\".r\" .. \".a\")");
    }
    curve.kind = ClipProperty::ColorField;
    curve.axis = AxisIndex(property.substr(dot + 1), "rgba");
    if (field->typeName != "Color" || curve.axis < 0)
        return ctx.Fail("\"" + curve.property + "\": only a Color field takes a channel (.r, .g, .b or .a)");
    return true;
}

bool ParseCurve(const nlohmann::json& value, ClipCurve& curve, FieldReadContext& ctx)
{
    if (!anim::CheckObject(value, {"path", "component", "property", "keys"}, ctx))
        return false;
    if (!anim::ReadOptional(value, "path", curve.path, ctx) ||
        !anim::ReadOptional(value, "component", curve.className, ctx) ||
        !anim::ReadRequired(value, "property", curve.property, ctx) ||
        !anim::ReadRequired(value, "keys", curve.curve, ctx))
        return false;
    // Errors about the property text should point at "property", not at the whole curve. The path
    // is cut back only on success, because LoadError still needs it after a failure.
    const std::size_t length = fields::PushPath(ctx, "property");
    const bool ok =
        curve.className.empty() ? ParseTransformProperty(curve, ctx) : ParseFieldProperty(curve, ctx);
    if (ok)
        ctx.path.resize(length);
    return ok;
}

bool ParseEvent(const nlohmann::json& value, ClipEvent& event, FieldReadContext& ctx)
{
    return anim::CheckObject(value, {"time", "method", "argument"}, ctx) &&
           anim::ReadRequired(value, "time", event.time, ctx) &&
           anim::ReadRequired(value, "method", event.method, ctx) &&
           anim::ReadOptional(value, "argument", event.argument, ctx);
}

template <typename T, typename Parse>
bool ParseList(const nlohmann::json& root, std::string_view key, std::vector<T>& out, FieldReadContext& ctx,
               Parse parse)
{
    return anim::ForEachElement(root, key, ctx,
                                [&](const nlohmann::json& value)
                                {
                                    T element;
                                    // An element is stored only once it has parsed completely.
                                    if (!parse(value, element, ctx))
                                        return false;
                                    out.push_back(std::move(element));
                                    return true;
                                });
}

// The time of the last key or event: the default length.
float LastTime(const std::vector<ClipCurve>& curves, const std::vector<ClipEvent>& events)
{
    // Reads just the last key of each curve, so it relies on keys being in time order; events may
    // come in any order. Keys ending at 0.5 s and an event at 0.8 s give 0.8, and a clip with
    // neither gives 0.
    float last = 0.0f;
    for (const ClipCurve& curve : curves)
        if (!curve.curve.Keys().empty())
            last = std::max(last, curve.curve.Keys().back().time);
    for (const ClipEvent& event : events)
        last = std::max(last, event.time);
    return last;
}

} // namespace

std::shared_ptr<const AnimationClip> AnimationClip::Parse(const nlohmann::json& json, std::string name,
                                                          std::string& error)
{
    FieldReadContext ctx;
    // Copied before `name` is moved into the clip below.
    ctx.file = name;
    auto clip = std::make_shared<AnimationClip>();
    clip->m_Name = std::move(name);
    // A negative value stands for "no length given". A negative length written in the JSON is told
    // apart by the contains test below and fails.
    float length = -1.0f;
    const bool ok = anim::CheckObject(json, {"length", "loop", "curves", "events"}, ctx) &&
                    anim::ReadOptional(json, "length", length, ctx) &&
                    anim::ReadOptional(json, "loop", clip->m_Loop, ctx) &&
                    ParseList(json, "curves", clip->m_Curves, ctx, ParseCurve) &&
                    ParseList(json, "events", clip->m_Events, ctx, ParseEvent);
    if (ok && json.contains("length") && length < 0.0f)
    {
        fields::PushPath(ctx, "length");
        ctx.Fail("expected a length of 0 seconds or more");
    }
    if (!ctx.error.empty())
    {
        error = anim::LoadError(kOperation, ctx);
        return nullptr;
    }
    clip->m_Length = length >= 0.0f ? length : LastTime(clip->m_Curves, clip->m_Events);
    // Stable, so events with equal times are called in the order they were written.
    std::stable_sort(clip->m_Events.begin(), clip->m_Events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    return clip;
}

std::shared_ptr<const AnimationClip> AnimationClip::Load(std::string_view assetPath, std::string* error)
{
    return anim::LoadCached<AnimationClip>(Cache(), kOperation, assetPath, error);
}

void AnimationClip::ClearCache()
{
    // Clips already handed out live on through their shared pointers; only later loads parse the
    // file again.
    Cache().clear();
}

} // namespace engine
