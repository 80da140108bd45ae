// The battle process record's reader over arbitrary bytes: a record that
// loads saves and loads again to the same clips.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CBattleProcessRecord.h"
#include "Game.pb.h"
#include "base/knLog.h"
#include "defs/CMovieAction.h"
#include "defs/CMovieClip.h"

// Loads the input as a record, saves it, loads the saved bytes into a second record and compares
// the two. A refused input must leave no clips behind, while bytes the record itself saved must be
// accepted. The comparison covers clip count, action count per clip and the continuous flag, not
// what the actions hold.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBattleProcessRecord record(nullptr);
    if (!record.LoadBytes(std::string(reinterpret_cast<const char*>(data), size))) {
        if (!record.GetClips().empty()) __builtin_trap();
        return 0;
    }
    Game::ProtoBuf::BattleProcessArgs saved;
    record.Save(&saved);
    CBattleProcessRecord again(nullptr);
    if (!again.LoadBytes(saved.SerializeAsString())) __builtin_trap();
    if (again.GetClips().size() != record.GetClips().size()) __builtin_trap();
    // Equal counts, checked above, keep the index valid in both lists.
    for (size_t i = 0; i < record.GetClips().size(); ++i) {
        const CMovieClip& a = *record.GetClips()[i];
        const CMovieClip& b = *again.GetClips()[i];
        if (a.GetActions().size() != b.GetActions().size() || a.IsContinuous() != b.IsContinuous())
            __builtin_trap();
    }
    return 0;
}
