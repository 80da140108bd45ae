/*
 * Fills one process-wide configuration object from a JSON file and answers address and link
 * questions from it. The first GetAppConfig call loads the file; a load reads the bytes, parses
 * them, drops addresses that are not https, checks the form of the pin and only then replaces the
 * shared object. Parsing runs over tables that pair a JSON key with a member pointer. A reference
 * from GetAppConfig points into the shared object, so a later load or reset ends its validity.
 */
#include "SAppConfig.h"

#include <rapidjson/document.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "CKernel.h"
#include "CurlTransfer.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "file/knRegularFile.h"
#include "input/knSystemLinks.h"

namespace {

// Null until the first load and again after ResetAppConfig; GetAppConfig takes null as the sign to
// read the file.
std::unique_ptr<SAppConfig> g_config;

// One row per text key of the file.
struct STextKey {
    const char* key;
    std::string SAppConfig::*field;
};
// A new text key needs a string member and a row here; ReadInto stays as it is.
const STextKey kTextKeys[] = {
    {"serverUrl", &SAppConfig::serverUrl},
    {"pin", &SAppConfig::pin},
    {"platformName", &SAppConfig::platformName},
    {"serviceUrl", &SAppConfig::serviceUrl},
    {"statisticsUrl", &SAppConfig::statisticsUrl},
    {"imageExtension", &SAppConfig::imageExtension},
    {"region", &SAppConfig::region},
    {"caFile", &SAppConfig::caFile},
    {"storeUrl", &SAppConfig::storeUrl},
    {"contactLink", &SAppConfig::contactLink},
    {"groupLink", &SAppConfig::groupLink},
    {"chinaContactLink", &SAppConfig::chinaContactLink},
    {"chinaGroupLink", &SAppConfig::chinaGroupLink},
    {"manualParameter", &SAppConfig::manualParameter},
    {"feedUrl", &SAppConfig::feedUrl},
    {"contactId", &SAppConfig::contactId},
    {"groupId", &SAppConfig::groupId},
    {"chinaContactId", &SAppConfig::chinaContactId},
    {"chinaGroupId", &SAppConfig::chinaGroupId},
    {"supportMail", &SAppConfig::supportMail},
};
struct SListKey {
    const char* key;
    std::array<std::string, 3> SAppConfig::*field;
};
const SListKey kListKeys[] = {
    {"imagePrefixes", &SAppConfig::imagePrefixes},
    {"storeProducts", &SAppConfig::storeProducts},
    {"chinaStoreLinks", &SAppConfig::chinaStoreLinks},
};
// Store country path by language; others "us".
const std::pair<const char*, const char*> kCountries[] = {
    {"cn", "cn"}, {"tw", "tw"}, {"ja", "jp"}, {"ko", "kr"}, {"tr", "tr"},
};

// Overwrites only what the file supplies with the right type, so the caller must pass a config
// that already holds the defaults. The root must be a JSON object, because FindMember is not
// defined for other values.
void ReadInto(const rapidjson::Value& root, SAppConfig& config) {
    for (const STextKey& row : kTextKeys) {
        auto member = root.FindMember(row.key);
        if (member != root.MemberEnd() && member->value.IsString())
            config.*row.field = member->value.GetString();
    }
    for (const SListKey& row : kListKeys) {
        auto member = root.FindMember(row.key);
        if (member == root.MemberEnd() || !member->value.IsArray()) continue;
        // Entries past the third are ignored, and a short list leaves the remaining slots alone.
        // An entry that is no string keeps its place: ["a", 5, "c"] fills slots 0 and 2.
        for (rapidjson::SizeType i = 0; i < member->value.Size() && i < 3; ++i) {
            if (member->value[i].IsString()) (config.*row.field)[i] = member->value[i].GetString();
        }
    }
    // IsInt accepts whole numbers that fit a signed 32-bit int; 3.5 or 3000000000 is passed over
    // and the field keeps its default.
    auto readInt = [&root](const char* key, auto& field) {
        auto member = root.FindMember(key);
        if (member != root.MemberEnd() && member->value.IsInt()) field = member->value.GetInt();
    };
    readInt("salt", config.salt);
    readInt("platformCode", config.platformCode);
    readInt("recommendationCount", config.recommendationCount);
    const std::pair<const char*, bool SAppConfig::*> flags[] = {
        {"onlineFeatures", &SAppConfig::onlineFeatures},
        {"developer", &SAppConfig::developer},
    };
    for (const auto& [key, field] : flags) {
        auto member = root.FindMember(key);
        if (member != root.MemberEnd() && member->value.IsBool()) config.*field = member->value.GetBool();
    }
}

// Exact and case-sensitive: "CN" counts as another region.
bool IsChina(const SAppConfig& config) { return config.region == "cn"; }

// A configuration file is a few hundred bytes.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;

// lstat does not follow links, so a link whose target is gone still counts as present, and
// LoadAppConfig reports it instead of treating the file as missing.
bool PathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Every address the game sends to is https; another scheme is a configuration
// error, and the address is dropped (no server, or no feed, service or statistics).
void RefuseClearAddresses(const std::string& path, SAppConfig& config) {
    const std::pair<const char*, std::string SAppConfig::*> addresses[] = {
        {"serverUrl", &SAppConfig::serverUrl},
        {"serviceUrl", &SAppConfig::serviceUrl},
        {"statisticsUrl", &SAppConfig::statisticsUrl},
        {"feedUrl", &SAppConfig::feedUrl},
    };
    for (const auto& [key, field] : addresses) {
        std::string& url = config.*field;
        // An empty address means the feature is not configured, so it gets no log line.
        if (url.empty() || IsHttpsUrl(url)) continue;
        KN_LOG_ERROR("Server configuration: %s: \"%s\" %s is not an https address; refused", path.c_str(), key,
                     UrlForLog(url).c_str());
        url.clear();
    }
}

}  // namespace

std::vector<std::string> SAppConfig::AllowedHosts() const {
    std::vector<std::string> hosts;
    // Two addresses on one host list that host twice, which makes no difference to the search in
    // IsAllowedLink.
    for (const std::string* url : {&serverUrl, &serviceUrl, &statisticsUrl, &feedUrl}) {
        std::string scheme;
        std::string host;
        if (!url->empty() && SplitUrlHost(*url, scheme, host) && scheme == "https") hosts.push_back(host);
    }
    return hosts;
}

// The host must equal a configured one in full, so a subdomain of a configured host is not
// covered. With no address configured, every link is refused.
bool SAppConfig::IsAllowedLink(const std::string& url) const {
    std::string scheme;
    std::string host;
    if (url.empty() || !SplitUrlHost(url, scheme, host) || scheme != "https") return false;
    const std::vector<std::string> hosts = AllowedHosts();
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

std::string SAppConfig::ImagePath(int index, const std::string& name) const {
    // An index outside 0 to 2 uses the first prefix: index 5 gives the same path as index 0.
    const int row = index >= 0 && index < 3 ? index : 0;
    return imagePrefixes[static_cast<size_t>(row)] + name + imageExtension;
}

std::string SAppConfig::StoreLink(const std::string& language, int kind) const {
    const bool known = kind >= 0 && kind < 3;
    // In the "cn" region the configured link is returned whole and the language plays no part; a
    // kind outside 0 to 2 gives the bare store address.
    if (IsChina(*this)) return known ? chinaStoreLinks[static_cast<size_t>(kind)] : storeUrl;
    const char* country = "us";
    for (const auto& row : kCountries) {
        if (language == row.first) country = row.second;
    }
    // Language "ja" with kind 1 gives storeUrl + "jp/" + storeProducts[1]; an unknown kind ends
    // after "jp/". No slash is put before the country, so storeUrl must bring its own.
    return storeUrl + country + "/" + (known ? storeProducts[static_cast<size_t>(kind)] : std::string());
}

std::string SAppConfig::ContactLink(const std::string& /*language*/) const {
    return IsChina(*this) ? chinaContactLink : contactLink;
}

std::string SAppConfig::GroupLink(const std::string& /*language*/) const {
    return IsChina(*this) ? chinaGroupLink : groupLink;
}

bool ParseAppConfig(const std::string& text, SAppConfig& config) {
    // Reset before parsing, so a failure leaves the defaults and not the values of an earlier
    // parse.
    config = SAppConfig();
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    if (document.HasParseError() || !document.IsObject()) return false;
    ReadInto(document, config);
    return true;
}

bool LoadAppConfig(const std::string& path) {
    auto config = std::make_unique<SAppConfig>();
    bool read = true;
    // Read at start on the main thread: a FIFO, a device or a huge file there
    // must not hold the first frame.
    std::size_t size = 0;
    bool found = false;
    const int fd = kn::OpenRegularFileIfPresent(path, kMaxConfigBytes, size, found);
    if (fd >= 0) {
        std::string text(size, '\0');
        // A short read counts as damage just like a parse error. An empty file is damaged too,
        // since empty text is not a JSON document.
        read = kn::ReadExactly(fd, text.data(), size) && ParseAppConfig(text, *config);
        ::close(fd);
        if (!read) {
            *config = SAppConfig();
            KN_LOG_ERROR("Server configuration: %s is damaged; no server is used", path.c_str());
        }
    } else if (found || PathExists(path)) {
        // Something is there but could not be opened. A file that is simply missing skips this
        // branch, so the defaults apply with no log line and the result stays true.
        read = false;
        KN_LOG_ERROR(
            "Server configuration: %s cannot be read (not a regular file, or larger than %zu bytes); "
            "no server is used",
            path.c_str(), kMaxConfigBytes);
    }
    // Runs before the object is shared, so GetAppConfig does not hand out an address this check
    // refuses.
    RefuseClearAddresses(path, *config);
    if (!config->pin.empty()) {
        std::vector<uint8_t> bytes;
        // Checks the form only: the decoded bytes are dropped, the pin text stays in the
        // configuration and the return value does not depend on it.
        if (!DecodeCertificatePin(config->pin, bytes)) {
            KN_LOG_ERROR("Server configuration: %s: the pin is not 40 hex digits", path.c_str());
        }
    }
    // Replaces the old object even when reading failed, so a damaged file is not read again at
    // each GetAppConfig call.
    g_config = std::move(config);
    return read;
}

const SAppConfig& GetAppConfig() {
    // The result can be ignored because LoadAppConfig sets the shared object on success and
    // failure alike, which the dereference below relies on.
    if (!g_config) LoadAppConfig(knFileUtils::GetInstance()->GetWritablePath("server.json"));
    return *g_config;
}

void ResetAppConfig() { g_config.reset(); }

// Loads the file first if nothing is loaded yet. LoadAppConfig does not call this, so after a
// reload the caller must do so to hand over the new values.
void ApplyAppConfigToKernel() {
    const SAppConfig& config = GetAppConfig();
    CKernel::SetServerSettings({config.serverUrl, config.salt, config.pin});
}

void OpenConfigLink(const std::string& link) { OpenURL(link.c_str()); }
