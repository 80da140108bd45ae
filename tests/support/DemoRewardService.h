#pragma once

// The demo reward service beside the loopback game server: the reservation
// code and the sealed launch claim of the demo news, each credited once per
// device as medals the game fetches with its account totals.

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "DemoHomeFeed.h"
#include "ProtocolTestServer.h"
#include "codec/DataCodec.h"

namespace testsupport {

// The "uuid" and "data" texts of a reward-service body; false when it is no such JSON.
inline bool ReadRewardBody(const std::string& text, std::string& uuid, std::string& data) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    if (document.HasParseError() || !document.IsObject()) return false;
    const auto& root = std::as_const(document);
    const auto uuidMember = root.FindMember("uuid");
    const auto dataMember = root.FindMember("data");
    if (uuidMember == root.MemberEnd() || !uuidMember->value.IsString() || dataMember == root.MemberEnd() ||
        !dataMember->value.IsString())
        return false;
    uuid = uuidMember->value.GetString();
    data = dataMember->value.GetString();
    return true;
}

// Where the redeem screen posts a reservation code.
inline const char* const kDemoReservationPath = "/reward/appointment";

class CDemoRewardService {
public:
    explicit CDemoRewardService(CProtocolTestServer& server) : m_server(server) {}

    bool Serve() {
        return m_server.Http().Ask(kDemoReservationPath,
                                   [this](const CLoopbackHttpsServer::SRequest& request) {
                                       return Claim(request.body, kDemoReservationCode, kDemoReservationMedals);
                                   }) &&
               m_server.Http().Ask(kDemoClaimPath, [this](const CLoopbackHttpsServer::SRequest& request) {
                   std::unique_ptr<char, decltype(&std::free)> plain(DecryptToken(request.body.c_str()),
                                                                     &std::free);
                   return Claim(plain != nullptr ? plain.get() : "", "launch-2027", kDemoClaimMedals);
               });
    }

private:
    CProtocolTestServer& m_server;
    std::mutex m_mutex;
    std::set<std::string> m_claimed;

    // 1 credited, 2 no such code, 3 claimed before; unreadable: no result at all.
    CLoopbackHttpsServer::SReply Claim(const std::string& body, const std::string& code, int medals) {
        std::string uuid;
        std::string data;
        if (!ReadRewardBody(body, uuid, data)) return {200, "{}"};
        if (data != code) return {200, R"({"result":2})"};
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_claimed.insert(code + "/" + uuid).second) return {200, R"({"result":3})"};
        m_server.CreditMedals(uuid, medals);
        return {200, R"({"result":1})"};
    }
};

}  // namespace testsupport
