#pragma once

#include "engine/anim/AnimationClip.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// A state's or parameter's name as a number (32-bit FNV-1a), for callers that keep ids instead of names.
int HashAnimatorName(std::string_view name);

enum class AnimatorParameterType
{
    Trigger, // set by SetTrigger, consumed by the transition it fires
    Bool,
    Int,
    Float,
};

struct AnimatorParameter
{
    std::string name;
    int hash = 0; // Animator::StringToHash(name)
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    // The value at the start and after each reactivation (bools and triggers: 0 or 1).
    float defaultValue = 0.0f;
};

// How a condition tests its parameter: triggers and bools take If (set / true) or IfNot (false); ints and
// floats compare with the threshold.
enum class ConditionMode
{
    If,
    IfNot,
    Greater,
    Less,
    Equals,
    NotEqual,
};

struct AnimatorCondition
{
    int parameter = 0; // index into AnimatorController::Parameters()
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
};

struct AnimatorState
{
    std::string name;
    std::shared_ptr<const AnimationClip> clip; // null: an empty state (holds the pose, length 0)
    float speed = 1.0f;                        // multiplier of the animator's time in this state
};

// A move from one state (or from any state) to another. It fires when every condition holds and, when it has
// an exit time, once the state's normalised time (time / clip length, counting passes: 1.5 is halfway through
// the second pass) has reached it. The cross-fade duration is kept but played as a cut (see docs/anim.md).
struct AnimatorTransition
{
    int from = -1; // state index; -1 for "any state"
    int to = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f; // seconds
    // For "any state" transitions: may fire while already in the target state (restarting it).
    bool canTransitionToSelf = false;
};

// A state machine of one layer: parameters, states with clips, a default state and transitions. Immutable
// once loaded and shared by every animator that uses it. The JSON format is in docs/anim.md.
class AnimatorController
{
public:
    const std::string& Name() const { return m_Name; }
    const std::vector<AnimatorParameter>& Parameters() const { return m_Parameters; }
    const std::vector<AnimatorState>& States() const { return m_States; }
    // In authored order, "any state" transitions first; the first that can fire wins.
    const std::vector<AnimatorTransition>& Transitions() const { return m_Transitions; }
    int DefaultState() const { return m_DefaultState; }

    // Index of the state or parameter of that name (or hash), -1 when none.
    int FindState(std::string_view name) const;
    int FindStateByHash(int hash) const;
    int FindParameter(std::string_view name) const;
    int FindParameterByHash(int hash) const;

    // The controller of an asset file (its clips loaded by path), cached by path. On failure returns nullptr
    // and sets `*error` (when given) or logs it; the message names the file and the JSON path.
    static std::shared_ptr<const AnimatorController> Load(std::string_view assetPath,
                                                          std::string* error = nullptr);
    static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& json, std::string name,
                                                           std::string& error);
    static void ClearCache();

private:
    friend struct ControllerParser;

    std::string m_Name;
    std::vector<AnimatorParameter> m_Parameters;
    std::vector<AnimatorState> m_States;
    std::vector<AnimatorTransition> m_Transitions;
    std::vector<int> m_StateHashes;
    int m_DefaultState = 0;
};

} // namespace engine
