#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "LoopbackHttpsServer.h"
#include "PayCenter.pb.h"
#include "UserAction.pb.h"

// The game server on the loopback HTTPS server: it reads each envelope
// posted to "/hb", checks its checksum with the salt (a wrong one: 403) and
// its clock (more than 300 s off: 400, except GetUTCTime), and answers the
// commands the client sends, records kept per device. A fault set for the
// next replies makes them late, wrong or missing.
class CProtocolTestServer {
public:
    static constexpr const char* kPath = "/hb";

    enum class EFault : int {
        kNone = 0,
        // The reply comes after delaySeconds (which delays any fault).
        kLate,
        kWrongSequence,
        kWrongUuid,
        kWrongGameId,
        kWrongChecksum,
        // Three bytes instead of an envelope.
        kShortBody,
        // The reply's clock is off by clockSkew seconds.
        kClock,
        // This HTTP status, no body.
        kStatus,
        // The connection closes without an answer.
        kDrop,
        // The reply names another command (BeginRecharge).
        kWrongCommand,
    };
    struct SFault {
        EFault fault = EFault::kNone;
        double delaySeconds = 0;
        int clockSkew = 0;
        // kClock: this reply time when set, else the server's clock plus the skew.
        int64_t replyTime = 0;
        int status = 500;
        // Only replies to this command carry it; 0: any.
        int command = 0;
    };
    // What a device's account holds: the medals and purchases the server credited.
    struct SAccount {
        int totalMedal = 0;
        // Product id -> purchases credited.
        std::map<int, int> items;
        // Receipts accepted, each once.
        std::set<std::string> receipts;
        int endRecharges = 0;
    };
    // One envelope the server read.
    struct SEnvelope {
        int command = 0;
        int32_t sequence = 0;
        int32_t unixTime = 0;
        int32_t checksum = 0;
        std::string uuid;
        std::string body;
        bool hasBody = false;
        int gameId = 0;
        int platform = 0;
        int clientVersion = 0;
        // Requests the server was answering when this one came, itself included.
        int active = 0;
        bool checksumOk = false;
    };

    explicit CProtocolTestServer(int32_t salt);

    const std::string& GetError() const { return m_http.GetError(); }
    // The address the client posts to.
    std::string Url() const { return m_http.Url(kPath); }
    // The statistics server's address (scheme and host).
    std::string StatisticsUrl() const { return m_http.Url(""); }
    // Any other path answers 200 with nothing; every request is recorded.
    CLoopbackHttpsServer& Http() { return m_http; }
    // Each statistics post read back: one Base64 line of a UserAction. A post
    // that is not exactly that is counted in bad.
    std::vector<UserAction> GetStatistics(int* bad = nullptr) const;
    const std::string& CaFile() const { return CLoopbackHttpsServer::Certificates().caFile; }

    // The server's clock runs this many seconds ahead of the machine's.
    void SetClockOffset(int seconds);
    // The next count replies carry the fault.
    void SetFault(const SFault& fault, int count = 1);
    // The mails the server holds for every device (finished ones are left out).
    void SetMails(std::vector<PayCenter::MailArgs> mails);
    // The activities the enabled-activities reply lists.
    void SetActivities(std::vector<PayCenter::ActivityArgs> activities);
    void SetRankingCounts(std::vector<int> counts);
    // The medals one purchase of the product credits; the account's first
    // purchase of it credits firstMedals instead when that is not negative.
    void SetProductMedals(int productId, int medals, int firstMedals = -1);
    // The medals of every product of a pay table (JSON rows with Id, Type and
    // RewardMedal), as the game's server credits them: a medal pack (Type 1)
    // twice over on its first purchase. False when the table does not read.
    bool LoadProductMedals(const std::string& payTableJson);
    // A gift code the server accepts: the group it records and its reward text.
    // Any other code is answered with code 2.
    void SetRedemption(const std::string& code, const std::string& group, const std::string& reward);
    SAccount GetAccount(const std::string& uuid) const;
    // Medals credited to a device's account by a service beside the game server.
    void CreditMedals(const std::string& uuid, int medals);

    std::vector<SEnvelope> GetEnvelopes() const;
    bool WaitForEnvelopes(size_t count, std::chrono::milliseconds timeout) const;
    // The most requests answered at once so far.
    int GetMostActive() const;
    // The record a device saved last; false when none.
    bool GetRecord(const std::string& uuid, PayCenter::SaveRecordArgs& record) const;
    // The device a game account is bound to; empty when none.
    std::string GetBoundDevice(const std::string& account) const;
    // The finished mails a device sent last.
    std::vector<int> GetFinishedMails(const std::string& uuid) const;

    // The server's reply body for a command (exposed for seeds and benchmarks).
    std::string AnswerCommand(const PayCenter::ProtocolData& request);
    // A reply envelope for the request with the body, sealed with the salt.
    static std::string Seal(const PayCenter::ProtocolData& request, const std::string& body, int32_t unixTime,
                            int32_t salt);

private:
    int32_t m_salt;
    mutable std::mutex m_mutex;
    int m_clockOffset = 0;
    SFault m_fault;
    int m_faultCount = 0;
    std::vector<SEnvelope> m_envelopes;
    int m_mostActive = 0;
    std::map<std::string, PayCenter::SaveRecordArgs> m_records;
    std::map<std::string, std::vector<int>> m_finishedMails;
    std::vector<PayCenter::MailArgs> m_mails;
    std::vector<PayCenter::ActivityArgs> m_activities;
    std::vector<int> m_rankingCounts{120, 45, 7};
    std::map<int, int> m_productMedals;
    std::map<int, int> m_firstMedals;
    std::map<std::string, std::pair<std::string, std::string>> m_redemptions;
    std::map<std::string, SAccount> m_accounts;
    // Game account -> the device it was first bound on.
    std::map<std::string, std::string> m_bindings;
    // Order number -> (device, product) of the orders begun and not yet paid.
    std::map<std::string, std::pair<std::string, int>> m_openOrders;
    int m_lastOrder = 0;
    CLoopbackHttpsServer m_http;

    CLoopbackHttpsServer::SReply Handle(const CLoopbackHttpsServer::SRequest& request);
    std::string EndRecharge(const std::string& uuid, const std::string& body);
    int64_t Now() const;
};
