/*
 * Plays the game's server for tests: each request to kPath reaches Handle, which parses and
 * records the envelope, checks its checksum and clock, lets AnswerCommand act on it and seals the
 * reply. Accounts, records, orders and scripted data live in members guarded by m_mutex, since
 * Handle runs on the loopback server's reader thread while tests call the setters and getters from
 * theirs. Handle locks once to record the request and again, through AnswerCommand, to carry it
 * out. A fault set beforehand either replaces the answer before the command runs or spoils the
 * envelope after it. GetStatistics works apart from this, from the HTTP server's own request log.
 */
#include "ProtocolTestServer.h"

#include <openssl/evp.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <thread>
#include <utility>

#include "ProtocolEnvelope.h"

namespace {

constexpr int kOk = 1;
constexpr int kNoRecord = 18;
constexpr int kNoAccount = 12;
// Sent when the uuid asking is itself the one bound; another device gets kOk and the owner's uuid.
constexpr int kAlreadyBind = 13;
constexpr int kOrderAccomplished = 21;
constexpr int kRefused = 7;
// The local store's receipts: "local-receipt:<product identifier>:<token>".
constexpr const char* kReceiptPrefix = "local-receipt:en.korvanix.tavorn.item";

template <class Reply>
std::string Serialised(const Reply& reply) {
    return reply.SerializeAsString();
}

}  // namespace

// The handler captures this, so the object must stay at its address while the HTTP server runs.
// The salt has to match the client's, or its requests are answered with 403.
CProtocolTestServer::CProtocolTestServer(int32_t salt) : m_salt(salt) {
    if (m_http.GetError().empty()) {
        m_http.Ask(kPath, [this](const CLoopbackHttpsServer::SRequest& request) { return Handle(request); });
    }
}

// Reads m_clockOffset without locking: the callers hold m_mutex already, and locking a std::mutex
// twice on one thread is undefined.
int64_t CProtocolTestServer::Now() const { return static_cast<int64_t>(std::time(nullptr)) + m_clockOffset; }

// Moves the server's clock, not the client's. With 600, a request stamped with the real time is
// about 600 seconds off and gets 400, while GetUTCTime is still answered, with the shifted time.
void CProtocolTestServer::SetClockOffset(int seconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clockOffset = seconds;
}

// The fault hits the next count requests that match its command, then stops. A second call
// replaces what is left of the first, and a count of 0 switches faults off.
void CProtocolTestServer::SetFault(const SFault& fault, int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fault = fault;
    m_faultCount = count;
}

void CProtocolTestServer::SetRedemption(const std::string& code, const std::string& group,
                                        const std::string& reward) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_redemptions[code] = {group, reward};
}

void CProtocolTestServer::SetMails(std::vector<PayCenter::MailArgs> mails) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mails = std::move(mails);
}

void CProtocolTestServer::SetActivities(std::vector<PayCenter::ActivityArgs> activities) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_activities = std::move(activities);
}

void CProtocolTestServer::SetRankingCounts(std::vector<int> counts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rankingCounts = std::move(counts);
}

// A negative firstMedals removes the first-purchase amount, so the first purchase pays the normal
// one. Zero is a real amount: the first purchase then pays nothing.
void CProtocolTestServer::SetProductMedals(int productId, int medals, int firstMedals) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_productMedals[productId] = medals;
    if (firstMedals >= 0) {
        m_firstMedals[productId] = firstMedals;
    } else {
        m_firstMedals.erase(productId);
    }
}

bool CProtocolTestServer::LoadProductMedals(const std::string& payTableJson) {
    std::ifstream file(payTableJson, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    rapidjson::Document table;
    // Stream buffer iterators leave the stream's state alone, so the file test catches a failed
    // open and not the end of the text.
    if (!file || table.Parse(text.c_str()).HasParseError() || !table.IsArray()) return false;
    constexpr int kMedalPack = 1;
    for (const rapidjson::Value& row : std::as_const(table).GetArray()) {
        if (!row.IsObject()) continue;
        // A missing or non-integer member reads as 0, which makes the check below skip a row
        // without a usable id or medal count.
        const auto number = [&row](const char* name) {
            const auto member = row.FindMember(name);
            return member != row.MemberEnd() && member->value.IsInt() ? member->value.GetInt() : 0;
        };
        const int medals = number("RewardMedal");
        if (number("Id") <= 0 || medals <= 0) continue;
        // A row of type 1 worth 60 medals pays 120 the first time and 60 after that; for other
        // types -1 clears any first amount. SetProductMedals takes the lock for each row, so this
        // method must not hold it.
        SetProductMedals(number("Id"), medals, number("Type") == kMedalPack ? medals * 2 : -1);
    }
    return true;
}

// Returns a copy, and looks up with find, so asking about an unknown uuid gives a default account
// without creating one.
CProtocolTestServer::SAccount CProtocolTestServer::GetAccount(const std::string& uuid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_accounts.find(uuid);
    return found != m_accounts.end() ? found->second : SAccount();
}

void CProtocolTestServer::CreditMedals(const std::string& uuid, int medals) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Creates the account when the uuid is new.
    m_accounts[uuid].totalMedal += medals;
}

// The receipt names the product; the order number, when given, must be one
// begun for it. A receipt is credited once; again, it is accomplished.
std::string CProtocolTestServer::EndRecharge(const std::string& uuid, const std::string& body) {
    // Runs with m_mutex held by AnswerCommand and must not lock it again.
    PayCenter::EndRechargeArgs args;
    PayCenter::EndRechargeRtArgs reply;
    // The account is created and the attempt counted before any check, so refused recharges show
    // in endRecharges too.
    SAccount& account = m_accounts[uuid];
    ++account.endRecharges;
    // A body that does not parse gives an empty receipt, which leaves product at 0 and ends in
    // kRefused.
    const std::string& receipt = args.ParseFromString(body) ? args.receiptdata() : std::string();
    const std::string prefix = kReceiptPrefix;
    int product = 0;
    // atoi stops at the colon after the digits: a receipt going on with "12:abc" after the prefix
    // gives product 12. No digits give 0, which is refused.
    if (receipt.compare(0, prefix.size(), prefix) == 0) product = std::atoi(receipt.c_str() + prefix.size());
    const auto order = m_openOrders.find(args.orderno());
    const bool orderOk =
        args.orderno().empty() ||
        (order != m_openOrders.end() && order->second.first == uuid && order->second.second == product);
    if (product <= 0 || !orderOk) {
        reply.set_code(kRefused);
        return Serialised(reply);
    }
    // The order is closed before the receipt is checked, so a repeated receipt sent with a new
    // order still takes that order off the incomplete list.
    if (order != m_openOrders.end()) m_openOrders.erase(order);
    // insert reports whether the receipt is new to this account; a repeat leaves the medals and
    // the item count as they were.
    if (!account.receipts.insert(receipt).second) {
        reply.set_code(kOrderAccomplished);
        return Serialised(reply);
    }
    const auto medals = m_productMedals.find(product);
    const auto first = m_firstMedals.find(product);
    // A reference into the map, starting at 0 for a new product, so the increment below is stored.
    // With 60 medals and a first amount of 120, two purchases add 120 and then 60, 180 in all. A
    // product without a medal amount adds 0 but is still counted.
    int& bought = account.items[product];
    if (bought == 0 && first != m_firstMedals.end()) {
        account.totalMedal += first->second;
    } else {
        account.totalMedal += medals != m_productMedals.end() ? medals->second : 0;
    }
    ++bought;
    reply.set_code(kOk);
    reply.set_uuid(uuid);
    return Serialised(reply);
}

std::vector<CProtocolTestServer::SEnvelope> CProtocolTestServer::GetEnvelopes() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_envelopes;
}

// Polls every 2 ms and lets go of the lock in between, so that Handle can append. The count is
// checked before the deadline, so even a zero timeout looks once.
bool CProtocolTestServer::WaitForEnvelopes(size_t count, std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_envelopes.size() >= count) return true;
        }
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int CProtocolTestServer::GetMostActive() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mostActive;
}

// Leaves record untouched when the uuid has saved nothing.
bool CProtocolTestServer::GetRecord(const std::string& uuid, PayCenter::SaveRecordArgs& record) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_records.find(uuid);
    if (found == m_records.end()) return false;
    record = found->second;
    return true;
}

// Gives the ids of the uuid's latest SyncMails, not a total over all of them.
std::vector<int> CProtocolTestServer::GetFinishedMails(const std::string& uuid) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_finishedMails.find(uuid);
    return found != m_finishedMails.end() ? found->second : std::vector<int>();
}

// Takes no lock of its own, as it reads the HTTP server's log and none of the guarded members.
// Bodies that fail to decode or parse are left out of the result and counted in bad, which may be
// null.
std::vector<UserAction> CProtocolTestServer::GetStatistics(int* bad) const {
    std::vector<UserAction> actions;
    int refused = 0;
    for (const CLoopbackHttpsServer::SRequest& request : m_http.GetRequests()) {
        if (request.path != "/statistics/appstore/") continue;
        const std::string& text = request.body;
        std::string bytes(text.size(), '\0');
        // EVP_DecodeBlock skips surrounding white space, so line breaks are ruled out here first.
        // An empty body or a length that is no multiple of 4 is refused as well.
        const bool oneLine =
            !text.empty() && text.find_first_of("\r\n") == std::string::npos && text.size() % 4 == 0;
        const int length = oneLine ? EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                                     reinterpret_cast<const unsigned char*>(text.data()),
                                                     static_cast<int>(text.size()))
                                   : -1;
        if (length < 0) {
            ++refused;
            continue;
        }
        // The block decoder counts the padding as zero bytes.
        size_t size = static_cast<size_t>(length);
        // "QQ==" decodes to 3 bytes, and its two padding signs bring the size down to 1. Without
        // this the zero bytes would be parsed as part of the message.
        for (size_t i = text.size(); i > 0 && text[i - 1] == '='; --i) --size;
        bytes.resize(size);
        UserAction action;
        if (!action.ParseFromString(bytes)) {
            ++refused;
            continue;
        }
        actions.push_back(action);
    }
    if (bad != nullptr) *bad = refused;
    return actions;
}

// Echoes the request's uuid, platform, command, sequence number and version. Time and salt are
// parameters, so that Handle can seal a reply with a wrong one.
std::string CProtocolTestServer::Seal(const PayCenter::ProtocolData& request, const std::string& body,
                                      int32_t unixTime, int32_t salt) {
    PayCenter::ProtocolData reply;
    reply.set_uuid(request.uuid());
    reply.set_gameid(PayCenter::HB);
    reply.set_platform(request.platform());
    reply.set_commandid(request.commandid());
    reply.set_sequenceno(request.sequenceno());
    reply.set_unixtime(unixTime);
    reply.set_commandbody(body);
    reply.set_clientversion(request.clientversion());
    // Set last, since the checksum is worked out from the filled reply.
    reply.set_checksum(ProtocolEnvelope::Checksum(reply, salt));
    return reply.SerializeAsString();
}

std::string CProtocolTestServer::GetBoundDevice(const std::string& account) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_bindings.find(account);
    return found != m_bindings.end() ? found->second : std::string();
}

std::string CProtocolTestServer::AnswerCommand(const PayCenter::ProtocolData& request) {
    const std::string& uuid = request.uuid();
    const std::string& body = request.commandbody();
    // Held for the whole command, so a test sees its effects entirely or not at all. EndRecharge
    // and Now rely on it, and Handle must have released its own lock before calling.
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (request.commandid()) {
        case PayCenter::GetUTCTime: {
            PayCenter::IntRtArgs reply;
            reply.set_code(kOk);
            reply.set_value(static_cast<int32_t>(Now()));
            return Serialised(reply);
        }
        case PayCenter::SaveRecord: {
            PayCenter::SaveRecordArgs args;
            PayCenter::SaveRecordRtArgs reply;
            // The code doubles as the parse result: a body that fails to parse leaves the earlier
            // record in place.
            reply.set_code(args.ParseFromString(body) ? kOk : ProtocolEnvelope::kRequestFailed);
            if (reply.code() == kOk) m_records[uuid] = args;
            return Serialised(reply);
        }
        // Hands back player and progress only; the record's extra part comes through
        // GetRecordInfo.
        case PayCenter::LoadRecord: {
            PayCenter::LoadRecordRtArgs reply;
            const auto found = m_records.find(uuid);
            reply.set_code(found != m_records.end() ? kOk : kNoRecord);
            if (found != m_records.end()) {
                reply.set_player(found->second.player());
                reply.set_progress(found->second.progress());
            }
            return Serialised(reply);
        }
        case PayCenter::BindAccount: {
            // The first device binds the account; later ones hear whose it is.
            PayCenter::BindAccountArgs args;
            PayCenter::BindAccountRtArgs reply;
            if (!args.ParseFromString(body) || args.relatedaccount().empty()) {
                reply.set_code(kNoAccount);
                return Serialised(reply);
            }
            // emplace keeps an existing binding. Device A binding an account first gets kOk with
            // its own uuid, device B then gets kOk with A's uuid, and A asking again gets
            // kAlreadyBind.
            const auto [binding, added] = m_bindings.emplace(args.relatedaccount(), uuid);
            reply.set_code(added || binding->second != uuid ? kOk : kAlreadyBind);
            reply.set_masteruuid(binding->second);
            reply.set_masteropenid("open-" + args.relatedaccount());
            reply.set_relatedaccount(args.relatedaccount());
            return Serialised(reply);
        }
        case PayCenter::GetRecordInfo: {
            PayCenter::GetRecordInfoRtArgs reply;
            const auto found = m_records.find(uuid);
            reply.set_code(found != m_records.end() ? kOk : kNoRecord);
            if (found != m_records.end()) reply.set_extra(found->second.extra());
            return Serialised(reply);
        }
        case PayCenter::GetAccountInfo: {
            PayCenter::GetAccountInfoRtArgs reply;
            reply.set_code(kOk);
            // Built from the length of the uuid: 8 characters give "open-8", and uuids of equal
            // length share one open id.
            reply.set_openid("open-" + std::to_string(uuid.size()));
            const auto account = m_accounts.find(uuid);
            if (account != m_accounts.end()) {
                reply.set_totalmedal(account->second.totalMedal);
                for (const auto& [id, count] : account->second.items) {
                    PayCenter::ItemArgs* item = reply.add_totalitems();
                    item->set_id(id);
                    item->set_count(count);
                }
            }
            return Serialised(reply);
        }
        case PayCenter::BeginRecharge: {
            PayCenter::BeginRechargeArgs args;
            PayCenter::BeginRechargeRtArgs reply;
            if (!args.ParseFromString(body) || args.itemid() <= 0) {
                reply.set_code(kRefused);
                return Serialised(reply);
            }
            // One counter serves all accounts, so no two of them get the same order number.
            const std::string orderNo = "order-" + std::to_string(++m_lastOrder);
            // The order stays open until an EndRecharge with the same uuid and product names it.
            m_openOrders[orderNo] = {uuid, args.itemid()};
            reply.set_code(kOk);
            reply.set_orderno(orderNo);
            return Serialised(reply);
        }
        case PayCenter::EndRecharge:
            return EndRecharge(uuid, body);
        case PayCenter::GetIncompleteOrderNos: {
            PayCenter::GetIncompleteOrderNosRtArgs reply;
            reply.set_code(kOk);
            for (const auto& [orderNo, owner] : m_openOrders) {
                if (owner.first != uuid) continue;
                PayCenter::OrderArgs* order = reply.add_orders();
                order->set_orderno(orderNo);
                order->set_itemid(owner.second);
            }
            return Serialised(reply);
        }
        case PayCenter::SyncMails: {
            PayCenter::SyncMailsArgs args;
            args.ParseFromString(body);
            // The client's list replaces the stored one and then filters the reply: with mails 1
            // and 2 and a finished list of 1, only mail 2 is sent.
            std::vector<int>& finished = m_finishedMails[uuid];
            finished.assign(args.finishedmailids().begin(), args.finishedmailids().end());
            PayCenter::SyncMailsRtArgs reply;
            reply.set_code(kOk);
            for (const PayCenter::MailArgs& mail : m_mails) {
                if (std::find(finished.begin(), finished.end(), mail.id()) == finished.end())
                    *reply.add_mails() = mail;
            }
            return Serialised(reply);
        }
        case PayCenter::SyncRanking: {
            PayCenter::SyncRankingRtArgs reply;
            reply.set_code(kOk);
            for (int count : m_rankingCounts) reply.add_rankingcounts(count);
            return Serialised(reply);
        }
        case PayCenter::SyncArena: {
            PayCenter::SyncArenaArgs args;
            args.ParseFromString(body);
            PayCenter::SyncArenaRtArgs reply;
            reply.set_code(kOk);
            // Echoes the season asked for, or 1 when it is zero or negative. The counts are the
            // ones SyncRanking sends.
            reply.set_season(args.season() > 0 ? args.season() : 1);
            for (int count : m_rankingCounts) reply.add_rankingcounts(count);
            return Serialised(reply);
        }
        case PayCenter::Redeem: {
            PayCenter::StringArgs args;
            args.ParseFromString(body);
            PayCenter::RedeemRtArgs reply;
            const auto found = m_redemptions.find(args.value());
            reply.set_code(found != m_redemptions.end() ? kOk : 2);
            if (found != m_redemptions.end()) {
                // The redemption carries the group given to SetRedemption, not the code the player
                // typed.
                reply.mutable_redemption()->set_code(found->second.first);
                reply.mutable_redemption()->set_reward(found->second.second);
            }
            return Serialised(reply);
        }
        case PayCenter::GetEnabledActivities: {
            PayCenter::GetEnabledActivitiesRtArgs reply;
            reply.set_code(kOk);
            reply.set_currenttime(static_cast<int32_t>(Now()));
            reply.set_minimumversion(0);
            for (const PayCenter::ActivityArgs& activity : m_activities) *reply.add_activities() = activity;
            return Serialised(reply);
        }
        default: {
            // Every other command succeeds with a bare code and changes nothing.
            PayCenter::ResultArgs reply;
            reply.set_code(kOk);
            return Serialised(reply);
        }
    }
}

CLoopbackHttpsServer::SReply CProtocolTestServer::Handle(const CLoopbackHttpsServer::SRequest& request) {
    PayCenter::ProtocolData envelope;
    SEnvelope seen;
    seen.active = request.active;
    const bool read = envelope.ParseFromString(request.body);
    if (read) {
        seen.command = envelope.commandid();
        seen.sequence = envelope.sequenceno();
        seen.unixTime = envelope.unixtime();
        seen.checksum = envelope.checksum();
        seen.uuid = envelope.uuid();
        seen.hasBody = envelope.has_commandbody();
        seen.body = envelope.commandbody();
        seen.gameId = envelope.gameid();
        seen.platform = envelope.platform();
        seen.clientVersion = envelope.clientversion();
        // Worked out on a copy, so that envelope still holds what the client sent, whatever
        // Checksum does to its argument.
        PayCenter::ProtocolData copy(envelope);
        seen.checksumOk = ProtocolEnvelope::Checksum(copy, m_salt) == envelope.checksum();
    }
    SFault fault;
    int64_t now = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded before any check, so requests answered with 403 or 400 count in GetEnvelopes as
        // well. One that did not parse keeps the defaults of SEnvelope apart from active.
        m_envelopes.push_back(seen);
        m_mostActive = std::max(m_mostActive, request.active);
        // Command 0 matches any request, even an unreadable one. The fault is used up here, even
        // if the request is then refused below.
        if (m_faultCount > 0 && (m_fault.command == 0 || (read && m_fault.command == envelope.commandid()))) {
            fault = m_fault;
            --m_faultCount;
        }
        now = Now();
    }
    if (!read || !seen.checksumOk) return {403, ""};
    // The time request is exempt from the clock check, so a client whose clock is off can still
    // learn the server's time. For the others a difference of 300 seconds passes and 301 does not.
    const bool timeRequest = envelope.commandid() == PayCenter::GetUTCTime;
    if (!timeRequest && std::llabs(now - static_cast<int64_t>(envelope.unixtime())) > 300) return {400, ""};
    // These faults return before AnswerCommand, so the command has no effect: a SaveRecord that is
    // dropped stores nothing.
    switch (fault.fault) {
        case EFault::kStatus:
            return {fault.status, "", {}, fault.delaySeconds};
        case EFault::kDrop:
            return {200, "", {}, fault.delaySeconds, true};
        case EFault::kShortBody:
            return {200, std::string("\x08\x0f\x10", 3), {}, fault.delaySeconds};
        default:
            break;
    }
    // The faults below change this copy, the time or the salt. AnswerCommand still gets the
    // original envelope and acts for the real uuid and command.
    PayCenter::ProtocolData answered(envelope);
    int32_t replyTime = static_cast<int32_t>(now);
    int32_t salt = m_salt;
    switch (fault.fault) {
        case EFault::kWrongSequence:
            answered.set_sequenceno(envelope.sequenceno() + 1);
            break;
        case EFault::kWrongUuid:
            answered.set_uuid(envelope.uuid() + "x");
            break;
        case EFault::kClock:
            // A fixed reply time, when not 0, wins over the skew, which is added to the server's
            // clock.
            replyTime = static_cast<int32_t>(fault.replyTime != 0 ? fault.replyTime : now + fault.clockSkew);
            break;
        case EFault::kWrongChecksum:
            salt = m_salt + 1;
            break;
        case EFault::kWrongCommand:
            answered.set_commandid(PayCenter::BeginRecharge);
            break;
        default:
            break;
    }
    // The command takes effect even if the client then rejects the envelope. After an EndRecharge
    // with a wrong checksum the medals are credited, and a retry with the same receipt gets
    // kOrderAccomplished.
    std::string sealed = Seal(answered, AnswerCommand(envelope), replyTime, salt);
    if (fault.fault == EFault::kWrongGameId) {
        // Only HB is a game of the schema: the reply names none, sealed again.
        PayCenter::ProtocolData reply;
        reply.ParseFromString(sealed);
        reply.clear_gameid();
        // Renewed after the game id is cleared, so that the missing id is what is wrong with the
        // reply and not its checksum.
        reply.set_checksum(ProtocolEnvelope::Checksum(reply, m_salt));
        sealed = reply.SerializeAsString();
    }
    CLoopbackHttpsServer::SReply reply(200, sealed);
    // Applies to sealed replies too, so a fault of a kind neither switch names can serve as a
    // plain delay.
    reply.delaySeconds = fault.delaySeconds;
    return reply;
}
