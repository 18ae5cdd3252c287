#pragma once

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/JsonFiles.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace TavrinPackages::Tech
{

// Records and arrays of records kept as JSON text files in the data folder (paths relative to it). A record
// type T converts to and from JSON through nlohmann's to_json / from_json: for nlohmann::ordered_json, so
// that members keep the record's field order, or else for nlohmann::json (members then sorted by name).
//
// An array is stored wrapped in an object whose only member is "array". Text is pretty-printed.
//
// Reading never throws: text that is not JSON, or JSON of the wrong shape, logs one error naming the
// operation and the source, fills `error` when given (so that a caller that must go on can tell a bad file
// from a missing one), and gives the default (an empty list for arrays). Writes are atomic; appending
// rewrites the whole file with the new text after the old.
class JsonHelper
{
public:
    static constexpr std::string_view kArrayMember = "array";

    template <typename T> static std::string ToJsonArray(const std::vector<T>& array)
    {
        Json wrapper = Json::object();
        wrapper[std::string(kArrayMember)] = ToJsonValues(array);
        return engine::DumpJson(wrapper);
    }

    // `json` is the text of a bare JSON array; it is read as {"array": <json>}.
    template <typename T>
    static std::vector<T> FromJsonArray(std::string_view json, std::string* error = nullptr)
    {
        const std::string wrapped = "{ \"array\": " + std::string(json) + "}";
        return FromJsonArrayWithWrapper<T>(wrapped, error, "FromJsonArray");
    }

    // `json` is the text of a wrapper object.
    template <typename T>
    static std::vector<T> FromJsonArrayWithWrapper(std::string_view json, std::string* error = nullptr,
                                                   std::string_view source = "FromJsonArrayWithWrapper")
    {
        std::vector<T> array;
        ReadWrapper(json, source, error,
                    [&](const Json& values) { array = FromJsonValue<std::vector<T>>(values); });
        return array;
    }

    // Writes the record (appending its text after the file's when `append`).
    template <typename T> static bool Save(std::string_view filePath, const T& item, bool append)
    {
        return WriteText(filePath, engine::DumpJson(ToJsonValue(item)), append);
    }
    template <typename T>
    static bool SaveArray(std::string_view filePath, const std::vector<T>& item, bool append)
    {
        return WriteText(filePath, ToJsonArray(item), append);
    }

    // The file's record; T{} when there is no file (nothing else is touched) or it cannot be read.
    template <typename T> static T Load(std::string_view filePath, std::string* error = nullptr)
    {
        if (!engine::Files::Exists(engine::FileRoot::Data, filePath))
            return T{};
        T item{};
        ReadText(filePath, error,
                 [&](const std::string& text) {
                     ParseDocument(text, filePath, error,
                                   [&](const Json& document) { item = FromJsonValue<T>(document); });
                 });
        return item;
    }

    // The file's array as a new list; an empty list when there is no file or it cannot be read.
    template <typename T>
    static std::vector<T> LoadArray(std::string_view filePath, std::string* error = nullptr)
    {
        if (!engine::Files::Exists(engine::FileRoot::Data, filePath))
            return {};
        std::vector<T> array;
        ReadText(filePath, error,
                 [&](const std::string& text)
                 { array = FromJsonArrayWithWrapper<T>(text, error, filePath); });
        return array;
    }

private:
    using Json = nlohmann::ordered_json;

    template <typename T> static Json ToJsonValue(const T& item)
    {
        if constexpr (std::is_constructible_v<Json, const T&>)
            return Json(item);
        else
            return Json::parse(nlohmann::json(item).dump());
    }
    template <typename T> static Json ToJsonValues(const std::vector<T>& array)
    {
        Json values = Json::array();
        for (const T& item : array)
            values.push_back(ToJsonValue(item));
        return values;
    }
    // Throws nlohmann::json::exception on a value of the wrong shape (caught by the callers below).
    template <typename T> static T FromJsonValue(const Json& value)
    {
        if constexpr (requires { value.template get<T>(); })
            return value.template get<T>();
        else
            return nlohmann::json::parse(value.dump()).template get<T>();
    }

    static bool WriteText(std::string_view filePath, const std::string& text, bool append);
    static void ReadText(std::string_view filePath, std::string* error,
                         const std::function<void(const std::string&)>& use);
    // Parses `text` and hands the document to `use`; a parse error or a wrong shape thrown by `use` is
    // logged with `source` and reported through `error`.
    static void ParseDocument(std::string_view text, std::string_view source, std::string* error,
                              const std::function<void(const Json&)>& use);
    static void ReadWrapper(std::string_view text, std::string_view source, std::string* error,
                            const std::function<void(const Json&)>& use);
};

} // namespace TavrinPackages::Tech
