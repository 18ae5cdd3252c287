/*
 * Builds animator controllers from JSON and looks up their states and parameters by name or hash.
 * Parse runs a ControllerParser over the document, which reads parameters, states, the default
 * state and transitions in that order, because the later parts turn names into indices into the
 * vectors filled by the earlier ones. A failing step records its error in the shared
 * FieldReadContext and returns false up the chain to Parse, which drops the half-filled controller
 * and returns null. Load goes through anim::LoadCached with one map for the whole program, which
 * ClearCache empties.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/anim/AnimJson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace engine
{

namespace
{

constexpr std::string_view kOperation = "Loading animator controller";
// Reserved name for the source of a transition that may start from any state; StateIndex stores it
// as -1.
constexpr std::string_view kAnyState = "any";

// The map is built on the first call, so it does not depend on the initialisation order of other
// statics. std::less<> allows lookups by string_view without building a std::string.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

template <typename E> struct NamedValue
{
    std::string_view name;
    E value;
};

constexpr NamedValue<AnimatorParameterType> kParameterTypes[] = {
    {"trigger", AnimatorParameterType::Trigger},
    {"bool", AnimatorParameterType::Bool},
    {"int", AnimatorParameterType::Int},
    {"float", AnimatorParameterType::Float},
};

constexpr NamedValue<ConditionMode> kConditionModes[] = {
    {"if", ConditionMode::If},     {"ifNot", ConditionMode::IfNot},   {"greater", ConditionMode::Greater},
    {"less", ConditionMode::Less}, {"equals", ConditionMode::Equals}, {"notEqual", ConditionMode::NotEqual},
};

// A missing key succeeds and leaves `out` as it was, so a caller that requires the key must check
// for it. An unknown word fails and lists the accepted ones: "boolean" as a parameter type gives
// "expected one of trigger, bool, int, float".
template <typename E, std::size_t N>
bool ReadNamed(const nlohmann::json& object, std::string_view key, const NamedValue<E> (&table)[N], E& out,
               FieldReadContext& ctx)
{
    std::string text;
    if (!object.contains(key))
        return true;
    if (!anim::ReadOptional(object, key, text, ctx))
        return false;
    for (const NamedValue<E>& entry : table)
        if (entry.name == text)
        {
            out = entry.value;
            return true;
        }
    std::string names;
    for (const NamedValue<E>& entry : table)
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    fields::PushPath(ctx, key);
    return ctx.Fail("unknown value \"" + text + "\" (expected one of " + names + ")");
}

// Triggers and bools are both kept as 0 or 1 in a float, so they share the way defaults are read
// and the family of condition modes.
bool IsBoolLike(AnimatorParameterType type)
{
    return type == AnimatorParameterType::Trigger || type == AnimatorParameterType::Bool;
}

bool IsBoolMode(ConditionMode mode)
{
    return mode == ConditionMode::If || mode == ConditionMode::IfNot;
}

} // namespace

// 32-bit FNV-1a: xor with the byte first, then multiply, with unsigned arithmetic that wraps. The
// result may be negative, so a negative id is not a sign of a missing name.
int HashAnimatorName(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name)
    {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // same name would hash differently between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// Holds only references, so the controller and the context must outlive it. An entry is appended
// to the controller once all its checks have passed.
struct ControllerParser
{
    AnimatorController& controller;
    FieldReadContext& ctx;

    bool Parameter(const nlohmann::json& value)
    {
        AnimatorParameter parameter;
        bool defaultBool = false;
        if (!anim::CheckObject(value, {"name", "type", "default"}, ctx) ||
            !anim::ReadRequired(value, "name", parameter.name, ctx) ||
            !ReadNamed(value, "type", kParameterTypes, parameter.type, ctx))
            return false;
        // ReadNamed accepts a missing key, so the requirement is enforced here.
        if (!value.contains("type"))
            return ctx.Fail("missing required key \"type\"");
        if (controller.FindParameter(parameter.name) >= 0)
            return ctx.Fail("a second parameter named \"" + parameter.name + "\"");
        // A bool default is read into its own variable because the stored value is a float;
        // without a "default" key it stays false and becomes 0.
        const bool read = IsBoolLike(parameter.type)
                              ? anim::ReadOptional(value, "default", defaultBool, ctx)
                              : anim::ReadOptional(value, "default", parameter.defaultValue, ctx);
        if (!read)
            return false;
        if (IsBoolLike(parameter.type))
            parameter.defaultValue = defaultBool ? 1.0f : 0.0f;
        else if (parameter.type == AnimatorParameterType::Int)
            parameter.defaultValue = std::round(parameter.defaultValue);
        parameter.hash = HashAnimatorName(parameter.name);
        controller.m_Parameters.push_back(std::move(parameter));
        return true;
    }

    bool State(const nlohmann::json& value)
    {
        AnimatorState state;
        std::string clipPath;
        if (!anim::CheckObject(value, {"name", "clip", "speed"}, ctx) ||
            !anim::ReadRequired(value, "name", state.name, ctx) ||
            !anim::ReadOptional(value, "speed", state.speed, ctx))
            return false;
        // Names must be unique because FindState returns the first match. A state called "any"
        // would be unreachable as a transition source, since StateIndex takes that word as the
        // any-state.
        if (controller.FindState(state.name) >= 0 || state.name == kAnyState)
        {
            fields::PushPath(ctx, "name");
            return ctx.Fail(state.name == kAnyState ? "\"any\" names the any-state and cannot name a state"
                                                    : "a second state named \"" + state.name + "\"");
        }
        // A missing or null clip is accepted and gives a state without one, whereas a clip that is
        // named but fails to load fails the whole controller.
        if (value.contains("clip") && !value["clip"].is_null())
        {
            if (!anim::ReadOptional(value, "clip", clipPath, ctx))
                return false;
            std::string error;
            state.clip = AnimationClip::Load(clipPath, &error);
            if (!state.clip)
            {
                fields::PushPath(ctx, "clip");
                return ctx.Fail(error);
            }
        }
        // m_StateHashes runs parallel to m_States, so both must grow together. The hash is taken
        // before the move, which may empty the name.
        controller.m_StateHashes.push_back(HashAnimatorName(state.name));
        controller.m_States.push_back(std::move(state));
        return true;
    }

    bool StateIndex(const nlohmann::json& value, std::string_view key, bool allowAny, int& out)
    {
        std::string name;
        if (!anim::ReadRequired(value, key, name, ctx))
            return false;
        // -1 means both "any" and "not found" here, so the next test checks the name again to tell
        // them apart. With allowAny false, "any" fails like an unknown name, as no state can bear
        // it.
        out = allowAny && name == kAnyState ? -1 : controller.FindState(name);
        if (out >= 0 || (allowAny && name == kAnyState))
            return true;
        fields::PushPath(ctx, key);
        return ctx.Fail("no state named \"" + name + "\"");
    }

    bool Condition(const nlohmann::json& value, AnimatorCondition& condition)
    {
        std::string name;
        if (!anim::CheckObject(value, {"parameter", "mode", "threshold"}, ctx) ||
            !anim::ReadRequired(value, "parameter", name, ctx) ||
            !ReadNamed(value, "mode", kConditionModes, condition.mode, ctx) ||
            !anim::ReadOptional(value, "threshold", condition.threshold, ctx))
            return false;
        condition.parameter = controller.FindParameter(name);
        if (condition.parameter < 0)
        {
            fields::PushPath(ctx, "parameter");
            return ctx.Fail("no parameter named \"" + name + "\"");
        }
        const AnimatorParameterType type =
            controller.m_Parameters[static_cast<std::size_t>(condition.parameter)].type;
        // Checked apart from the test below, which would let "ifNot" through for a trigger because
        // it is a bool mode.
        if (type == AnimatorParameterType::Trigger && condition.mode != ConditionMode::If)
            return ctx.Fail("a trigger condition takes the mode \"if\" only");
        // The type and the mode must belong to the same family: a float with "greater" passes,
        // while a bool with "greater" or an int with "if" fails.
        if (IsBoolLike(type) != IsBoolMode(condition.mode))
            return ctx.Fail(IsBoolLike(type)
                                ? "a bool condition takes the mode \"if\" or \"ifNot\""
                                : "an int or float condition takes greater, less, equals or notEqual");
        return true;
    }

    bool Transition(const nlohmann::json& value)
    {
        AnimatorTransition transition;
        if (!anim::CheckObject(
                value, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, ctx) ||
            !StateIndex(value, "from", true, transition.from) ||
            !StateIndex(value, "to", false, transition.to) ||
            !anim::ReadOptional(value, "duration", transition.duration, ctx) ||
            !anim::ReadOptional(value, "canTransitionToSelf", transition.canTransitionToSelf, ctx))
            return false;
        // The flag is separate from the value so that an exit time of 0 still counts as one; null
        // is treated like a missing key.
        if (value.contains("exitTime") && !value["exitTime"].is_null())
        {
            transition.hasExitTime = true;
            if (!anim::ReadOptional(value, "exitTime", transition.exitTime, ctx))
                return false;
        }
        const bool conditionsRead = anim::ForEachElement(value, "conditions", ctx,
                                                         [&](const nlohmann::json& element)
                                                         {
                                                             AnimatorCondition condition;
                                                             if (!Condition(element, condition))
                                                                 return false;
                                                             transition.conditions.push_back(condition);
                                                             return true;
                                                         });
        if (!conditionsRead)
            return false;
        // With neither, nothing would say when the transition may fire.
        if (transition.conditions.empty() && !transition.hasExitTime)
            return ctx.Fail("a transition needs conditions or an exit time");
        controller.m_Transitions.push_back(std::move(transition));
        return true;
    }

    bool DefaultState(const nlohmann::json& root)
    {
        if (controller.m_States.empty())
            return ctx.Fail("a controller needs at least one state");
        // The first state listed is the default unless the document names another; "any" is not
        // accepted there.
        controller.m_DefaultState = 0;
        if (!root.contains("defaultState"))
            return true;
        return StateIndex(root, "defaultState", false, controller.m_DefaultState);
    }

    bool Root(const nlohmann::json& root)
    {
        // The && chain stops at the first failure. The order is fixed here, not by the order of
        // keys in the JSON, and a transition may name any state in the list since all are read
        // before it.
        return anim::CheckObject(root, {"parameters", "states", "defaultState", "transitions"}, ctx) &&
               anim::ForEachElement(root, "parameters", ctx,
                                    [this](const nlohmann::json& v) { return Parameter(v); }) &&
               anim::ForEachElement(root, "states", ctx,
                                    [this](const nlohmann::json& v) { return State(v); }) &&
               DefaultState(root) &&
               anim::ForEachElement(root, "transitions", ctx,
                                    [this](const nlohmann::json& v) { return Transition(v); });
    }
};

// Exact, case-sensitive match that returns an index into m_States, or -1. The parser also calls it
// on the partly filled list to detect duplicates.
int AnimatorController::FindState(std::string_view name) const
{
    for (std::size_t i = 0; i < m_States.size(); ++i)
        if (m_States[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The position in m_StateHashes is also the index of the state in m_States.
int AnimatorController::FindStateByHash(int hash) const
{
    auto it = std::find(m_StateHashes.begin(), m_StateHashes.end(), hash);
    return it == m_StateHashes.end() ? -1 : static_cast<int>(it - m_StateHashes.begin());
}

int AnimatorController::FindParameter(std::string_view name) const
{
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameterByHash(int hash) const
{
    for (std::size_t i = 0; i < m_Parameters.size(); ++i)
        if (m_Parameters[i].hash == hash)
            return static_cast<int>(i);
    return -1;
}

std::shared_ptr<const AnimatorController> AnimatorController::Parse(const nlohmann::json& json,
                                                                    std::string name, std::string& error)
{
    FieldReadContext ctx;
    // The name is copied here before the next lines move it into the controller; the other way
    // round, errors could lose the file name.
    ctx.file = name;
    auto controller = std::make_shared<AnimatorController>();
    controller->m_Name = std::move(name);
    ControllerParser parser{*controller, ctx};
    if (!parser.Root(json))
    {
        error = anim::LoadError(kOperation, ctx);
        return nullptr;
    }
    // Puts the any-state transitions first, so a front-to-back search meets them before those of a
    // particular state. The partition must be stable because the first transition that can fire
    // wins, and file order has to survive within both groups: sources 0, -1, 1, -1 become -1, -1,
    // 0, 1.
    std::stable_partition(controller->m_Transitions.begin(), controller->m_Transitions.end(),
                          [](const AnimatorTransition& t) { return t.from < 0; });
    return controller;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view assetPath,
                                                                   std::string* error)
{
    return anim::LoadCached<AnimatorController>(Cache(), kOperation, assetPath, error);
}

// Releases only the cache's references; a controller still held by an animator lives on through
// its shared_ptr.
void AnimatorController::ClearCache()
{
    Cache().clear();
}

} // namespace engine
