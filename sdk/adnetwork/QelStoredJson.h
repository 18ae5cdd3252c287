#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Helpers shared by the statistics payload's records: the stored form writes "none" as null, the payload
// leaves it out. Empty strings stand for "none".
namespace sdk::qel_json
{

template <typename T> nlohmann::ordered_json Nullable(const std::optional<T>& value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

inline nlohmann::ordered_json Nullable(const std::string& value)
{
    return value.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(value);
}

// None when the key is missing or null; throws nlohmann::json::exception for a value of another type.
template <typename T> std::optional<T> ReadOptional(const nlohmann::json& stored, const char* key)
{
    auto it = stored.find(key);
    if (it == stored.end() || it->is_null())
        return std::nullopt;
    return it->get<T>();
}

inline std::string ReadString(const nlohmann::json& stored, const char* key)
{
    return ReadOptional<std::string>(stored, key).value_or(std::string());
}

inline void PutIfSet(nlohmann::ordered_json& out, const char* key, const std::string& value)
{
    if (!value.empty())
        out[key] = value;
}

template <typename T>
void PutIfSet(nlohmann::ordered_json& out, const char* key, const std::optional<T>& value)
{
    if (value)
        out[key] = *value;
}

} // namespace sdk::qel_json
