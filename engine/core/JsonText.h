#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine
{

// Documents read from files are outside data and may be damaged or hostile, so they are parsed here: parsing
// never recurses and refuses a document nested deeper than kMaxJsonDepth (arrays and objects counted; our
// formats use a few levels) as soon as it opens, so code that walks a document recursively (dump,
// conversions) stays within that depth. An object of n keys parses in O(n), the same for ordered_json,
// whose own key search is linear; a repeated key keeps its first place and takes the last value.
inline constexpr int kMaxJsonDepth = 64;

// The document; nullopt with the reason in `error` for a syntax error, a number out of range or a document
// nested too deeply. BasicJson is nlohmann::json or nlohmann::ordered_json.
template <typename BasicJson>
std::optional<BasicJson> ParseJsonText(std::string_view text, std::string& error);

extern template std::optional<nlohmann::json> ParseJsonText(std::string_view, std::string&);
extern template std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view, std::string&);

} // namespace engine
