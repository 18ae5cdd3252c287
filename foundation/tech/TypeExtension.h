#pragma once

#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace TavrinPackages::Tool::Data
{

// Readable type names, as the data store's index shows them: a registered class by its simple name; the
// value types by the names the kit's data uses (Int32, Single, String ...); a list as "List[" element "]" and
// a map as "Dictionary[" key "," value "]".
class TypeExtension
{
public:
    static std::string FriendlyName(const engine::TypeInfo& type) { return type.Name(); }

    template <typename T> static std::string FriendlyName()
    {
        if constexpr (requires { T::StaticType(); })
            return FriendlyName(T::StaticType());
        else if constexpr (IsVector<T>::value)
            return "List[" + FriendlyName<typename T::value_type>() + "]";
        else if constexpr (IsMap<T>::value)
            return "Dictionary[" + FriendlyName<typename T::key_type>() + "," +
                   FriendlyName<typename T::mapped_type>() + "]";
        else
            return ValueTypeName<T>();
    }

private:
    template <typename T> struct IsVector : std::false_type
    {
    };
    template <typename E, typename A> struct IsVector<std::vector<E, A>> : std::true_type
    {
    };
    template <typename T> struct IsMap : std::false_type
    {
    };
    template <typename K, typename V, typename C, typename A>
    struct IsMap<std::map<K, V, C, A>> : std::true_type
    {
    };

    template <typename T> static std::string ValueTypeName()
    {
        if constexpr (std::is_same_v<T, bool>)
            return "Boolean";
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return "Int32";
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return "Int64";
        else if constexpr (std::is_same_v<T, float>)
            return "Single";
        else if constexpr (std::is_same_v<T, double>)
            return "Double";
        else if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else
            static_assert(sizeof(T) == 0, "FriendlyName: no readable name for this type");
    }
};

// The program's types, for lookups by name.
class SerializationHelper
{
public:
    static std::vector<const engine::TypeInfo*> GetTypes() { return engine::TypeRegistry::AllTypes(); }
};

} // namespace TavrinPackages::Tool::Data
