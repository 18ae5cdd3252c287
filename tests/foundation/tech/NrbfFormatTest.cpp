/*
 * Checks the byte format that stores a single int, bool, float, double or string. Golden files pin
 * the exact bytes in both directions: SerializeNrbf must produce them, and DeserializeNrbf must
 * turn them back into the same value. The refusal tests start from those files, change one byte,
 * cut the end off or add a byte, and expect an error instead of a value. Reads go through Read,
 * which also checks that a result and an error message exclude each other.
 */
#include "foundation/tech/NrbfFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace foundation::testing
{
namespace
{
using TavrinPackages::Tech::BinaryPrefs::BinaryValue;
using TavrinPackages::Tech::BinaryPrefs::DeserializeNrbf;
using TavrinPackages::Tech::BinaryPrefs::SerializeNrbf;
using Bytes = std::vector<std::uint8_t>;

// The golden files were written by hand, byte by byte, from the published MS-NRBF record layout.
Bytes Golden(const std::string& name)
{
    // CHISELRUN_SOURCE_DIR comes from the build, so the tests find the golden files whatever the
    // working directory is.
    std::ifstream in(std::filesystem::path(CHISELRUN_SOURCE_DIR) / "tests/foundation/tech/golden" / name,
                     std::ios::binary);
    // This check does not stop the test. A file that cannot be opened yields an empty vector, so
    // callers that index into the result must check its size first.
    EXPECT_TRUE(in) << name;
    // Stream buffer iterators pass whitespace bytes through, which formatted extraction would
    // skip.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::optional<BinaryValue> Read(const Bytes& bytes, std::string* errorOut = nullptr)
{
    std::string error;
    std::optional<BinaryValue> value = DeserializeNrbf(bytes, error);
    // Success must come with an empty error and failure with a message, so a refusal without a
    // reason fails here even in tests that ignore errorOut.
    EXPECT_EQ(value.has_value(), error.empty()) << error;
    if (errorOut)
        *errorOut = error;
    return value;
}

struct GoldenCase
{
    const char* file;
    BinaryValue value;
};

class NrbfGoldenTest : public ::testing::TestWithParam<GoldenCase>
{
};

TEST_P(NrbfGoldenTest, WritesTheGoldenBytesAndReadsThemBack)
{
    const GoldenCase& c = GetParam();
    const Bytes golden = Golden(c.file);
    // The writer is compared with the file rather than with the reader, so a mistake made the same
    // way in both cannot cancel itself out.
    EXPECT_EQ(SerializeNrbf(c.value), golden);
    std::optional<BinaryValue> read = Read(golden);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.value);
}

// in_place_type names the stored alternative outright instead of leaving the choice to a
// conversion from the literal, since the stored type decides which record is written.
INSTANTIATE_TEST_SUITE_P(
    EachValueType, NrbfGoldenTest,
    ::testing::Values(GoldenCase{"Int32_3.tavrinsave", BinaryValue(std::in_place_type<int>, 3)},
                      GoldenCase{"Boolean_true.tavrinsave", BinaryValue(std::in_place_type<bool>, true)},
                      GoldenCase{"Single_1.5.tavrinsave", BinaryValue(std::in_place_type<float>, 1.5f)},
                      GoldenCase{"Double_2.5.tavrinsave", BinaryValue(std::in_place_type<double>, 2.5)},
                      GoldenCase{"String_Control.tavrinsave",
                                 BinaryValue(std::in_place_type<std::string>, "Control")}));

TEST(NrbfFormatTest, ExtremeValuesKeepTheirBits)
{
    // The smallest int is written as -2147483647 - 1 because 2147483648 alone does not fit in an
    // int, so negating it would give a wider type.
    const BinaryValue values[] = {
        BinaryValue(std::in_place_type<int>, -2147483647 - 1),
        BinaryValue(std::in_place_type<bool>, false),
        BinaryValue(std::in_place_type<float>, -0.0f),
        BinaryValue(std::in_place_type<double>, 46022.999988),
        BinaryValue(std::in_place_type<std::string>, ""),
    };
    for (const BinaryValue& value : values)
    {
        std::optional<BinaryValue> read = Read(SerializeNrbf(value));
        ASSERT_TRUE(read);
        // Checked apart from the value so that a change of type shows up as such in the failure
        // output.
        EXPECT_EQ(read->index(), value.index());
        EXPECT_EQ(*read, value);
    }
}

TEST(NrbfFormatTest, A200ByteStringTakesATwoByteLengthPrefix)
{
    const std::string text(200, 'x');
    const Bytes bytes = SerializeNrbf(BinaryValue(std::in_place_type<std::string>, text));
    // Header (17), record type (1), object id (4), then the length: 200 = 0x48 | 0x80, then 1.
    ASSERT_EQ(bytes.size(), 17u + 1 + 4 + 2 + 200 + 1);
    // The length is stored in groups of seven bits, lowest first, and a set high bit means another
    // group follows: 0x48 + 1 * 128 = 72 + 128 = 200.
    EXPECT_EQ(bytes[22], 0xC8);
    EXPECT_EQ(bytes[23], 0x01);
    std::optional<BinaryValue> read = Read(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<std::string>(*read), text);
}

TEST(NrbfFormatTest, NonAsciiTextIsCountedInUtf8Bytes)
{
    const std::string text = "Caf\xC3\xA9 \xE2\x9C\x93"; // "Café ✓": 6 characters, 9 bytes
    const Bytes bytes = SerializeNrbf(BinaryValue(std::in_place_type<std::string>, text));
    // 9 is below 128, so the prefix is one byte, the text starts at offset 23 and the last byte of
    // the file is the message end.
    EXPECT_EQ(bytes[22], 9);
    EXPECT_EQ(Bytes(bytes.begin() + 23, bytes.end() - 1), Bytes(text.begin(), text.end()));
    std::optional<BinaryValue> read = Read(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<std::string>(*read), text);
}

// One field of a good file changed; every one must be refused.
struct Mutation
{
    // Used as the suffix of the test name, so it must be unique in the suite and hold only
    // characters that GoogleTest accepts there.
    const char* name;
    const char* file;
    // Counted from the start of the file and dependent on the class name's length:
    // "System.Boolean" is two bytes longer than "System.Int32", so the value moves from offset 49
    // to 51.
    size_t offset;
    std::uint8_t byte;
    // A part of the expected error text. It proves that the reader stopped at the changed field
    // and not at some later one.
    const char* reasonFragment;
};

class NrbfRefusalTest : public ::testing::TestWithParam<Mutation>
{
};

TEST_P(NrbfRefusalTest, RefusesTheMutatedFile)
{
    const Mutation& m = GetParam();
    Bytes bytes = Golden(m.file);
    // Guards the write below, which would run past the end if the golden file were missing and
    // came back empty.
    ASSERT_LT(m.offset, bytes.size());
    // Integers are little-endian, so replacing the first byte of a four-byte field is enough: 01
    // 00 00 00 becomes 02 00 00 00, which reads as 2.
    bytes[m.offset] = m.byte;
    std::string error;
    EXPECT_FALSE(Read(bytes, &error));
    EXPECT_NE(error.find(m.reasonFragment), std::string::npos) << error;
}

// Offsets in the Int32 file: 0 header record, 1 root id, 5 header id, 9 major, 13 minor, 17 record type,
// 18 object id, 22 class name length, 23..34 "System.Int32", 35 member count, 39 member name length,
// 40..46 "m_value", 47 binary type, 48 primitive type, 49..52 value, 53 message end.
INSTANTIATE_TEST_SUITE_P(
    OneFieldChanged, NrbfRefusalTest,
    ::testing::Values(Mutation{"HeaderRecord", "Int32_3.tavrinsave", 0, 0x01, "serialization header"},
                      Mutation{"RootId", "Int32_3.tavrinsave", 1, 0x02, "root id"},
                      Mutation{"HeaderId", "Int32_3.tavrinsave", 5, 0x00, "header id"},
                      Mutation{"MajorVersion", "Int32_3.tavrinsave", 9, 0x02, "major version"},
                      Mutation{"MinorVersion", "Int32_3.tavrinsave", 13, 0x01, "minor version"},
                      Mutation{"ClassRecordKind", "Int32_3.tavrinsave", 17, 0x05, "record type"},
                      Mutation{"ObjectId", "Int32_3.tavrinsave", 18, 0x02, "object id"},
                      Mutation{"ClassName", "Int32_3.tavrinsave", 33, '6', "System.Int62"},
                      Mutation{"ClassNameTooLong", "Int32_3.tavrinsave", 22, 0x7F, "claims 127 bytes"},
                      Mutation{"MemberCount", "Int32_3.tavrinsave", 35, 0x02, "member count"},
                      Mutation{"MemberName", "Int32_3.tavrinsave", 42, 'V', "m_Value"},
                      Mutation{"BinaryType", "Int32_3.tavrinsave", 47, 0x01, "binary type"},
                      Mutation{"PrimitiveType", "Int32_3.tavrinsave", 48, 0x09, "primitive type"},
                      Mutation{"MessageEnd", "Int32_3.tavrinsave", 53, 0x0C, "message end"},
                      Mutation{"BooleanByte", "Boolean_true.tavrinsave", 51, 0x02, "expected 0 or 1"},
                      Mutation{"StringObjectId", "String_Control.tavrinsave", 18, 0x00, "object id"},
                      Mutation{"StringLength", "String_Control.tavrinsave", 22, 0x09, "claims 9 bytes"}),
    [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.name); });

TEST(NrbfFormatTest, RefusesTruncatedFilesAndBytesAfterTheEnd)
{
    // These three cover a four-byte value, an eight-byte value and a string record, which has no
    // class or member description.
    for (const char* file : {"Int32_3.tavrinsave", "Double_2.5.tavrinsave", "String_Control.tavrinsave"})
    {
        const Bytes golden = Golden(file);
        // Tries each proper prefix, from the empty file up to one that lacks only the final
        // message end byte.
        for (size_t length = 0; length < golden.size(); ++length)
            EXPECT_FALSE(Read(Bytes(golden.begin(), golden.begin() + static_cast<long>(length))))
                << file << " cut to " << length << " bytes";
        Bytes longer = golden;
        longer.push_back(0x00);
        std::string error;
        EXPECT_FALSE(Read(longer, &error)) << file;
        EXPECT_NE(error.find("follow the message end"), std::string::npos) << error;
    }
}

TEST(NrbfFormatTest, RefusesALengthPrefixLongerThanFiveGroups)
{
    const Bytes header = Golden("String_Control.tavrinsave");
    // Keeps the header (17), record type (1) and object id (4), so the new prefix starts at offset
    // 22, where the length belongs.
    Bytes bytes(header.begin(), header.begin() + 22);
    // Four full groups give 28 one bits and 0x0F adds four more, which makes 4294967295. That
    // needs 32 bits, one more than a length may use; a last byte of 0x07 would give the largest
    // allowed value, 2147483647.
    bytes.insert(bytes.end(), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
    std::string error;
    EXPECT_FALSE(Read(bytes, &error));
    EXPECT_NE(error.find("31 bits"), std::string::npos) << error;
}

} // namespace
} // namespace foundation::testing
