/*
 * Answers run-time questions about registered classes: what converts to what, and which class,
 * field or method a name stands for. Queries on a TypeInfo climb the m_Base chain from the derived
 * class upwards. TypeRegistry keeps two name indexes that Add fills together and the lookups read;
 * they hold plain pointers and take no lock.
 */
#include "engine/core/TypeInfo.h"

#include "engine/base/Assert.h"

#include <algorithm>

namespace engine
{
namespace
{
struct Registry
{
    std::map<std::string, TypeInfo*, std::less<>> byFullName;
    std::multimap<std::string, TypeInfo*, std::less<>> bySimpleName;
};
// A function-local static is built on first call, so classes that register during static
// initialization find the maps ready whichever source file runs first.
Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}
} // namespace

bool TypeInfo::IsAssignableTo(const TypeInfo& other) const
{
    for (const TypeInfo* type = this; type; type = type->m_Base)
    {
        if (type == &other)
            return true;
        // The recursion also covers what an interface itself extends; interfaces of base classes
        // are reached as the outer loop climbs.
        for (const TypeInfo* implemented : type->m_Interfaces)
            if (implemented->IsAssignableTo(other))
                return true;
    }
    return false;
}

// Follows base classes only, so for an interface target this gives nullptr even where
// IsAssignableTo is true.
void* TypeInfo::UpcastTo(const TypeInfo& target, void* object) const
{
    const TypeInfo* type = this;
    while (type && type != &target)
    {
        if (!type->m_Base)
            return nullptr;
        // A base may sit at another address inside the object, so the pointer is converted one
        // class at a time along with the type.
        object = type->m_ToBase(object);
        type = type->m_Base;
    }
    return type ? object : nullptr;
}

// The most derived match wins, hiding a base field of the same name. When nothing matches, `owner`
// is left unwritten.
const FieldInfo* TypeInfo::FindField(std::string_view name, const TypeInfo** owner) const
{
    for (const TypeInfo* type = this; type; type = type->m_Base)
    {
        for (const FieldInfo& field : type->m_Fields)
        {
            if (field.name == name)
            {
                if (owner)
                    *owner = type;
                return &field;
            }
        }
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view name, const TypeInfo** owner) const
{
    for (const TypeInfo* type = this; type; type = type->m_Base)
    {
        for (const MethodInfo& method : type->m_Methods)
        {
            if (method.name == name)
            {
                if (owner)
                    *owner = type;
                return &method;
            }
        }
    }
    return nullptr;
}

void TypeInfo::CopyFields(void* target, const void* source, CloneContext& ctx) const
{
    // m_ToBase takes a mutable pointer; the cast only lets the source address be converted, and
    // the copy functions receive it as const again.
    if (m_Base)
        m_Base->CopyFields(m_ToBase(target), m_ToBase(const_cast<void*>(source)), ctx);
    for (const FieldInfo& field : m_Fields)
        field.copy(target, source, ctx);
}

void TypeRegistry::Add(TypeInfo& type)
{
    Registry& registry = GetRegistry();
    // Adding the same TypeInfo twice changes nothing. A different one under a taken name trips the
    // assertion and enters neither index.
    auto [it, inserted] = registry.byFullName.emplace(type.FullName(), &type);
    ENGINE_ASSERT(inserted || it->second == &type,
                  "two classes registered under the full name " + type.FullName());
    if (inserted)
        registry.bySimpleName.emplace(type.Name(), &type);
}

const TypeInfo* TypeRegistry::FindByFullName(std::string_view fullName)
{
    Registry& registry = GetRegistry();
    auto it = registry.byFullName.find(fullName);
    return it == registry.byFullName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::string_view name)
{
    if (const TypeInfo* type = FindByFullName(name))
        return type;
    auto [first, last] = GetRegistry().bySimpleName.equal_range(name);
    // With "a.Timer" and "b.Timer" registered, "Timer" gives nullptr, while either full name still
    // resolves.
    if (first == last || std::next(first) != last)
        return nullptr;
    return first->second;
}

bool TypeRegistry::IsAmbiguous(std::string_view simpleName)
{
    return GetRegistry().bySimpleName.count(simpleName) > 1;
}

std::vector<const TypeInfo*> TypeRegistry::AllTypes()
{
    std::vector<const TypeInfo*> types;
    for (const auto& [name, type] : GetRegistry().byFullName)
        types.push_back(type);
    return types;
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteTypesAssignableTo(const TypeInfo& base)
{
    std::vector<const TypeInfo*> types;
    for (const auto& [name, type] : GetRegistry().byFullName)
        if (!type->IsAbstract() && type->IsAssignableTo(base))
            types.push_back(type);
    return types;
}

} // namespace engine
