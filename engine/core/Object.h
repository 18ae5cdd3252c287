#pragma once

#include "engine/core/ObjectTable.h"
#include "engine/core/TypeInfo.h"

namespace engine
{

// Base of every runtime object that handles can name: scene objects and components. Not copyable: copies of
// objects are made by the runtime's clone, field by registered field.
class Object
{
    ENGINE_ROOT_TYPE(Object)
public:
    Object() : m_Id(ObjectTable::Register(this)) {}
    virtual ~Object() { ObjectTable::Unregister(m_Id); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId GetId() const { return m_Id; }

private:
    ObjectId m_Id;
};

} // namespace engine
