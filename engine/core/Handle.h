#pragma once

#include "engine/core/Object.h"
#include "engine/core/ObjectTable.h"

#include <type_traits>

namespace engine
{

// A weak handle to an object or component: it reads as empty once the target has been destroyed (at the end
// of the frame in which Destroy was called), never as a dangling pointer. T may be an interface that the
// target implements. Cheap to copy; store these, never raw pointers, in anything that outlives a call.
template <typename T> class Handle
{
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Assign(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : Handle(other.Get())
    {
    }

    // The target, or nullptr when there is none or it has been destroyed.
    T* Get() const
    {
        Object* object = ObjectTable::Resolve(m_Id);
        if (!object)
            return nullptr;
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(object);
        else
            return dynamic_cast<T*>(object);
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectId Id() const { return m_Id; }
    static Handle FromId(ObjectId id)
    {
        Handle handle;
        handle.m_Id = id;
        return handle;
    }

    friend bool operator==(const Handle& a, const Handle& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    void Assign(T* target)
    {
        if (!target)
            return;
        if constexpr (std::is_base_of_v<Object, T>)
            m_Id = static_cast<const Object*>(target)->GetId();
        else
            m_Id = dynamic_cast<const Object*>(target)->GetId();
    }

    ObjectId m_Id;
};

} // namespace engine
