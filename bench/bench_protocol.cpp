// The game server's envelope per request: building it (two serialisations
// and the Adler-32) and checking a reply envelope of the same size.
#include <benchmark/benchmark.h>

#include <string>

#include "PayCenter.pb.h"
#include "ProtocolEnvelope.h"

namespace {

// Times the building of a protocol envelope and the checking of one, each over three body sizes.
// RecordBody makes the serialised payload, and Build wraps it with the fields and the salt. The
// check case builds its reply once, untimed, then checks that same reply in the loop against
// expectations that match it, so the accepting path is what gets measured.
constexpr int32_t kSalt = 20240611;
constexpr const char* kDevice = "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0";

// A save request's body: the size the envelope carries most often.
std::string RecordBody(int bytes) {
    // Both strings take the full length, so the body is a little over twice the argument: 64 gives
    // 128 bytes of text before the extra field and the field headers.
    PayCenter::SaveRecordArgs record;
    record.set_player(std::string(static_cast<size_t>(bytes), 'p'));
    record.set_progress(std::string(static_cast<size_t>(bytes), 'q'));
    record.set_extra("{\"Time\":1700000000,\"PlayerName\":\"Aldric\",\"StageId\":50003}");
    return record.SerializeAsString();
}

void BM_BuildEnvelope(benchmark::State& state) {
    const std::string body = RecordBody(static_cast<int>(state.range(0)));
    ProtocolEnvelope::SFields fields;
    fields.command = PayCenter::SaveRecord;
    fields.body = &body;
    fields.uuid = kDevice;
    fields.unixTime = 1700000000;
    for (auto _ : state) {
        // A new sequence number on each pass keeps the input different from the last build's.
        ++fields.sequence;
        benchmark::DoNotOptimize(ProtocolEnvelope::Build(fields, kSalt));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_BuildEnvelope)->Arg(64)->Arg(16 << 10)->Arg(256 << 10);

void BM_CheckReply(benchmark::State& state) {
    const std::string body = RecordBody(static_cast<int>(state.range(0)));
    ProtocolEnvelope::SFields fields;
    fields.command = PayCenter::LoadRecord;
    fields.body = &body;
    fields.uuid = kDevice;
    fields.sequence = 4242;
    fields.unixTime = 1700000000;
    const std::string reply = ProtocolEnvelope::Build(fields, kSalt);
    ProtocolEnvelope::SExpected expected;
    expected.command = PayCenter::LoadRecord;
    expected.sequence = 4242;
    expected.uuid = kDevice;
    expected.now = 1700000010;
    expected.salt = kSalt;
    for (auto _ : state) {
        PayCenter::ProtocolData read;
        if (ProtocolEnvelope::Check(reply.data(), reply.size(), expected, read) !=
            ProtocolEnvelope::ECheck::kAccepted) {
            state.SkipWithError("the reply was refused");
            break;
        }
        benchmark::DoNotOptimize(read);
    }
    // Counts the whole envelope, while the build case counts the body alone, so the two
    // throughputs have different bases.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.size()));
}
BENCHMARK(BM_CheckReply)->Arg(64)->Arg(16 << 10)->Arg(256 << 10);

}  // namespace
