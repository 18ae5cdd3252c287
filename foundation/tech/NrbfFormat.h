#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace TavrinPackages::Tech::BinaryPrefs
{

// A value the binary preferences can hold: a boxed Int32, Boolean, Single or Double, or a string.
using BinaryValue = std::variant<int, bool, float, double, std::string>;

// The one-value files of the binary preferences, in the MS-NRBF record format (little endian throughout):
//
//   serialization header   0x00, root id 1, header id -1, major version 1, minor version 0 (17 bytes)
//   int, bool, float,      0x04 (system class with members and types), object id 1, class name
//   double                 "System.Int32" / "System.Boolean" / "System.Single" / "System.Double", member
//                          count 1, member name "m_value", binary type 0 (primitive), primitive type
//                          8 / 1 / 11 / 6, then the value (4 bytes / 1 byte 0 or 1 / 4 bytes / 8 bytes)
//   string                 0x06 (binary object string), object id 1, the text
//   message end            0x0B
//
// Names and texts are length-prefixed UTF-8 (the length in 7-bit groups, low group first, 1 to 5 bytes).
// Reading accepts exactly these records and nothing after the message end.
std::vector<std::uint8_t> SerializeNrbf(const BinaryValue& value);

// The value, or nullopt with `error` saying what is wrong (a truncated record, another record, class or
// member name, a bad length, bytes after the end).
std::optional<BinaryValue> DeserializeNrbf(std::span<const std::uint8_t> bytes, std::string& error);

} // namespace TavrinPackages::Tech::BinaryPrefs
