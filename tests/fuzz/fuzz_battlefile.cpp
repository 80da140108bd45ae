// Battle-file and process-file parsing over arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "CBattleFile.h"
#include "CMovieRecord.h"

namespace {

namespace pb = Game::ProtoBuf;

// A parsed record must write out and read back to the very same bytes.
template <typename T>
void CheckRoundTrip(const T& message) {
    std::string once;
    if (!message.SerializeToString(&once)) __builtin_trap();
    T again;
    if (!again.ParseFromString(once)) __builtin_trap();
    std::string twice;
    if (!again.SerializeToString(&twice) || once != twice) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    pb::BattleArgs battle;
    if (CBattleFile::ParseBattle(data, size, &battle)) {
        CheckRoundTrip(battle);
        CBattleFile::IsTemplatePath(battle.templatepath());
    } else if (battle.ByteSizeLong() != 0) {
        __builtin_trap();  // a failed parse must leave nothing half-built
    }

    pb::BattleProcessArgs process;
    if (CBattleFile::ParseProcess(data, size, &process)) {
        CheckRoundTrip(process);
        for (const pb::MovieClipArgs& record : process.movieclips()) {
            SMovieClip clip;
            CMovieRecord::RebuildClip(record, &clip);
            pb::MovieClipArgs written;
            CMovieRecord::WriteClip(clip, &written);
            // Every rebuilt action is of a stored kind and survives a second pass unchanged.
            for (const pb::MovieActionArgs& action : written.actions()) {
                if (CMovieRecord::FindKind(action.node()) == nullptr) __builtin_trap();
            }
            SMovieClip again;
            CMovieRecord::RebuildClip(written, &again);
            pb::MovieClipArgs rewritten;
            CMovieRecord::WriteClip(again, &rewritten);
            if (rewritten.SerializeAsString() != written.SerializeAsString()) __builtin_trap();
        }
    }
    return 0;
}
