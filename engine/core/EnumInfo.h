#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{

// One named constant of an enumeration.
struct EnumEntry
{
    std::string name;
    std::int64_t value = 0;

    EnumEntry(std::string entryName, std::int64_t entryValue) : name(std::move(entryName)), value(entryValue)
    {
    }
    template <typename E>
    requires std::is_enum_v<E> EnumEntry(std::string entryName, E entryValue)
        : name(std::move(entryName)), value(static_cast<std::int64_t>(entryValue))
    {
    }
};

// The names of one enumeration's constants, so that data files and messages can use them. Made once per enum
// by ENGINE_REGISTER_ENUM (or ENGINE_REGISTER_MEMBER_ENUM) and reached through EnumInfoOf<E>().
class EnumInfo
{
public:
    // Names must be unique; several names may share a value (the first one is the value's name).
    EnumInfo(std::string name, std::vector<EnumEntry> entries);

    const std::string& Name() const { return m_Name; }
    const std::vector<EnumEntry>& Entries() const { return m_Entries; }
    // Exact, case-sensitive match; nullptr when no constant has the name.
    const EnumEntry* FindByName(std::string_view name) const;
    // The first constant with the value; nullptr when none has it.
    const EnumEntry* FindByValue(std::int64_t value) const;
    // The constant's name, or the number as text when no constant has the value.
    std::string NameOf(std::int64_t value) const;
    // "START, IDLE, PLAY" for messages.
    std::string ListNames() const;

private:
    std::string m_Name;
    std::vector<EnumEntry> m_Entries;
};

// An enum whose names were registered (the registration macro defines EngineEnumInfo, found by argument-
// dependent lookup in the enum's namespace or class).
template <typename E>
concept RegisteredEnum = std::is_enum_v<E> && requires(E value)
{
    {
        EngineEnumInfo(value)
        } -> std::same_as<const EnumInfo&>;
};

template <RegisteredEnum E> const EnumInfo& EnumInfoOf()
{
    return EngineEnumInfo(E{});
}

// The constant's registered name ("IDLE"), or its number as text when it has none.
template <RegisteredEnum E> std::string EnumName(E value)
{
    return EnumInfoOf<E>().NameOf(static_cast<std::int64_t>(value));
}

// Parses a constant's name; false (and `out` untouched) for an unknown name.
template <RegisteredEnum E> bool TryParseEnum(std::string_view name, E& out)
{
    const EnumEntry* entry = EnumInfoOf<E>().FindByName(name);
    if (!entry)
        return false;
    out = static_cast<E>(entry->value);
    return true;
}

} // namespace engine

// After an enum declared at namespace scope, in the same namespace (usually right after it in its header):
//   ENGINE_REGISTER_ENUM(GameState, {{"START", GameState::START}, {"IDLE", GameState::IDLE}})
// Values may be given as the constants or as numbers.
#define ENGINE_REGISTER_ENUM(Enum, ...)                                                                      \
    inline const ::engine::EnumInfo& EngineEnumInfo(Enum)                                                    \
    {                                                                                                        \
        static const ::engine::EnumInfo info(#Enum, __VA_ARGS__);                                            \
        return info;                                                                                         \
    }

// The same for an enum declared inside a class, placed in the class body after the enum.
#define ENGINE_REGISTER_MEMBER_ENUM(Enum, ...)                                                               \
    friend const ::engine::EnumInfo& EngineEnumInfo(Enum)                                                    \
    {                                                                                                        \
        static const ::engine::EnumInfo info(#Enum, __VA_ARGS__);                                            \
        return info;                                                                                         \
    }
