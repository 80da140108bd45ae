#pragma once

#include <cstdint>
#include <string>

namespace PayCenter {
class ProtocolData;
}

// The envelope every game-server command travels in, and the checks of a
// reply envelope. The salt stays on the device: the checksum is the Adler-32
// of the envelope serialised with the salt in its CheckSum field.
namespace ProtocolEnvelope {

constexpr int kGameId = 15;
constexpr int kClientVersion = 152700;
// How far a reply's clock may be from ours, in seconds (inclusive).
constexpr int64_t kClockWindow = 300;
// A shorter reply is no envelope.
constexpr size_t kMinimumReply = 4;
// The reply code of a request that failed, was refused or was given up.
constexpr int kRequestFailed = 99;

struct SFields {
    int command = 0;
    // Null: the command has no body.
    const std::string* body = nullptr;
    std::string uuid;
    int platform = 10;
    int32_t sequence = 0;
    int32_t unixTime = 0;
};

// The envelope's bytes with its checksum.
std::string Build(const SFields& fields, int32_t salt);
// The checksum of the envelope as it stands with CheckSum set to the salt
// (the field is changed and left so).
int32_t Checksum(PayCenter::ProtocolData& envelope, int32_t salt);

enum class ECheck : int {
    kAccepted = 0,
    kTooShort,
    kUnreadable,
    kGameId,
    kSequence,
    kUuid,
    kCommand,
    kClock,
    kChecksum,
};

struct SExpected {
    // The request's command: a reply names the same one.
    int command = 0;
    int32_t sequence = 0;
    std::string uuid;
    // Our clock corrected by the server offset, in seconds.
    int64_t now = 0;
    int32_t salt = 0;
    // The server's own time: its reply may be any distance from our clock.
    bool clockExempt = false;
};

// Reads a reply envelope into the out message and checks it, in the order
// game, sequence, device, command, clock, checksum.
ECheck Check(const void* bytes, size_t length, const SExpected& expected, PayCenter::ProtocolData& out);
// A name for the log.
const char* CheckName(ECheck check);

// A reply of the command's own type carrying Code 99: the Code field is 10
// in some replies and 11 in others.
std::string FailedReply(int command);

}  // namespace ProtocolEnvelope
