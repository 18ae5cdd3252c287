/*
 * Plays the clips of a controller's states on this object and the objects below it. Update scales
 * the frame time and calls Step, which advances the state time, fires clip events, takes at most
 * one transition and then writes the pose, in that order. Parameters set from outside wait in
 * m_Values as floats until transition conditions read them. Restart and EnterState raise
 * m_StateSerial, which is how a step notices that an event changed the state and stops. Curves are
 * tied to their targets when a clip's pose is first written, and stay tied until SetController.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorControllerField.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace engine
{

ENGINE_REGISTER_TYPE(Animator, "engine.Animator")
{
    Animator::DescribeFields(type);
}

void Animator::DescribeFields(TypeBuilder<Animator>& type)
{
    type.Field("controller", &Animator::m_Controller);
    type.Field("speed", &Animator::m_Speed);
    type.Field("unscaledTime", &Animator::m_UnscaledTime);
}

namespace
{

// Enough for a colour's r, g, b and a; a transform vector uses the first three.
constexpr int kMaxChannels = 4;
// Clip times within this many seconds of an event or an exit time count as reaching it (sums of frame times
// drift by round-off: 25 frames of 0.02 s may add up to just below 0.5 s).
constexpr double kTimeEpsilon = 1e-6;

const char* ParameterTypeName(AnimatorParameterType type)
{
    switch (type)
    {
    case AnimatorParameterType::Trigger:
        return "trigger";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Float:
        return "float";
    }
    return "?";
}

// The object at `path` ("A/B", child names) below `root`; nullptr when a name is missing.
Transform* FindByPath(Transform& root, std::string_view path)
{
    // An empty path skips the loop and gives the root itself. "A/B" finds "A" first, then looks
    // for "B" below it; a missing name makes `current` null and ends the loop.
    Transform* current = &root;
    while (current && !path.empty())
    {
        const std::size_t slash = path.find('/');
        current = current->Find(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current;
}

// Takes the first component, in the object's order, whose type is the class or derives from it. An
// unknown class name gives nullptr, like a missing component.
Component* FindComponent(GameObject& object, std::string_view className)
{
    const TypeInfo* type = TypeRegistry::Find(className);
    if (!type)
        return nullptr;
    for (const auto& component : object.Components())
        if (component->GetType().IsAssignableTo(*type))
            return component.get();
    return nullptr;
}

bool IsTransformKind(ClipProperty kind)
{
    return kind == ClipProperty::LocalPosition || kind == ClipProperty::LocalEulerAngles ||
           kind == ClipProperty::LocalScale;
}

Vector3 ReadTransform(const Transform& transform, ClipProperty kind)
{
    switch (kind)
    {
    case ClipProperty::LocalPosition:
        return transform.GetLocalPosition();
    case ClipProperty::LocalEulerAngles:
        return transform.GetLocalEulerAngles();
    // Stands for LocalScale; callers test IsTransformKind first, so field kinds do not get here.
    default:
        return transform.GetLocalScale();
    }
}

void WriteTransform(Transform& transform, ClipProperty kind, const Vector3& value)
{
    switch (kind)
    {
    case ClipProperty::LocalPosition:
        transform.SetLocalPosition(value);
        break;
    case ClipProperty::LocalEulerAngles:
        transform.SetLocalEulerAngles(value);
        break;
    default:
        transform.SetLocalScale(value);
        break;
    }
}

} // namespace

// One driven value: a transform vector (up to 3 axis curves), a plain field (1 curve) or a colour field (up
// to 4 channel curves). Curves point into the clip, which the bindings' owner keeps alive.
struct Animator::Binding
{
    // The target can go away between steps, so it is fetched through the handle at each use and
    // skipped when null.
    Handle<Component> target;
    ClipProperty kind = ClipProperty::LocalPosition;
    const FieldInfo* field = nullptr;
    // The class that declares the field, which may be a base of the target's class; the object
    // pointer is converted to it before the field is written.
    const TypeInfo* fieldOwner = nullptr;
    std::array<const AnimationCurve*, kMaxChannels> curves{};

    // Lets the axis curves of one vector, or the channels of one colour, share a binding, so
    // "localPosition.x" and "localPosition.y" end in a single write. Plain fields are excluded and
    // get a binding for each curve.
    bool Matches(const Component& component, const ClipCurve& curve) const
    {
        return target.Get() == &component && kind == curve.kind && curve.kind != ClipProperty::Field &&
               (IsTransformKind(kind) || field->name == curve.field);
    }
};

struct Animator::ClipBindings
{
    // Keeps the clip alive, since the bindings hold raw pointers to its curves.
    std::shared_ptr<const AnimationClip> clip;
    std::vector<Binding> bindings;
};

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    m_Controller = std::move(controller);
    // The bindings belong to the old controller's clips. The saved default poses are kept, so the
    // original pose is not lost by a switch.
    m_Bindings.clear();
    Restart();
}

// Each enable starts over in the default state, with the parameters back at their defaults.
void Animator::OnEnable()
{
    Restart();
}

void Animator::Update()
{
    const double delta = m_UnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    Step(delta * static_cast<double>(m_Speed));
}

void Animator::Restart()
{
    m_Values.clear();
    m_State = -1;
    m_StateTime = 0.0;
    // Raised even when there is no controller, so that an event call which removes it is still
    // seen as a change.
    ++m_StateSerial;
    if (!m_Controller)
        return;
    // m_Values runs parallel to the controller's Parameters(): a parameter's index there is its
    // index here.
    for (const AnimatorParameter& parameter : m_Controller->Parameters())
        m_Values.push_back(parameter.defaultValue);
    EnterState(m_Controller->DefaultState(), 0.0);
}

void Animator::EnterState(int state, double time)
{
    m_State = state;
    m_StateTime = time;
    // Entering at time 0 leaves the start itself due, so an event at 0 s fires in the next step.
    // Entering later, as Play can, skips an event exactly at the entry time.
    m_EventsFromStart = time <= 0.0;
    // Entering the state that is already current counts as a change too.
    ++m_StateSerial;
}

std::string Animator::DescribeController() const
{
    return m_Controller ? "\"" + m_Controller->Name() + "\"" : std::string("an animator without controller");
}

// A parameter of another type is refused just like an unknown name. The -1 needs no check by the
// setters and getters: SetValue ignores it and Value reads it as 0.
int Animator::ParameterIndex(std::string_view name, AnimatorParameterType type,
                             std::string_view operation) const
{
    const int index = m_Controller ? m_Controller->FindParameter(name) : -1;
    if (index >= 0 && m_Controller->Parameters()[static_cast<std::size_t>(index)].type == type)
        return index;
    Log::Error("Animator.{} on \"{}\": no {} parameter \"{}\" in {}", operation, GetName(),
               ParameterTypeName(type), name, DescribeController());
    return -1;
}

int Animator::ParameterIndex(int id, AnimatorParameterType type, std::string_view operation) const
{
    const int index = m_Controller ? m_Controller->FindParameterByHash(id) : -1;
    // Goes on through the name overload, so that the type check and its message are the same for
    // both.
    if (index >= 0)
        return ParameterIndex(m_Controller->Parameters()[static_cast<std::size_t>(index)].name, type,
                              operation);
    Log::Error("Animator.{} on \"{}\": no parameter with id {}", operation, GetName(), id);
    return -1;
}

void Animator::SetValue(int index, float value)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_Values.size())
        m_Values[static_cast<std::size_t>(index)] = value;
}

float Animator::Value(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_Values.size()
               ? m_Values[static_cast<std::size_t>(index)]
               : 0.0f;
}

// The trigger stays at 1 until a transition that tests it is taken, it is reset, or the animator
// restarts.
void Animator::SetTrigger(std::string_view name)
{
    SetValue(ParameterIndex(name, AnimatorParameterType::Trigger, "SetTrigger"), 1.0f);
}
void Animator::SetTrigger(int id)
{
    SetValue(ParameterIndex(id, AnimatorParameterType::Trigger, "SetTrigger"), 1.0f);
}
void Animator::ResetTrigger(std::string_view name)
{
    SetValue(ParameterIndex(name, AnimatorParameterType::Trigger, "ResetTrigger"), 0.0f);
}
void Animator::ResetTrigger(int id)
{
    SetValue(ParameterIndex(id, AnimatorParameterType::Trigger, "ResetTrigger"), 0.0f);
}
void Animator::SetBool(std::string_view name, bool value)
{
    SetValue(ParameterIndex(name, AnimatorParameterType::Bool, "SetBool"), value ? 1.0f : 0.0f);
}
void Animator::SetBool(int id, bool value)
{
    SetValue(ParameterIndex(id, AnimatorParameterType::Bool, "SetBool"), value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const
{
    return Value(ParameterIndex(name, AnimatorParameterType::Bool, "GetBool")) != 0.0f;
}
bool Animator::GetBool(int id) const
{
    return Value(ParameterIndex(id, AnimatorParameterType::Bool, "GetBool")) != 0.0f;
}
void Animator::SetInteger(std::string_view name, int value)
{
    SetValue(ParameterIndex(name, AnimatorParameterType::Int, "SetInteger"), static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const
{
    return static_cast<int>(Value(ParameterIndex(name, AnimatorParameterType::Int, "GetInteger")));
}
void Animator::SetFloat(std::string_view name, float value)
{
    SetValue(ParameterIndex(name, AnimatorParameterType::Float, "SetFloat"), value);
}
float Animator::GetFloat(std::string_view name) const
{
    return Value(ParameterIndex(name, AnimatorParameterType::Float, "GetFloat"));
}

void Animator::Play(std::string_view stateName, float normalizedTime)
{
    const int state = m_Controller ? m_Controller->FindState(stateName) : -1;
    if (state < 0)
    {
        Log::Error("Animator.Play on \"{}\": no state \"{}\" in {}", GetName(), stateName,
                   DescribeController());
        return;
    }
    const AnimationClip* clip = m_Controller->States()[static_cast<std::size_t>(state)].clip.get();
    // The normalized time is a share of the clip: 0.25 of a 2 s clip enters at 0.5 s. A state
    // without a clip enters at 0. The pose is written by the next step, not here.
    EnterState(state, clip ? static_cast<double>(normalizedTime) * clip->Length() : 0.0);
}

void Animator::Play(int stateId, float normalizedTime)
{
    const int state = m_Controller ? m_Controller->FindStateByHash(stateId) : -1;
    if (state < 0)
    {
        Log::Error("Animator.Play on \"{}\": no state with id {}", GetName(), stateId);
        return;
    }
    Play(m_Controller->States()[static_cast<std::size_t>(state)].name, normalizedTime);
}

const std::string& Animator::GetCurrentStateName() const
{
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    if (!m_Controller || m_State < 0)
        return kNone;
    return m_Controller->States()[static_cast<std::size_t>(m_State)].name;
}

bool Animator::ExitTimeReached(float exitTime) const
{
    const AnimationClip* clip = CurrentClip();
    // With nothing to wait for, an exit time counts as reached at once; otherwise such a state
    // could not be left through it.
    if (!clip || clip->Length() <= 0.0f)
        return true;
    // The state time is not wrapped for looping clips, so an exit time of 1.5 on a 2 s clip means
    // 3 s, in the second pass.
    return m_StateTime + kTimeEpsilon >= static_cast<double>(exitTime) * clip->Length();
}

float Animator::GetNormalizedTime() const
{
    const AnimationClip* clip = CurrentClip();
    if (!clip || clip->Length() <= 0.0f)
        return 1.0f;
    // Passes 1 once the clip has run through: 3 s into a 2 s clip gives 1.5.
    return static_cast<float>(m_StateTime / clip->Length());
}

const AnimationClip* Animator::CurrentClip() const
{
    if (!m_Controller || m_State < 0)
        return nullptr;
    return m_Controller->States()[static_cast<std::size_t>(m_State)].clip.get();
}

void Animator::ResetToDefaultPose()
{
    // Holds the transforms that clips have been bound to so far, with the values they had before
    // the first write.
    for (const SavedPose& pose : m_DefaultPose)
        if (Transform* transform = pose.transform.Get())
        {
            transform->SetLocalPosition(pose.position);
            transform->SetLocalRotation(pose.rotation);
            transform->SetLocalScale(pose.scale);
        }
    Restart();
}

void Animator::Step(double delta)
{
    if (!m_Controller)
        return;
    // Events may replace the controller: keep this one alive until the step ends.
    const std::shared_ptr<const AnimatorController> controller = m_Controller;
    // Covers a controller that is present while no state has been entered yet.
    if (m_State < 0)
        EnterState(controller->DefaultState(), 0.0);
    const float stateSpeed = controller->States()[static_cast<std::size_t>(m_State)].speed;
    const double from = m_StateTime;
    m_StateTime += delta * static_cast<double>(stateSpeed);
    // After a false result the state, or even m_Controller, may be a different one, so nothing
    // more of this step may use them.
    if (!FireEvents(from, m_StateTime))
        return;
    if (const AnimatorTransition* transition = FindTransition())
    {
        ConsumeTriggers(*transition);
        // Starts the new state at 0 and drops any time past the switch. Its first pose is written
        // in this step, while its events at 0 s wait for the next.
        EnterState(transition->to, 0.0);
    }
    ApplyPose();
}

// Calls the events of the current clip whose times lie in (from, to] (from `from` itself while the state's
// start is still due), once per pass of a looping clip; both ends are moved by kTimeEpsilon. False when an
// event changed the state or switched the animator off: the rest of the step is then skipped.
bool Animator::FireEvents(double from, double to)
{
    const AnimationClip* clip = CurrentClip();
    const bool fromStart = m_EventsFromStart;
    // Cleared before the early return, so that a state whose clip has no events does not leave it
    // set.
    m_EventsFromStart = false;
    // Backward playback fires no events.
    if (!clip || clip->Events().empty() || to < from)
        return true;
    const double length = clip->Length();
    const bool looping = clip->IsLooping() && length > 0.0;
    // Shifting both ends keeps an event from firing twice. A step ending at 0.4999995 reaches up
    // to 0.5000005 and fires an event at 0.5; the next step starts above 0.5000005 and leaves it
    // out.
    const double low = from + kTimeEpsilon;
    // A clip that does not loop stops at its length, so once the end has been reached later steps
    // find nothing to fire.
    const double high = (looping ? to : std::min(to, length)) + kTimeEpsilon;
    // With a length of 1 s, a step from 0.9 to 2.1 covers passes 0 to 2. An event at 0.5 fires
    // once, at 1.5; an event at 0 fires twice, at 1 and 2.
    const double firstPass = looping ? std::floor(low / length) : 0.0;
    const double lastPass = looping ? std::floor(high / length) : 0.0;
    const auto passes = static_cast<std::int64_t>(lastPass - firstPass);
    for (std::int64_t index = 0; index <= passes; ++index)
        for (const ClipEvent& event : clip->Events())
        {
            const double pass = firstPass + static_cast<double>(index);
            const double time = pass * length + static_cast<double>(event.time);
            const bool afterStart = fromStart ? time >= from : time > low;
            // Returns at once when the call changed the state, as the remaining events belong to
            // the state that was left.
            if (afterStart && time <= high && !CallEvent(event))
                return false;
        }
    return true;
}

// Calls the event's method on every component of this object that registers it. False when the call changed
// the state or switched the animator off.
bool Animator::CallEvent(const ClipEvent& event)
{
    // Compared at the end; any Restart or EnterState during the calls makes it differ.
    const unsigned serial = m_StateSerial;
    bool received = false;
    GameObject& object = GetGameObject();
    // Collected as handles first, because a called method may add or destroy components while the
    // list is being walked. The other receivers are still called after one of them changes the
    // state.
    std::vector<Handle<Component>> receivers;
    for (const auto& component : object.Components())
        receivers.emplace_back(component.get());
    for (const Handle<Component>& handle : receivers)
    {
        Component* component = handle.Get();
        if (!component || component->IsMarkedForDestroy())
            continue;
        const TypeInfo* declaring = nullptr;
        const MethodInfo* method = component->GetType().FindMethod(event.method, &declaring);
        if (!method)
            continue;
        received = true;
        // The method expects a pointer to the class that declares it. dynamic_cast<void*> gives
        // the start of the complete object, from which UpcastTo works out that base's address.
        method->call(component->GetType().UpcastTo(*declaring, dynamic_cast<void*>(component)),
                     event.argument);
    }
    if (!received)
        Log::Error(
            "Animator on \"{}\": the event \"{}\" of clip \"{}\" has no receiver (no component registers it)",
            GetName(), event.method, CurrentClip() ? CurrentClip()->Name() : std::string());
    return serial == m_StateSerial && IsActiveAndEnabled() && !IsMarkedForDestroy();
}

// The exit time and every condition must hold together; a transition with neither is taken at the
// first chance.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const
{
    if (transition.hasExitTime && !ExitTimeReached(transition.exitTime))
        return false;
    for (const AnimatorCondition& condition : transition.conditions)
    {
        const float value = Value(condition.parameter);
        bool holds = false;
        switch (condition.mode)
        {
        case ConditionMode::If:
            holds = value != 0.0f;
            break;
        case ConditionMode::IfNot:
            holds = value == 0.0f;
            break;
        case ConditionMode::Greater:
            holds = value > condition.threshold;
            break;
        case ConditionMode::Less:
            holds = value < condition.threshold;
            break;
        case ConditionMode::Equals:
            holds = value == condition.threshold;
            break;
        case ConditionMode::NotEqual:
            holds = value != condition.threshold;
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

const AnimatorTransition* Animator::FindTransition() const
{
    // The order in the controller is the priority: the first transition that holds wins.
    for (const AnimatorTransition& transition : m_Controller->Transitions())
    {
        const bool fromHere =
            transition.from == m_State ||
            (transition.from < 0 && (transition.to != m_State || transition.canTransitionToSelf));
        if (fromHere && ConditionsHold(transition))
            return &transition;
    }
    return nullptr;
}

// Clears only the triggers tested by the transition taken, so others stay set for a later one.
// Bool, int and float values are left alone.
void Animator::ConsumeTriggers(const AnimatorTransition& transition)
{
    for (const AnimatorCondition& condition : transition.conditions)
        if (m_Controller->Parameters()[static_cast<std::size_t>(condition.parameter)].type ==
            AnimatorParameterType::Trigger)
            SetValue(condition.parameter, 0.0f);
}

// The first values saved for a transform are kept. Later clips that drive it must not replace them
// with an already animated pose.
void Animator::RememberDefaultPose(Transform& transform)
{
    for (const SavedPose& pose : m_DefaultPose)
        if (pose.transform.Get() == &transform)
            return;
    m_DefaultPose.push_back({Handle<Transform>(&transform), transform.GetLocalPosition(),
                             transform.GetLocalRotation(), transform.GetLocalScale()});
}

// Builds the bindings on first use and finds them by the clip's address afterwards, so paths and
// class names are not looked up at each step. Objects added or renamed later are not picked up
// until the bindings are cleared.
Animator::ClipBindings& Animator::BindingsOf(const AnimationClip& clip)
{
    for (const auto& bindings : m_Bindings)
        if (bindings->clip.get() == &clip)
            return *bindings;
    auto made = std::make_unique<ClipBindings>();
    // The caller has only a reference; the state that uses the clip provides the shared pointer to
    // hold.
    for (const AnimatorState& state : m_Controller->States())
        if (state.clip.get() == &clip)
            made->clip = state.clip;
    for (const ClipCurve& curve : clip.Curves())
    {
        Transform* transform = FindByPath(GetTransform(), curve.path);
        Component* target = nullptr;
        if (transform)
            target = IsTransformKind(curve.kind) ? transform
                                                 : FindComponent(transform->GetGameObject(), curve.className);
        if (!target)
        {
            Log::Error(
                "Animator on \"{}\": clip \"{}\" drives \"{}\" of {} at path \"{}\", which is not there",
                GetName(), clip.Name(), curve.property,
                curve.className.empty() ? std::string("the transform") : curve.className, curve.path);
            // Skips this curve and keeps the rest. As the result is cached, the error is logged
            // once for a build and not at each step.
            continue;
        }
        // Must come before the first pose is written, while the transform still has its own
        // values.
        if (IsTransformKind(curve.kind))
            RememberDefaultPose(*transform);
        Binding* binding = nullptr;
        for (Binding& existing : made->bindings)
            if (existing.Matches(*target, curve))
                binding = &existing;
        if (!binding)
        {
            binding = &made->bindings.emplace_back();
            binding->target = Handle<Component>(target);
            binding->kind = curve.kind;
            if (!IsTransformKind(curve.kind))
                binding->field = target->GetType().FindField(curve.field, &binding->fieldOwner);
        }
        // A plain field has one curve, in slot 0. Otherwise the axis picks the slot, so "Tint.a"
        // goes to slot 3; a second curve for the same slot replaces the first.
        binding->curves[static_cast<std::size_t>(curve.kind == ClipProperty::Field ? 0 : curve.axis)] =
            &curve.curve;
    }
    m_Bindings.push_back(std::move(made));
    return *m_Bindings.back();
}

void Animator::ApplyPose()
{
    const AnimationClip* clip = CurrentClip();
    if (!clip)
        return;
    double time = m_StateTime;
    // At 5 s a looping 2 s clip is read at 1 s, while one that does not loop stays at 2 s, its
    // last pose.
    if (clip->IsLooping() && clip->Length() > 0.0f)
        time = std::fmod(time, static_cast<double>(clip->Length()));
    else
        time = std::min(time, static_cast<double>(clip->Length()));
    const float t = static_cast<float>(time);
    FieldReadContext ctx;
    ctx.file = clip->Name();
    for (const Binding& binding : BindingsOf(*clip).bindings)
    {
        Component* target = binding.target.Get();
        if (!target || (!binding.field && !IsTransformKind(binding.kind)))
            continue;
        if (IsTransformKind(binding.kind))
        {
            auto& transform = static_cast<Transform&>(*target);
            // Starts from the current value, so axes without a curve keep what other code has set.
            Vector3 value = ReadTransform(transform, binding.kind);
            for (int axis = 0; axis < 3; ++axis)
                if (const AnimationCurve* curve = binding.curves[static_cast<std::size_t>(axis)])
                    value[axis] = curve->Evaluate(t);
            WriteTransform(transform, binding.kind, value);
            continue;
        }
        // Fields are written through their registered JSON reader, so the value is first wrapped
        // in the form that reader takes.
        nlohmann::json value;
        if (binding.kind == ClipProperty::ColorField)
        {
            value = nlohmann::json::array();
            for (const AnimationCurve* curve : binding.curves)
                value.push_back(curve ? curve->Evaluate(t) : 1.0f);
        }
        else if (binding.field->typeName == "bool")
            value = binding.curves[0]->Evaluate(t) > 0.5f;
        else
            value = binding.curves[0]->Evaluate(t);
        // The reader needs the address of the class that declares the field, as with event
        // methods.
        void* owner = target->GetType().UpcastTo(*binding.fieldOwner, dynamic_cast<void*>(target));
        binding.field->read(owner, value, ctx);
    }
}

} // namespace engine
