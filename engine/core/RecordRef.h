#pragma once

#include "engine/core/FieldCodecs.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string>
#include <utility>

namespace engine
{

// A reference from one data asset to a record asset of class T (or derived), as the editor's asset fields
// are: read from {"record": "data/x.json"} (null for none), loaded on first use and shared through
// the record cache. Code may also give the record itself (a level built at run time). Copies share what they
// reference.
template <typename T> class RecordRef
{
public:
    RecordRef() = default;
    explicit RecordRef(std::string path) : m_Path(std::move(path)) {}
    explicit RecordRef(std::shared_ptr<const T> record) : m_Record(std::move(record)) {}

    // The asset path; empty for none, and for a record given by code.
    const std::string& Path() const { return m_Path; }
    bool IsEmpty() const { return m_Path.empty() && !m_Record; }

    // The record; nullptr when empty or when the file fails to load (logged once by the loader: a failed load
    // is not tried again by this reference).
    std::shared_ptr<const T> Get() const
    {
        if (!m_Record && !m_Path.empty() && !m_LoadFailed)
        {
            m_Record = Resources::LoadRecord<T>(m_Path);
            m_LoadFailed = !m_Record;
        }
        return m_Record;
    }

private:
    std::string m_Path;
    mutable std::shared_ptr<const T> m_Record; // null until loaded
    mutable bool m_LoadFailed = false;
};

// {"record": "data/x.json"} or null; the file must exist when the field is read (it is loaded on first use,
// so records may refer to each other in any order).
template <typename T> struct FieldCodec<RecordRef<T>> : fields::CopiedByValue<RecordRef<T>>
{
    static std::string TypeName() { return "record<" + fields::DisplayName<T>() + ">"; }
    static bool Read(const nlohmann::json& value, RecordRef<T>& out, FieldReadContext& ctx)
    {
        if (value.is_null())
        {
            out = RecordRef<T>();
            return true;
        }
        auto key = value.is_object() ? value.find("record") : value.end();
        if (!value.is_object() || key == value.end() || !key->is_string() || value.size() != 1)
            return ctx.Expected("null or {\"record\": \"data/x.json\"}", value);
        const std::string path = key->template get<std::string>();
        std::optional<std::string> resolved = Resources::ResolvePath(path);
        if (!resolved)
            return ctx.Fail("no record file \"" + path + "\"");
        out = RecordRef<T>(*resolved);
        return true;
    }
};

} // namespace engine
