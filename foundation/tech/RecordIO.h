#pragma once

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace TavrinPackages::Tool::Data
{

class RecordIO;

// A record that describes its members once, for both directions: `void Serialize(RecordIO& io)` calls
// io.Field for each member.
template <typename T>
concept SerializableRecord = requires(T& record, RecordIO& io)
{
    record.Serialize(io);
};

// Reads members of a record from a JSON object, or writes them into one, through one description per record
// class (Serialize). Reading never throws: a missing key keeps the member's current value; a value of the
// wrong shape logs one error naming the source, the JSON path and the key, and keeps the current value too;
// a null counts as missing.
// Values: bool, integers, floats, strings, vectors of values, and records that are SerializableRecord.
class RecordIO
{
public:
    using Json = nlohmann::ordered_json;

    // Reads from `in`; `source` names the file in messages. `in` must outlive the reader.
    static RecordIO Reader(const Json& in, std::string source);
    // Writes into `out` (made an object), which must outlive the writer.
    static RecordIO Writer(Json& out);

    bool IsReading() const { return m_In != nullptr; }
    // How many values were refused while reading (this reader and its nested readers).
    int ErrorCount() const { return *m_Errors; }

    template <typename T> void Field(std::string_view key, T& value)
    {
        if (IsReading())
            ReadField(key, value);
        else
            (*m_Out)[std::string(key)] = ToJson(value);
    }

private:
    RecordIO(const Json* in, Json* out, std::string source, std::string path, std::shared_ptr<int> errors)
        : m_In(in), m_Out(out), m_Source(std::move(source)), m_Path(std::move(path)),
          m_Errors(std::move(errors))
    {
    }

    template <typename T> static Json ToJson(T& value)
    {
        if constexpr (SerializableRecord<T>)
        {
            Json nested = Json::object();
            RecordIO writer = Writer(nested);
            value.Serialize(writer);
            return nested;
        }
        else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>)
        {
            Json list = Json::array();
            for (auto& element : value)
                list.push_back(ToJson(element));
            return list;
        }
        else
            return Json(value);
    }

    template <typename T> void ReadField(std::string_view key, T& value)
    {
        auto it = m_In->find(key);
        if (it == m_In->end() || it->is_null())
            return;
        T read = value;
        if (ReadValue(*it, read, m_Path + "/" + std::string(key)))
            value = std::move(read);
    }

    template <typename T> bool ReadValue(const Json& in, T& out, const std::string& path)
    {
        if constexpr (SerializableRecord<T>)
        {
            if (!in.is_object())
                return Refuse(path, "an object", in);
            RecordIO nested(&in, nullptr, m_Source, path, m_Errors);
            out.Serialize(nested);
            return true;
        }
        else if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, std::string>)
        {
            if (!in.is_array())
                return Refuse(path, "an array", in);
            T list;
            for (std::size_t i = 0; i < in.size(); ++i)
            {
                typename T::value_type element{};
                if (!ReadValue(in[i], element, path + "/" + std::to_string(i)))
                    return false;
                list.push_back(std::move(element));
            }
            out = std::move(list);
            return true;
        }
        else
        {
            if (!Accepts<T>(in))
                return Refuse(path, Expected<T>(), in);
            out = in.get<T>();
            return true;
        }
    }

    template <typename T> static bool Accepts(const Json& in)
    {
        if constexpr (std::is_same_v<T, bool>)
            return in.is_boolean();
        else if constexpr (std::is_integral_v<T>)
            return in.is_number_integer() && FitsIn<T>(in);
        else if constexpr (std::is_floating_point_v<T>)
            return in.is_number();
        else
            return in.is_string();
    }
    template <typename T> static bool FitsIn(const Json& in)
    {
        if (in.is_number_unsigned())
            return std::in_range<T>(in.get<std::uint64_t>());
        return std::in_range<T>(in.get<std::int64_t>());
    }
    template <typename T> static const char* Expected()
    {
        if constexpr (std::is_same_v<T, bool>)
            return "true or false";
        else if constexpr (std::is_integral_v<T>)
            return "an integer in range";
        else if constexpr (std::is_floating_point_v<T>)
            return "a number";
        else
            return "a string";
    }

    bool Refuse(const std::string& path, std::string_view expected, const Json& got);

    const Json* m_In = nullptr;
    Json* m_Out = nullptr;
    std::string m_Source;
    std::string m_Path;
    std::shared_ptr<int> m_Errors;
};

} // namespace TavrinPackages::Tool::Data
