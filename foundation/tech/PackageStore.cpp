/*
 * Binds each package store record to its JSON keys, one Field call per member, so a single list
 * serves both reading and writing. RecordIO picks the direction and calls Serialize again for
 * members that are records or lists of records. The keys are literals, so renaming a C++ member
 * leaves the JSON unchanged, while changing a key breaks the match with the data. Two helpers work
 * on the filled records: one finds a release's installable asset, the other prints a string list.
 */
#include "foundation/tech/PackageStore.h"

namespace TavrinPackages::Tool
{

void Plan::Serialize(RecordIO& io)
{
    io.Field("name", name);
    io.Field("space", space);
    io.Field("collaborators", collaborators);
    io.Field("private_repos", private_repos);
}

void Account::Serialize(RecordIO& io)
{
    io.Field("login", login);
    io.Field("id", id);
    io.Field("node_id", node_id);
    io.Field("avatar_url", avatar_url);
    io.Field("gravatar_id", gravatar_id);
    io.Field("url", url);
    io.Field("html_url", html_url);
    io.Field("followers_url", followers_url);
    io.Field("following_url", following_url);
    io.Field("gists_url", gists_url);
    io.Field("starred_url", starred_url);
    io.Field("subscriptions_url", subscriptions_url);
    io.Field("organizations_url", organizations_url);
    io.Field("repos_url", repos_url);
    io.Field("events_url", events_url);
    io.Field("received_events_url", received_events_url);
    io.Field("type", type);
    io.Field("site_admin", site_admin);
}

// Hides Account::Serialize, so the base is called explicitly; without that call login, id and the
// other shared members would be neither read nor written. Both parts use the same io, so their
// keys sit side by side in one JSON object.
void User::Serialize(RecordIO& io)
{
    Account::Serialize(io);
    io.Field("name", name);
    io.Field("company", company);
    io.Field("blog", blog);
    io.Field("location", location);
    io.Field("email", email);
    io.Field("hireable", hireable);
    io.Field("bio", bio);
    io.Field("public_repos", public_repos);
    io.Field("public_gists", public_gists);
    io.Field("followers", followers);
    io.Field("following", following);
    io.Field("created_at", created_at);
    io.Field("updated_at", updated_at);
    io.Field("private_gists", private_gists);
    io.Field("total_private_repos", total_private_repos);
    io.Field("owned_private_repos", owned_private_repos);
    io.Field("disk_usage", disk_usage);
    io.Field("collaborators", collaborators);
    io.Field("two_factor_authentication", two_factor_authentication);
    io.Field("plan", plan);
}

void Asset::Serialize(RecordIO& io)
{
    io.Field("url", url);
    io.Field("id", id);
    io.Field("name", name);
    io.Field("label", label);
    io.Field("uploader", uploader);
    io.Field("content_type", content_type);
    io.Field("state", state);
    io.Field("size", size);
    io.Field("download_count", download_count);
    io.Field("created_at", created_at);
    io.Field("updated_at", updated_at);
    io.Field("browser_download_url", browser_download_url);
}

// Matches the extension anywhere in the name, case-sensitively, so "Kit.chiselpackage.zip" counts
// too. The pointer refers into assets and is invalid once that vector changes or the release goes
// away.
const Asset* Release::InstallablePackage() const
{
    for (const Asset& asset : assets)
        if (asset.name.find(kPackageFileExtension) != std::string::npos)
            return &asset;
    return nullptr;
}

void Release::Serialize(RecordIO& io)
{
    io.Field("url", url);
    io.Field("assets_url", assets_url);
    io.Field("upload_url", upload_url);
    io.Field("html_url", html_url);
    io.Field("id", id);
    io.Field("tag_name", tag_name);
    io.Field("target_commitish", target_commitish);
    io.Field("name", name);
    io.Field("draft", draft);
    io.Field("author", author);
    io.Field("prerelease", prerelease);
    io.Field("created_at", created_at);
    io.Field("published_at", published_at);
    // Reading builds a fresh list and swaps it in only if each entry is a JSON object: one null
    // entry refuses the whole list, while a bad member inside an asset costs just that member.
    io.Field("assets", assets);
    io.Field("tarball_url", tarball_url);
    io.Field("zipball_url", zipball_url);
    io.Field("body", body);
}

void Links::Serialize(RecordIO& io)
{
    io.Field("self", self);
    io.Field("git", git);
    io.Field("html", html);
}

void Content::Serialize(RecordIO& io)
{
    io.Field("name", name);
    io.Field("path", path);
    io.Field("sha", sha);
    io.Field("size", size);
    io.Field("url", url);
    io.Field("html_url", html_url);
    io.Field("git_url", git_url);
    io.Field("download_url", download_url);
    io.Field("type", type);
    io.Field("_links", _links);
}

void ErrorMessage::Serialize(RecordIO& io)
{
    io.Field("_uri", _uri);
    io.Field("message", message);
    io.Field("documentation_url", documentation_url);
}

std::string ListContainer::ToString() const
{
    std::string text = "[";
    // The separator goes before each string but the first, so "a" and "b" give "[a, b]". Strings
    // are not escaped: a single "a, b" prints the same.
    for (std::size_t i = 0; i < dataList.size(); ++i)
        text += (i ? ", " : "") + dataList[i];
    return text + "]";
}

void TavrinStoreData::Serialize(RecordIO& io)
{
    io.Field("devMode", devMode);
    io.Field("isInitialized", isInitialized);
    io.Field("downloadedPackageInfo", downloadedPackageInfo);
    io.Field("packages", packages);
}

} // namespace TavrinPackages::Tool
