/*
 * Does the file access and parsing behind the header's templates, handing each result to a
 * callback instead of returning it. A record goes from ReadText to ParseDocument; an array passes
 * through ReadWrapper in between, which picks out the wrapped list. When a step fails, the
 * callback after it is not run, so the caller's default value stays in place.
 */
#include "foundation/tech/JsonHelper.h"

namespace TavrinPackages::Tech
{
namespace
{
void Report(std::string_view source, const std::string& reason, std::string* error)
{
    engine::Log::Error("JsonHelper: cannot read {}: {}", source, reason);
    if (error)
        *error = reason;
}
} // namespace

bool JsonHelper::WriteText(std::string_view filePath, const std::string& text, bool append)
{
    if (!append)
        return engine::Files::WriteText(engine::FileRoot::Data, filePath, text);
    // A file that gives no text counts as empty, so the result is then just the new text.
    std::string whole = engine::Files::ReadText(engine::FileRoot::Data, filePath).value_or(std::string());
    whole += text;
    return engine::Files::WriteText(engine::FileRoot::Data, filePath, whole);
}

void JsonHelper::ReadText(std::string_view filePath, std::string* error,
                          const std::function<void(const std::string&)>& use)
{
    std::optional<std::string> text = engine::Files::ReadText(engine::FileRoot::Data, filePath);
    if (!text)
    {
        Report(filePath, "the file cannot be read", error);
        return;
    }
    use(*text);
}

void JsonHelper::ParseDocument(std::string_view text, std::string_view source, std::string* error,
                               const std::function<void(const Json&)>& use)
{
    Json document;
    try
    {
        document = Json::parse(text);
    }
    catch (const nlohmann::json::exception& e)
    {
        Report(source, e.what(), error);
        return;
    }
    // Conversion to records happens inside `use`, so a wrong shape surfaces here and not while
    // parsing. Exceptions of other types pass through to the caller.
    try
    {
        use(document);
    }
    catch (const nlohmann::json::exception& e)
    {
        Report(source, e.what(), error);
    }
}

void JsonHelper::ReadWrapper(std::string_view text, std::string_view source, std::string* error,
                             const std::function<void(const Json&)>& use)
{
    ParseDocument(text, source, error,
                  [&](const Json& document)
                  {
                      // The order matters: operator[] on a const document must not be given an
                      // absent key, so contains comes first. The exception thrown here is caught
                      // by ParseDocument, which reports it like a failed conversion.
                      if (!document.is_object() || !document.contains(kArrayMember) ||
                          !document[std::string(kArrayMember)].is_array())
                          throw nlohmann::json::other_error::create(
                              501, "expected an object whose \"array\" member is an array", &document);
                      use(document[std::string(kArrayMember)]);
                  });
}

} // namespace TavrinPackages::Tech
