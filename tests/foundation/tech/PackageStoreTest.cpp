/*
 * Checks how release and content records are read from JSON and how the package to install is
 * chosen. Each record has one Serialize method that works in both directions: a RecordIO made by
 * Reader fills the record, and one made by Writer fills a JSON value. The tests feed in literal
 * JSON and look at the resulting fields, the chosen asset or the JSON written back.
 */
#include "foundation/tech/PackageStore.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace foundation::testing
{
namespace
{
using namespace TavrinPackages::Tool;

Release ReadRelease(const char* text)
{
    const RecordIO::Json json = RecordIO::Json::parse(text);
    RecordIO reader = RecordIO::Reader(json, "release");
    Release release;
    release.Serialize(reader);
    return release;
}

TEST(PackageStoreTest, AReleaseReadsFromTheServicesJsonWithNullsAsDefaults)
{
    // Must exist before the read, so that errors logged during parsing are counted.
    engine::LogCapture capture;
    const Release release = ReadRelease(R"({
        "url": "https://example.invalid/releases/1", "id": 40123456789, "tag_name": "v1.2", "name": null,
        "draft": false, "prerelease": true, "author": {"login": "maker", "id": 7, "site_admin": false},
        "assets": [
            {"name": "notes.txt", "label": null, "size": 12, "uploader": {"login": "maker"}},
            {"name": "kit-1.2.chiselpackage", "size": 2048, "download_count": 3},
            {"name": "kit-1.2-extra.chiselpackage"}
        ],
        "body": "Fixes"})");
    EXPECT_EQ(capture.Count(engine::LogLevel::Error), 0);
    // This id is larger than 4294967295, so it would be cut short in a 32-bit field.
    EXPECT_EQ(release.id, 40123456789);
    // A null in the JSON ends up as the empty string and logs no error.
    EXPECT_EQ(release.name, "");
    EXPECT_TRUE(release.prerelease);
    EXPECT_EQ(release.author.login, "maker");
    ASSERT_EQ(release.assets.size(), 3u);
    EXPECT_EQ(release.assets[0].uploader.login, "maker");
    const Asset* package = release.InstallablePackage();
    ASSERT_NE(package, nullptr);
    // Two assets end in .chiselpackage; the first in list order wins, and notes.txt before them is
    // passed over.
    EXPECT_EQ(package->name, "kit-1.2.chiselpackage");
}

TEST(PackageStoreTest, AReleaseWithoutAPackageFileHasNoInstallablePackage)
{
    // An asset with another extension does not qualify, and the next line shows that a missing
    // asset list gives the same null result as a list without a match. Callers must therefore
    // check the pointer.
    EXPECT_EQ(ReadRelease(R"({"assets": [{"name": "source.zip"}]})").InstallablePackage(), nullptr);
    EXPECT_EQ(ReadRelease(R"({})").InstallablePackage(), nullptr);
}

TEST(PackageStoreTest, ListContainerToString)
{
    // Covers no separator for zero or one entry, and none after the last of several.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "[]"}, {{"a"}, "[a]"}, {{"a", "b", "c"}, "[a, b, c]"}};
    for (const auto& [list, text] : cases)
    {
        ListContainer container;
        container.dataList = list;
        EXPECT_EQ(container.ToString(), text);
    }
}

TEST(PackageStoreTest, ContentKeepsItsLinks)
{
    const RecordIO::Json json = RecordIO::Json::parse(
        R"({"name": "kit", "type": "dir", "size": 0, "_links": {"self": "s", "git": "g", "html": "h"}})");
    RecordIO reader = RecordIO::Reader(json, "content");
    Content content;
    content.Serialize(reader);
    EXPECT_EQ(content._links.git, "g");
    // The writer fills this value, so it has to be declared first and read only after Serialize
    // has run.
    RecordIO::Json written;
    RecordIO writer = RecordIO::Writer(written);
    content.Serialize(writer);
    // The links must be written back as a nested object under the same "_links" key they were read
    // from.
    EXPECT_EQ(written["_links"]["html"], "h");
    EXPECT_EQ(written["type"], "dir");
}

} // namespace
} // namespace foundation::testing
