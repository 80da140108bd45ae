/*
 * Builds the JSON bodies posted to the reward service and reads the number out of its replies,
 * which ResultKey then turns into a string table key. RewardServiceBody goes through JsonOfTexts,
 * so even the platform code travels as a quoted string. The functions keep no state between calls.
 */
#include "online/WebBodies.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <utility>

#include "SAppConfig.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "platform/knDeviceIdentity.h"

namespace {

constexpr const char* kGameId = "15";

}  // namespace

std::string JsonOfTexts(const std::vector<std::pair<std::string, std::string>>& members) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : members) {
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

int ReadServiceResult(const std::string& body) {
    rapidjson::Document document;
    document.Parse(body.data(), body.size());
    if (document.HasParseError() || !document.IsObject()) return 0;
    const auto member = std::as_const(document).FindMember("result");
    // IsInt refuses "3" in quotes and 3.0 alike. Both read as 0, so a caller cannot tell a
    // malformed reply from a real result of 0.
    if (member == std::as_const(document).MemberEnd() || !member->value.IsInt()) return 0;
    return member->value.GetInt();
}

std::string RewardServiceBody(const std::string& data) {
    std::string device;
    GetDeviceIdentifier(device);
    return JsonOfTexts({{"gameid", kGameId},
                        {"platformid", std::to_string(GetAppConfig().platformCode)},
                        {"uuid", device},
                        {"data", data}});
}

std::string ResultKey(CKernel* kernel, const char* prefix, int code) {
    const std::string key = prefix + std::to_string(code);
    // A key that comes back unchanged counts as missing from the table: with no text for 7,
    // "redeem_result_7" becomes "redeem_result_0".
    if (PublicMethod::Localise(kernel, key) != key) return key;
    KN_LOG_WARNING("Web: no text for result %d; the general one shows", code);
    return std::string(prefix) + "0";
}
