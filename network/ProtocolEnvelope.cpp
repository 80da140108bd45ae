#include "ProtocolEnvelope.h"

#include <zlib.h>

#include <cstdlib>
#include <vector>

#include "PayCenter.pb.h"

namespace ProtocolEnvelope {

namespace {

template <class Reply>
std::string Failed() {
    Reply reply;
    reply.set_code(kRequestFailed);
    return reply.SerializeAsString();
}

// Which reply type answers each command.
struct SReplyRow {
    int command;
    std::string (*failed)();
};
constexpr SReplyRow kReplyRows[] = {
    {PayCenter::SaveRecord, &Failed<PayCenter::SaveRecordRtArgs>},
    {PayCenter::LoadRecord, &Failed<PayCenter::LoadRecordRtArgs>},
    {PayCenter::BeginRecharge, &Failed<PayCenter::BeginRechargeRtArgs>},
    {PayCenter::EndRecharge, &Failed<PayCenter::EndRechargeRtArgs>},
    {PayCenter::GetRecordInfo, &Failed<PayCenter::GetRecordInfoRtArgs>},
    {PayCenter::GetAccountInfo, &Failed<PayCenter::GetAccountInfoRtArgs>},
    {PayCenter::BindAccount, &Failed<PayCenter::BindAccountRtArgs>},
    {PayCenter::GetUTCTime, &Failed<PayCenter::IntRtArgs>},
    {PayCenter::GetIncompleteOrderNos, &Failed<PayCenter::GetIncompleteOrderNosRtArgs>},
    {PayCenter::GetEnabledActivities, &Failed<PayCenter::GetEnabledActivitiesRtArgs>},
    {PayCenter::SyncRanking, &Failed<PayCenter::SyncRankingRtArgs>},
    {PayCenter::SyncMails, &Failed<PayCenter::SyncMailsRtArgs>},
    {PayCenter::Redeem, &Failed<PayCenter::RedeemRtArgs>},
    {PayCenter::SyncArena, &Failed<PayCenter::SyncArenaRtArgs>},
};

struct SCheckName {
    ECheck check;
    const char* name;
};
constexpr SCheckName kCheckNames[] = {
    {ECheck::kAccepted, "accepted"},
    {ECheck::kTooShort, "too short"},
    {ECheck::kUnreadable, "unreadable"},
    {ECheck::kGameId, "wrong game"},
    {ECheck::kSequence, "wrong sequence"},
    {ECheck::kUuid, "wrong device"},
    {ECheck::kCommand, "another command's reply"},
    {ECheck::kClock, "clock outside the window"},
    {ECheck::kChecksum, "wrong checksum"},
};

}  // namespace

int32_t Checksum(PayCenter::ProtocolData& envelope, int32_t salt) {
    envelope.set_checksum(salt);
    const size_t size = envelope.ByteSizeLong();
    std::vector<unsigned char> buffer(size + 32);
    envelope.SerializeWithCachedSizesToArray(buffer.data());
    uLong adler = adler32(0L, Z_NULL, 0);
    adler = adler32(adler, buffer.data(), static_cast<uInt>(size));
    return static_cast<int32_t>(static_cast<uint32_t>(adler));
}

std::string Build(const SFields& fields, int32_t salt) {
    PayCenter::ProtocolData envelope;
    envelope.set_uuid(fields.uuid);
    envelope.set_gameid(static_cast<PayCenter::GameId>(kGameId));
    envelope.set_platform(static_cast<PayCenter::Platform>(fields.platform));
    envelope.set_commandid(static_cast<PayCenter::CommandId>(fields.command));
    envelope.set_sequenceno(fields.sequence);
    envelope.set_unixtime(fields.unixTime);
    if (fields.body != nullptr) envelope.set_commandbody(*fields.body);
    envelope.set_clientversion(kClientVersion);
    envelope.set_checksum(Checksum(envelope, salt));
    return envelope.SerializeAsString();
}

ECheck Check(const void* bytes, size_t length, const SExpected& expected, PayCenter::ProtocolData& out) {
    if (length < kMinimumReply) return ECheck::kTooShort;
    if (!out.ParseFromArray(bytes, static_cast<int>(length))) return ECheck::kUnreadable;
    if (!out.has_gameid() || out.gameid() != kGameId) return ECheck::kGameId;
    if (out.sequenceno() != expected.sequence) return ECheck::kSequence;
    if (out.uuid() != expected.uuid) return ECheck::kUuid;
    if (!out.has_commandid() || static_cast<int>(out.commandid()) != expected.command)
        return ECheck::kCommand;
    const int64_t distance = expected.now - static_cast<int64_t>(out.unixtime());
    if (!expected.clockExempt && std::llabs(distance) > kClockWindow) return ECheck::kClock;
    const int32_t sent = out.checksum();
    PayCenter::ProtocolData copy(out);
    if (Checksum(copy, expected.salt) != sent) return ECheck::kChecksum;
    return ECheck::kAccepted;
}

const char* CheckName(ECheck check) {
    for (const SCheckName& row : kCheckNames) {
        if (row.check == check) return row.name;
    }
    return "unknown";
}

std::string FailedReply(int command) {
    for (const SReplyRow& row : kReplyRows) {
        if (row.command == command) return row.failed();
    }
    return Failed<PayCenter::ResultArgs>();
}

}  // namespace ProtocolEnvelope
