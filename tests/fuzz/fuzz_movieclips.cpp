// Movie clip records of a battle process file over arbitrary bytes: read into
// clips, written back, read again, and played without a battle.
#include <cstddef>
#include <cstdint>

#include "Game.pb.h"
#include "base/knLog.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "movie/MovieActionFactory.h"

namespace {

class CStage : public IMovieStage {
public:
    float GetGameSpeedFactor() const override { return 1.5625f; }
    bool IsSceneOpen(const std::string&) const override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::ProtoBuf::BattleProcessArgs process;
    if (!process.ParseFromArray(data, static_cast<int>(size))) return 0;
    CMovieInfo movie;
    for (const Game::ProtoBuf::MovieClipArgs& record : process.movieclips()) {
        CMovieClip* clip = movie.NewClip(false, 0.0f);
        ReadClipArgs(*clip, record);
        if (clip->GetActions().size() > static_cast<size_t>(record.actions_size())) __builtin_trap();
        // What is written back reads back to the same record.
        Game::ProtoBuf::MovieClipArgs written;
        WriteClipArgs(*clip, &written);
        CMovieClip again;
        ReadClipArgs(again, written);
        Game::ProtoBuf::MovieClipArgs rewritten;
        WriteClipArgs(again, &rewritten);
        if (written.SerializeAsString() != rewritten.SerializeAsString()) __builtin_trap();
    }
    const CStage stage;
    for (int frame = 0; frame < 64 && !movie.IsFinished(); ++frame) movie.Tick(0.05f, stage);
    return 0;
}
