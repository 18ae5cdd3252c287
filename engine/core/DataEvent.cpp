/*
 * Turns method names bound in JSON into calls on registered component methods. Reading a DataEvent
 * builds its calls through ReadCall, which checks that each one reaches a method; Invoke looks the
 * receiver up again through the same FindReceiver, because a target may be gone by then and calls
 * added by AddCall were not checked. Cloning copies the calls and remaps their targets. Code
 * listeners sit in a separate list that neither reading nor cloning touches.
 */
#include "engine/core/DataEvent.h"

#include "engine/core/Component.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine
{
namespace
{
// Only components and game objects are asked; another kind of object counts as not marked.
bool IsMarkedForDestroy(const Object& target)
{
    if (auto* component = dynamic_cast<const Component*>(&target))
        return component->IsMarkedForDestroy();
    if (auto* object = dynamic_cast<const GameObject*>(&target))
        return object->IsMarkedForDestroy();
    return false;
}

std::string DescribeTarget(const Object& target)
{
    if (auto* component = dynamic_cast<const Component*>(&target))
        return component->GetType().FullName() + " (on \"" + component->GetName() + "\")";
    if (auto* object = dynamic_cast<const GameObject*>(&target))
        return "the object \"" + object->GetName() + "\" (none of its components)";
    return target.GetType().FullName();
}

// Checks that the call reaches a method, and that a method without an argument is not given one.
bool CheckReceiver(const DataEventCall& call, FieldReadContext& ctx)
{
    Object* target = call.target.Get();
    const TypeInfo* declaring = nullptr;
    const MethodInfo* method = nullptr;
    if (!DataEvent::FindReceiver(*target, call.method, &declaring, &method))
        return ctx.Fail(DescribeTarget(*target) + " has no method \"" + call.method + "\"");
    // Only a surplus argument fails. A missing one is accepted, and the argument's type is not
    // compared with the method's.
    if (!method->takesArgument && !std::holds_alternative<std::monostate>(call.argument))
        return ctx.Fail(declaring->FullName() + "::" + call.method + " takes no argument");
    return true;
}

bool ReadCall(const nlohmann::json& value, DataEventCall& out, FieldReadContext& ctx)
{
    if (!value.is_object())
        return ctx.Expected("a call {\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}", value);
    if (!fields::CheckKeys(value, {"target", "method", "argument"}, ctx))
        return false;
    auto target = value.find("target");
    if (target == value.end() || target->is_null())
        return ctx.Fail("a call needs a \"target\"");
    if (!fields::ReadNested(*target, out.target, ctx, "target"))
        return false;
    // Without an "argument" key the field keeps its default, monostate.
    if (auto argument = value.find("argument"); argument != value.end())
        if (!fields::ReadNested(*argument, out.argument, ctx, "argument"))
            return false;
    auto method = value.find("method");
    // Pushed before the checks so that their errors name "method". It is still on the path after a
    // success; the list reader cuts it off.
    fields::PushPath(ctx, "method");
    if (method == value.end() || !method->is_string())
        return ctx.Fail("a call needs a \"method\" name");
    out.method = method->get<std::string>();
    // Comes last because the lookup needs both the target and the method name filled in.
    return CheckReceiver(out, ctx);
}
} // namespace

// A game object's components are tried in their stored order and the first match wins. Each try
// overwrites `info`, so a miss leaves it null; a target of neither kind leaves both outputs
// untouched, so callers set them to null beforehand.
Component* DataEvent::FindReceiver(Object& target, std::string_view method, const TypeInfo** declaring,
                                   const MethodInfo** info)
{
    auto tryComponent = [&](Component& component)
    {
        *info = component.GetType().FindMethod(method, declaring);
        return *info != nullptr;
    };
    if (auto* component = dynamic_cast<Component*>(&target))
        return tryComponent(*component) ? component : nullptr;
    if (auto* object = dynamic_cast<GameObject*>(&target))
        for (const auto& component : object->Components())
            if (tryComponent(*component))
                return component.get();
    return nullptr;
}

void DataEvent::RunCall(const DataEventCall& call)
{
    Object* target = call.target.Get();
    // An object marked for destruction can still be reached through its handle until the end of
    // the frame, so a null test alone would not skip it.
    if (!target || IsMarkedForDestroy(*target))
        return;
    const TypeInfo* declaring = nullptr;
    const MethodInfo* method = nullptr;
    Component* receiver = FindReceiver(*target, call.method, &declaring, &method);
    if (!receiver)
    {
        Log::Error("DataEvent: {} has no method \"{}\" registered", DescribeTarget(*target), call.method);
        return;
    }
    // The method may be declared in a base class, whose part of the object need not start at the
    // receiver's address. dynamic_cast<void*> gives the start of the complete object, and UpcastTo
    // goes from there to the declaring class.
    method->call(receiver->GetType().UpcastTo(*declaring, dynamic_cast<void*>(receiver)), call.argument);
}

void DataEvent::Invoke() const
{
    // A call or listener may change these lists or even destroy the event, so the loops run on
    // local copies and no member is read after them. The shared pointers keep a listener removed
    // meanwhile alive until its turn.
    const std::vector<DataEventCall> calls = m_Calls;
    const std::vector<std::shared_ptr<Listener>> listeners = m_Listeners;
    for (const DataEventCall& call : calls)
        RunCall(call);
    for (const std::shared_ptr<Listener>& listener : listeners)
        listener->callback();
}

void DataEvent::AddCall(Object& target, std::string method, MethodArgument argument)
{
    m_Calls.push_back({Handle<Object>(&target), std::move(method), std::move(argument)});
}

ListenerToken DataEvent::AddListener(std::function<void()> listener)
{
    // One counter serves all events and the first id is 1: an empty token (0) matches no listener,
    // and a token from one event removes nothing from another.
    static std::uint64_t nextId = 0;
    m_Listeners.push_back(std::make_shared<Listener>(Listener{++nextId, std::move(listener)}));
    return {nextId};
}

void DataEvent::RemoveListener(ListenerToken token)
{
    std::erase_if(m_Listeners,
                  [&](const std::shared_ptr<Listener>& listener) { return listener->id == token.id; });
}

bool FieldCodec<MethodArgument>::Read(const nlohmann::json& value, MethodArgument& out, FieldReadContext& ctx)
{
    if (value.is_null())
        out = std::monostate{};
    else if (value.is_boolean())
        out = value.get<bool>();
    else if (value.is_number_integer())
    {
        // Integers and fractions keep their own types: 3 is stored as an int, 3.0 as a float. A
        // number the codec refuses fails the whole argument.
        int number = 0;
        if (!FieldCodec<int>::Read(value, number, ctx))
            return false;
        out = number;
    }
    else if (value.is_number_float())
    {
        float number = 0;
        if (!FieldCodec<float>::Read(value, number, ctx))
            return false;
        out = number;
    }
    else if (value.is_string())
        out = value.get<std::string>();
    else
        return ctx.Expected("an argument: true/false, a number or a string", value);
    return true;
}

bool FieldCodec<DataEvent>::Read(const nlohmann::json& value, DataEvent& out, FieldReadContext& ctx)
{
    if (value.is_null())
    {
        // Null empties the data calls but leaves the code listeners.
        out.ClearCalls();
        return true;
    }
    if (!value.is_array())
        return ctx.Expected("a list of calls", value);
    // Read into a local list and stored only at the end, so a bad call leaves the calls `out` had
    // before.
    std::vector<DataEventCall> calls(value.size());
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        const std::size_t length = fields::PushPath(ctx, std::to_string(i));
        if (!ReadCall(value[i], calls[i], ctx))
            return false;
        // Back to the length before the index, which also drops the "method" that ReadCall left.
        // After a failure the path stays as it is, pointing at the faulty call.
        ctx.path.resize(length);
    }
    out.SetCalls(std::move(calls));
    return true;
}

void FieldCodec<DataEvent>::Copy(DataEvent& target, const DataEvent& source, CloneContext& ctx)
{
    std::vector<DataEventCall> calls = source.Calls();
    // The call is already a copy, so its target can be both source and destination; the event
    // being cloned keeps its own handles.
    for (DataEventCall& call : calls)
        FieldCodec<Handle<Object>>::Copy(call.target, call.target, ctx);
    target.SetCalls(std::move(calls));
}

} // namespace engine
