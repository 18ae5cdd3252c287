/*
 * Writes and reads one value, a string or a boxed Int32, Boolean, Single or Double, in the record
 * layout of .NET binary serialization. The stream is a header, one root record and a message-end
 * byte. SerializeNrbf appends these to a Writer, and DeserializeNrbf walks the same sequence
 * through a Reader, comparing each fixed field with the constant the writer uses. The Reader
 * remembers its first failure, so the steps can be chained and the outcome judged once at the end.
 */
#include "foundation/tech/NrbfFormat.h"

#include <fmt/format.h>

#include <bit>
#include <cstring>
#include <string_view>

namespace TavrinPackages::Tech::BinaryPrefs
{
namespace
{

constexpr std::uint8_t kSerializedStreamHeader = 0x00;
constexpr std::uint8_t kSystemClassWithMembersAndTypes = 0x04;
constexpr std::uint8_t kBinaryObjectString = 0x06;
constexpr std::uint8_t kMessageEnd = 0x0B;
constexpr std::uint8_t kBinaryTypePrimitive = 0x00;

// Written in the header and again as the object id of the root record, which is how the header
// points at the value.
constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::string_view kMemberName = "m_value";

// The boxed primitive behind each alternative of BinaryValue but the string.
struct BoxedPrimitive
{
    std::string_view className;
    std::uint8_t primitiveType;
    std::size_t valueSize;
};
constexpr BoxedPrimitive kInt32{"System.Int32", 8, 4};
constexpr BoxedPrimitive kBoolean{"System.Boolean", 1, 1};
constexpr BoxedPrimitive kSingle{"System.Single", 11, 4};
constexpr BoxedPrimitive kDouble{"System.Double", 6, 8};
// FindBoxed searches this list, so a class without a row here is refused on reading.
constexpr BoxedPrimitive kBoxedPrimitives[] = {kInt32, kBoolean, kSingle, kDouble};

// Raw copies numbers in memory order while the format stores them little-endian: the Int32 1 has
// to come out as 01 00 00 00.
static_assert(std::endian::native == std::endian::little,
              "the record writer assumes a little-endian machine");

class Writer
{
public:
    void Byte(std::uint8_t value) { m_Bytes.push_back(value); }
    // The width written is that of T, so the argument's type decides the layout and must match the
    // field.
    template <typename T> void Raw(T value)
    {
        std::uint8_t buffer[sizeof(T)];
        std::memcpy(buffer, &value, sizeof(T));
        m_Bytes.insert(m_Bytes.end(), buffer, buffer + sizeof(T));
    }
    // The length goes out in groups of seven bits, lowest first, with the top bit set on each byte
    // that has another after it. A length of 300 leaves 0x2C in the low group and 2 above it,
    // giving the bytes AC 02.
    void LengthPrefixedString(std::string_view text)
    {
        auto length = static_cast<std::uint32_t>(text.size());
        // Runs at least once, so an empty string still writes its single length byte, 0.
        do
        {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            Byte(length ? static_cast<std::uint8_t>(group | 0x80) : group);
        } while (length);
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }
    // Moves the buffer out, so it has to be the last call on the writer.
    std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

// Reads records front to back; the first failure is kept and every later read fails too.
class Reader
{
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    bool Failed() const { return !m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    // Returns false so that a check can end with `return Fail(...)`. Only the first message is
    // kept, since later ones would be consequences of it. The message must not be empty, because
    // Failed tests the text itself.
    bool Fail(std::string message)
    {
        if (m_Error.empty())
            m_Error = std::move(message);
        return false;
    }

    // In the read methods, `what` is only the field's name for error messages.
    bool Byte(std::string_view what, std::uint8_t& out) { return Bytes(what, &out, 1); }
    template <typename T> bool Raw(std::string_view what, T& out)
    {
        std::uint8_t buffer[sizeof(T)];
        if (!Bytes(what, buffer, sizeof(T)))
            return false;
        std::memcpy(&out, buffer, sizeof(T));
        return true;
    }
    bool ExpectByte(std::string_view what, std::uint8_t expected)
    {
        std::uint8_t value = 0;
        if (!Byte(what, value))
            return false;
        // The read has already moved m_Offset past the value, so the message steps back by its
        // size: one byte here, four in ExpectInt32.
        if (value != expected)
            return Fail(fmt::format("{} is 0x{:02X} at offset {}, expected 0x{:02X}", what, value,
                                    m_Offset - 1, expected));
        return true;
    }
    bool ExpectInt32(std::string_view what, std::int32_t expected)
    {
        std::int32_t value = 0;
        if (!Raw(what, value))
            return false;
        if (value != expected)
            return Fail(
                fmt::format("{} is {} at offset {}, expected {}", what, value, m_Offset - 4, expected));
        return true;
    }
    bool LengthPrefixedString(std::string_view what, std::string& out)
    {
        std::uint32_t length = 0;
        for (int group = 0;; ++group)
        {
            std::uint8_t value = 0;
            if (!Byte(what, value))
                return false;
            // Five groups at most, and the fifth holds only the top bits of a 31-bit length.
            if (group == 4 && value > 0x07)
                return Fail(fmt::format("the length of {} does not fit in 31 bits", what));
            // The check above also refuses a fifth byte with its top bit set, so the loop ends by
            // then and the shift is at most 28. The bytes AC 02 give 0x2C, then 2 << 7 added to
            // it: 44 + 256 = 300.
            length |= static_cast<std::uint32_t>(value & 0x7F) << (7 * group);
            if (!(value & 0x80))
                break;
        }
        // The claimed length comes from the data, so it is compared with what is left before
        // anything is allocated or copied.
        if (length > Remaining())
            return Fail(fmt::format("{} claims {} bytes but only {} remain", what, length, Remaining()));
        out.assign(reinterpret_cast<const char*>(m_Bytes.data() + m_Offset), length);
        m_Offset += length;
        return true;
    }
    bool ExpectString(std::string_view what, std::string_view expected)
    {
        std::string value;
        if (!LengthPrefixedString(what, value))
            return false;
        if (value != expected)
            return Fail(fmt::format("{} is \"{}\", expected \"{}\"", what, value, expected));
        return true;
    }
    // Serves as the verdict on the whole read: false if an earlier step failed, and also if bytes
    // are left over.
    bool ExpectEnd()
    {
        if (Failed())
            return false;
        if (Remaining() != 0)
            return Fail(fmt::format("{} bytes follow the message end", Remaining()));
        return true;
    }

private:
    // Cannot wrap around, because m_Offset moves forward only after a check against this value.
    std::size_t Remaining() const { return m_Bytes.size() - m_Offset; }
    // On failure neither `out` nor the offset changes. The test for an earlier failure comes
    // first, which is what makes an error stick for the reads that follow.
    bool Bytes(std::string_view what, std::uint8_t* out, std::size_t count)
    {
        if (Failed())
            return false;
        if (Remaining() < count)
            return Fail(fmt::format("the data ends inside {} (offset {})", what, m_Offset));
        std::memcpy(out, m_Bytes.data() + m_Offset, count);
        m_Offset += count;
        return true;
    }

    // A view, not a copy: the caller's buffer must outlive the reader.
    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Offset = 0;
    std::string m_Error;
};

// Writes 17 bytes, one for the record type and four for each of the numbers. The order has to
// match ReadHeader.
void WriteHeader(Writer& writer)
{
    writer.Byte(kSerializedStreamHeader);
    writer.Raw(kRootId);
    writer.Raw(kHeaderId);
    writer.Raw(kMajorVersion);
    writer.Raw(kMinorVersion);
}

// Writes everything of a boxed primitive but its value, which the caller must append directly
// afterwards in the type that `boxed` describes.
void WriteBoxedHead(Writer& writer, const BoxedPrimitive& boxed)
{
    writer.Byte(kSystemClassWithMembersAndTypes);
    writer.Raw(kRootId);
    writer.LengthPrefixedString(boxed.className);
    // The member count. The explicit type holds it to the four bytes that ReadSystemClass expects.
    writer.Raw(std::int32_t{1});
    writer.LengthPrefixedString(kMemberName);
    writer.Byte(kBinaryTypePrimitive);
    writer.Byte(boxed.primitiveType);
}

bool ReadHeader(Reader& reader)
{
    return reader.ExpectByte("the serialization header's record type", kSerializedStreamHeader) &&
           reader.ExpectInt32("the root id", kRootId) && reader.ExpectInt32("the header id", kHeaderId) &&
           reader.ExpectInt32("the major version", kMajorVersion) &&
           reader.ExpectInt32("the minor version", kMinorVersion);
}

// The match is exact, and null stands for an unsupported class. The pointer refers to the constant
// table, so it stays valid.
const BoxedPrimitive* FindBoxed(std::string_view className)
{
    for (const BoxedPrimitive& boxed : kBoxedPrimitives)
        if (boxed.className == className)
            return &boxed;
    return nullptr;
}

// Boolean is the case left after the other three, so a primitive added to kBoxedPrimitives needs
// its own branch here or it would be read as a Boolean.
std::optional<BinaryValue> ReadBoxedValue(Reader& reader, const BoxedPrimitive& boxed)
{
    if (boxed.primitiveType == kInt32.primitiveType)
    {
        std::int32_t value = 0;
        return reader.Raw("the Int32 value", value) ? std::optional<BinaryValue>(value) : std::nullopt;
    }
    if (boxed.primitiveType == kSingle.primitiveType)
    {
        float value = 0;
        return reader.Raw("the Single value", value) ? std::optional<BinaryValue>(value) : std::nullopt;
    }
    if (boxed.primitiveType == kDouble.primitiveType)
    {
        double value = 0;
        return reader.Raw("the Double value", value) ? std::optional<BinaryValue>(value) : std::nullopt;
    }
    std::uint8_t value = 0;
    if (!reader.Byte("the Boolean value", value))
        return std::nullopt;
    // A byte other than 0 or 1 is refused instead of being taken as true.
    if (value > 1)
    {
        reader.Fail(fmt::format("the Boolean value is {}, expected 0 or 1", value));
        return std::nullopt;
    }
    return BinaryValue(std::in_place_type<bool>, value == 1);
}

// Expects the record type byte to have been consumed already by ReadRootRecord. The class name
// selects the row that the rest of the record is checked against.
std::optional<BinaryValue> ReadSystemClass(Reader& reader)
{
    std::string className;
    if (!reader.ExpectInt32("the object id", kRootId) ||
        !reader.LengthPrefixedString("the class name", className))
        return std::nullopt;
    const BoxedPrimitive* boxed = FindBoxed(className);
    if (!boxed)
    {
        reader.Fail(
            fmt::format("the class \"{}\" is not a boxed Int32, Boolean, Single or Double", className));
        return std::nullopt;
    }
    // The type code has to agree with the class name: "System.Int32" followed by code 11, the one
    // for Single, is an error.
    if (!reader.ExpectInt32("the member count", 1) || !reader.ExpectString("the member name", kMemberName) ||
        !reader.ExpectByte("the member's binary type", kBinaryTypePrimitive) ||
        !reader.ExpectByte("the member's primitive type", boxed->primitiveType))
        return std::nullopt;
    return ReadBoxedValue(reader, *boxed);
}

std::optional<BinaryValue> ReadString(Reader& reader)
{
    std::string text;
    if (!reader.ExpectInt32("the object id", kRootId) || !reader.LengthPrefixedString("the string", text))
        return std::nullopt;
    return BinaryValue(std::in_place_type<std::string>, std::move(text));
}

// The first byte decides how the rest is read. Each path that returns nullopt has recorded a
// failure in the reader, which DeserializeNrbf relies on for its error text.
std::optional<BinaryValue> ReadRootRecord(Reader& reader)
{
    std::uint8_t recordType = 0;
    if (!reader.Byte("the root object's record type", recordType))
        return std::nullopt;
    if (recordType == kSystemClassWithMembersAndTypes)
        return ReadSystemClass(reader);
    if (recordType == kBinaryObjectString)
        return ReadString(reader);
    reader.Fail(
        fmt::format("the root object's record type is 0x{:02X}, expected 0x04 (a boxed primitive) or 0x06 "
                    "(a string)",
                    recordType));
    return std::nullopt;
}

} // namespace

// As an example, `true` takes 53 bytes: 17 of header, 34 of boxed head, one for the value and one
// for the message end.
std::vector<std::uint8_t> SerializeNrbf(const BinaryValue& value)
{
    Writer writer;
    WriteHeader(writer);
    if (const auto* text = std::get_if<std::string>(&value))
    {
        writer.Byte(kBinaryObjectString);
        writer.Raw(kRootId);
        writer.LengthPrefixedString(*text);
    }
    else if (const auto* number = std::get_if<int>(&value))
    {
        WriteBoxedHead(writer, kInt32);
        writer.Raw(static_cast<std::int32_t>(*number));
    }
    else if (const auto* flag = std::get_if<bool>(&value))
    {
        WriteBoxedHead(writer, kBoolean);
        writer.Byte(*flag ? 1 : 0);
    }
    else if (const auto* single = std::get_if<float>(&value))
    {
        WriteBoxedHead(writer, kSingle);
        writer.Raw(*single);
    }
    else
    {
        // Reached by double alone. Another alternative added to BinaryValue without a branch above
        // would end up here, and std::get would throw.
        WriteBoxedHead(writer, kDouble);
        writer.Raw(std::get<double>(value));
    }
    writer.Byte(kMessageEnd);
    return writer.Take();
}

// `error` is written only on failure and otherwise keeps what the caller had in it.
std::optional<BinaryValue> DeserializeNrbf(std::span<const std::uint8_t> bytes, std::string& error)
{
    Reader reader(bytes);
    std::optional<BinaryValue> value;
    if (ReadHeader(reader))
        value = ReadRootRecord(reader);
    if (value)
        reader.ExpectByte("the message end's record type", kMessageEnd);
    // A value may already have been read when the end byte is wrong or extra bytes follow, so this
    // check decides the result, not `value`.
    if (!reader.ExpectEnd())
    {
        error = reader.Error();
        return std::nullopt;
    }
    return value;
}

} // namespace TavrinPackages::Tech::BinaryPrefs
