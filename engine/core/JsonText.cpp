/*
 * Turns JSON text into a document through nlohmann's event parser, with an explicit stack of open
 * containers in place of recursion. Opening an array or object pushes an entry, values go into the
 * top entry, and closing pops the finished container and adds it to the one below. A value that
 * arrives while the stack is empty is the root. A handler that returns false stops the parse, and
 * the message it stored becomes the caller's error.
 */
#include "engine/core/JsonText.h"

#include <fmt/format.h>

#include <cmath>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace engine
{
namespace
{
// Builds a document from the parser's events without recursion, refusing nesting past kMaxJsonDepth as soon
// as it opens. Keys of each open object are indexed, so an object of n keys costs O(n) and not the O(n^2) of
// ordered_json's own linear key search; a repeated key keeps its first place and takes the last value, as
// nlohmann's own parser does.
// NOLINTNEXTLINE(bugprone-exception-escape): only the JSON values' own destructor can throw (bad_alloc).
template <typename BasicJson> class DocumentBuilder : public nlohmann::json_sax<BasicJson>
{
public:
    using number_integer_t = typename BasicJson::number_integer_t;
    using number_unsigned_t = typename BasicJson::number_unsigned_t;
    using number_float_t = typename BasicJson::number_float_t;
    using string_t = typename BasicJson::string_t;
    using binary_t = typename BasicJson::binary_t;

    bool null() override { return Add(BasicJson(nullptr)); }
    bool boolean(bool value) override { return Add(BasicJson(value)); }
    bool number_integer(number_integer_t value) override { return Add(BasicJson(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Add(BasicJson(value)); }
    bool number_float(number_float_t value, const string_t& text) override
    {
        // JSON has no notation for infinity or NaN, so such a value ends the parse instead of
        // entering the document.
        if (!std::isfinite(value))
            return Fail("number overflow parsing '" + text + "'");
        return Add(BasicJson(value));
    }
    bool string(string_t& value) override { return Add(BasicJson(std::move(value))); }
    bool binary(binary_t& value) override { return Add(BasicJson::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(BasicJson::object()); }
    bool start_array(std::size_t) override { return Open(BasicJson::array()); }
    bool key(string_t& value) override
    {
        m_Open.back().key = std::move(value);
        return true;
    }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override
    {
        return Fail(error.what());
    }

    const std::string& Error() const { return m_Error; }
    BasicJson TakeResult() { return std::move(m_Result); }

private:
    // One container still being filled. `key` is the member name waiting for its value; it is held
    // per level, so keys inside a nested object don't overwrite the outer one.
    struct OpenValue
    {
        BasicJson value;
        string_t key;
        std::unordered_map<string_t, std::size_t> keyIndex;
    };

    bool Fail(std::string message)
    {
        m_Error = std::move(message);
        return false;
    }

    bool Open(BasicJson container)
    {
        // The size is tested before the push: with 64 containers open, the 65th is refused.
        if (m_Open.size() >= static_cast<std::size_t>(kMaxJsonDepth))
            return Fail(fmt::format("nested deeper than {} levels", kMaxJsonDepth));
        m_Open.push_back({std::move(container), {}, {}});
        return true;
    }

    bool Close()
    {
        // The container must leave the stack before Add runs, since Add stores into whatever is on
        // top.
        BasicJson done = std::move(m_Open.back().value);
        m_Open.pop_back();
        return Add(std::move(done));
    }

    bool Add(BasicJson value)
    {
        if (m_Open.empty())
        {
            m_Result = std::move(value);
            return true;
        }
        OpenValue& parent = m_Open.back();
        if (parent.value.is_array())
            parent.value.template get_ref<typename BasicJson::array_t&>().push_back(std::move(value));
        else
            AddMember(parent, std::move(value));
        return true;
    }

    static void AddMember(OpenValue& parent, BasicJson value)
    {
        auto& members = parent.value.template get_ref<typename BasicJson::object_t&>();
        if constexpr (std::is_same_v<BasicJson, nlohmann::ordered_json>)
        {
            // The index takes a copy of the key, because the member list moves the original out
            // afterwards. For {"a":1,"b":2,"a":3} the second "a" finds slot 0 and overwrites the
            // 1, giving a=3, b=2.
            auto [slot, added] = parent.keyIndex.try_emplace(parent.key, members.size());
            // Calls on the Container base append or index by position, bypassing ordered_map's own
            // versions, which search by key.
            if (added)
                members.Container::emplace_back(std::move(parent.key), std::move(value));
            else
                members.Container::operator[](slot->second).second = std::move(value);
        }
        else
        {
            members.insert_or_assign(std::move(parent.key), std::move(value));
        }
    }

    std::vector<OpenValue> m_Open;
    BasicJson m_Result;
    std::string m_Error;
};

} // namespace

template <typename BasicJson>
std::optional<BasicJson> ParseJsonText(std::string_view text, std::string& error)
{
    DocumentBuilder<BasicJson> builder;
    if (BasicJson::sax_parse(text, &builder))
        return builder.TakeResult();
    error = builder.Error();
    return std::nullopt;
}

// The template's body is visible only here, so these are the two types other files can link
// against.
template std::optional<nlohmann::json> ParseJsonText(std::string_view, std::string&);
template std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view, std::string&);

} // namespace engine
