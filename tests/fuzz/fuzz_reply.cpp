// The game server's reply envelope, and the reply bodies it carries.
#include <cstddef>
#include <cstdint>
#include <string>

#include "PayCenter.pb.h"
#include "ProtocolEnvelope.h"

// Checks the input as a sealed reply against fixed expectations and, on acceptance, confirms the
// size, sequence, uuid and game id again from the parsed envelope. It then builds a failure reply
// for a command taken from the first byte, or 0 for empty input, and parses that as two message
// types.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProtocolEnvelope::SExpected expected;
    expected.sequence = 123457;
    expected.uuid = "device-0001";
    expected.now = 1700000001;
    expected.salt = 777;
    // The last byte's lowest bit picks the clock exemption: 0x41 sets it, 0x40 does not, so inputs
    // can reach both cases.
    expected.clockExempt = size > 0 && (data[size - 1] & 1) != 0;
    PayCenter::ProtocolData reply;
    const ProtocolEnvelope::ECheck check = ProtocolEnvelope::Check(data, size, expected, reply);
    if (check == ProtocolEnvelope::ECheck::kAccepted) {
        // Accepted means every check held.
        if (size < ProtocolEnvelope::kMinimumReply || reply.sequenceno() != expected.sequence ||
            reply.uuid() != expected.uuid || reply.gameid() != ProtocolEnvelope::kGameId) {
            __builtin_trap();
        }
        const std::string& body = reply.commandbody();
        // One body is tried as three messages; the results are ignored, since a body need not fit
        // them.
        PayCenter::SyncArenaRtArgs arena;
        PayCenter::GetAccountInfoRtArgs account;
        PayCenter::LoadRecordRtArgs record;
        (void)arena.ParseFromString(body);
        (void)account.ParseFromString(body);
        (void)record.ParseFromString(body);
    }
    (void)ProtocolEnvelope::CheckName(check);
    // A failure reply of any command reads back as Code 99.
    const int command = size > 0 ? data[0] : 0;
    PayCenter::ResultArgs failed;
    PayCenter::SyncMailsRtArgs mails;
    const std::string bytes = ProtocolEnvelope::FailedReply(command);
    if (!failed.ParseFromString(bytes) || !mails.ParseFromString(bytes)) __builtin_trap();
    if (failed.code() != ProtocolEnvelope::kRequestFailed && mails.code() != ProtocolEnvelope::kRequestFailed)
        __builtin_trap();
    return 0;
}
