#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

class Component;

// One call of a data-bound event: a method registered by name (TypeBuilder::Method) on a target.
struct DataEventCall
{
    // A component, or a game object (the call then goes to the first of its components whose class has the
    // method). An empty or destroyed target skips the call.
    Handle<Object> target;
    std::string method;
    // Handed to a method that takes an argument; monostate for none (the method then gets its type's
    // default).
    MethodArgument argument;
};

// Identifies one code listener of a DataEvent; removing a stale or empty token does nothing.
struct ListenerToken
{
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// An event bound in data, such as a button's click: the calls authored in a template or scene, then the
// listeners that code adds. Cloning a component copies its calls (targets inside the clone point to the
// copies) but not its code listeners. Read from JSON as
//   [{"target": {"ref": "button"}, "method": "OnPlay", "argument": 3}]
class DataEvent
{
public:
    // Runs the data calls in order, then the code listeners in the order they were added. Both lists are
    // snapshots taken when the call begins: a listener removed meanwhile still runs this time, one added does
    // not. A call whose target is gone or marked for destruction is skipped; one whose method is missing logs
    // an error naming the class and the method.
    void Invoke() const;

    // Adds a call to a component or a game object by method name (the name is checked when it is invoked).
    void AddCall(Object& target, std::string method, MethodArgument argument = {});
    const std::vector<DataEventCall>& Calls() const { return m_Calls; }
    void SetCalls(std::vector<DataEventCall> calls) { m_Calls = std::move(calls); }
    void ClearCalls() { m_Calls.clear(); }

    ListenerToken AddListener(std::function<void()> listener);
    void RemoveListener(ListenerToken token);
    // Removes the code listeners; the data calls stay.
    void RemoveAllListeners() { m_Listeners.clear(); }
    size_t ListenerCount() const { return m_Listeners.size(); }

    // Finds the component that a call to `method` on `target` reaches (the component itself, or for a game
    // object the first component whose class has the method); nullptr when there is none. `declaring` and
    // `info` receive the method's class and description.
    static Component* FindReceiver(Object& target, std::string_view method, const TypeInfo** declaring,
                                   const MethodInfo** info);

private:
    struct Listener
    {
        std::uint64_t id;
        std::function<void()> callback;
    };

    static void RunCall(const DataEventCall& call);

    std::vector<DataEventCall> m_Calls;
    std::vector<std::shared_ptr<Listener>> m_Listeners;
};

} // namespace engine
