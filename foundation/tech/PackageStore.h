#pragma once

#include "foundation/tech/RecordIO.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Records of the publisher's package store, an editor tool: their members are named after the JSON of the
// source-hosting service's interface for users, repository contents and releases, and read from it with
// RecordIO (missing or null members keep their defaults). The running game never uses them.
namespace TavrinPackages::Tool
{

using Data::RecordIO;

// The file extension of an installable package of this engine.
inline constexpr std::string_view kPackageFileExtension = ".chiselpackage";

struct Plan
{
    std::string name;
    std::int64_t space = 0;
    std::int64_t collaborators = 0;
    std::int64_t private_repos = 0;

    void Serialize(RecordIO& io);
};

// The account members that users, authors and uploaders share.
struct Account
{
    std::string login;
    std::int64_t id = 0;
    std::string node_id;
    std::string avatar_url;
    std::string gravatar_id;
    std::string url;
    std::string html_url;
    std::string followers_url;
    std::string following_url;
    std::string gists_url;
    std::string starred_url;
    std::string subscriptions_url;
    std::string organizations_url;
    std::string repos_url;
    std::string events_url;
    std::string received_events_url;
    std::string type;
    bool site_admin = false;

    void Serialize(RecordIO& io);
};

struct Author : Account
{
};

struct Uploader : Account
{
};

struct User : Account
{
    std::string name;
    std::string company;
    std::string blog;
    std::string location;
    std::string email;
    bool hireable = false;
    std::string bio;
    std::int64_t public_repos = 0;
    std::int64_t public_gists = 0;
    std::int64_t followers = 0;
    std::int64_t following = 0;
    std::string created_at;
    std::string updated_at;
    std::int64_t private_gists = 0;
    std::int64_t total_private_repos = 0;
    std::int64_t owned_private_repos = 0;
    std::int64_t disk_usage = 0;
    std::int64_t collaborators = 0;
    bool two_factor_authentication = false;
    Plan plan;

    void Serialize(RecordIO& io);
};

struct Asset
{
    std::string url;
    std::int64_t id = 0;
    std::string name;
    std::string label;
    Uploader uploader;
    std::string content_type;
    std::string state;
    std::int64_t size = 0;
    std::int64_t download_count = 0;
    std::string created_at;
    std::string updated_at;
    std::string browser_download_url;

    void Serialize(RecordIO& io);
};

struct Release
{
    std::string url;
    std::string assets_url;
    std::string upload_url;
    std::string html_url;
    std::int64_t id = 0;
    std::string tag_name;
    std::string target_commitish;
    std::string name;
    bool draft = false;
    Author author;
    bool prerelease = false;
    std::string created_at;
    std::string published_at;
    std::vector<Asset> assets;
    std::string tarball_url;
    std::string zipball_url;
    std::string body;

    // The first asset, in order, whose name contains kPackageFileExtension; nullptr when none does.
    const Asset* InstallablePackage() const;

    void Serialize(RecordIO& io);
};

struct Releases
{
    std::vector<Release> releases;

    void Serialize(RecordIO& io) { io.Field("releases", releases); }
};

struct Links
{
    std::string self;
    std::string git;
    std::string html;

    void Serialize(RecordIO& io);
};

struct Content
{
    std::string name;
    std::string path;
    std::string sha;
    std::int64_t size = 0;
    std::string url;
    std::string html_url;
    std::string git_url;
    std::string download_url;
    std::string type;
    Links _links;

    void Serialize(RecordIO& io);
};

struct ErrorMessage
{
    std::string _uri;
    std::string message;
    std::string documentation_url;

    void Serialize(RecordIO& io);
};

struct ListContainer
{
    std::vector<std::string> dataList;

    // "[]" when empty; otherwise "[" + the strings joined with ", " + "]".
    std::string ToString() const;

    void Serialize(RecordIO& io) { io.Field("dataList", dataList); }
};

// The package store's own state (a data asset of the editor tool).
struct TavrinStoreData
{
    bool devMode = false;
    bool isInitialized = false;
    std::vector<std::string> downloadedPackageInfo; // names of the packages installed
    std::vector<Content> packages;                  // the packages the store lists

    void Serialize(RecordIO& io);
};

} // namespace TavrinPackages::Tool
