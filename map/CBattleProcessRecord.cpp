/*
 * Keeps the clips of a battle's process and converts them to and from a protobuf message. Loading
 * finds the file by game mode and stage, reads it up to a size limit, parses it and appends the
 * clips only once the whole message has been converted. A flag picks the conversion: either clips
 * are read and written whole by shared clip functions, or action by action through a maker and a
 * writer. Playing hands the player a movie of cloned clips, while taking the clips empties the
 * record.
 */
#include "CBattleProcessRecord.h"

#include <filesystem>
#include <system_error>

#include "CMovieRecord.h"
#include "base/knLog.h"
#include "controller/CBattleGameController.h"
#include "defs/CMovieAction.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "file/knFileUtils.h"
#include "file/knRegularFile.h"
#include "model/CBattleInfo.h"
#include "movie/MovieActionFactory.h"
#include "ports/IMovieHooks.h"

namespace pb = Game::ProtoBuf;

namespace {

std::unique_ptr<CMovieAction> MakePlainAction(const pb::MovieActionArgs& record) {
    const SMovieActionKind* kind = CMovieRecord::FindKind(record.node());
    // A node that names no known kind gives null, which makes LoadBytes reject the whole record.
    if (kind == nullptr) return nullptr;
    auto action = std::make_unique<CMovieAction>(kind->node);
    action->SetDelay(record.delay());
    return action;
}

// Counterpart of MakePlainAction: only the node and the delay survive a round trip, so anything
// else an action holds needs a writer and maker of its own.
void WritePlainAction(const CMovieAction& action, pb::MovieActionArgs* record) {
    record->set_node(action.GetNode());
    if (action.GetDelay() != 0.0f) record->set_delay(action.GetDelay());
}

}  // namespace

std::string GetProcessFilePath(int gameMode, int stageId) {
    // The controller names the files it writes; stages below 0 keep none.
    const std::string name =
        stageId < 0 ? std::string() : CBattleGameController::GetBattleProcessFileName(gameMode, stageId);
    // An empty name is returned before the writable folder is added; otherwise the caller would
    // get a folder path and take it for a file.
    if (name.empty()) return name;
    knFileUtils* files = knFileUtils::GetInstance();
    return files != nullptr ? files->GetWritablePath(name) : name;
}

// An empty maker or writer is replaced on its own. Whoever passes just one must make sure it fits
// the plain form of the other.
CBattleProcessRecord::CBattleProcessRecord(const CBattleInfo* battle, ActionMaker maker, ActionWriter writer)
    : m_battle(battle),
      m_maker(maker ? std::move(maker) : ActionMaker(&MakePlainAction)),
      m_writer(writer ? std::move(writer) : ActionWriter(&WritePlainAction)) {}

CBattleProcessRecord::~CBattleProcessRecord() = default;

CBattleProcessRecord::CBattleProcessRecord(const CBattleInfo* battle, bool movieActions)
    : CBattleProcessRecord(battle) {
    // With the flag set, LoadBytes and Save go past m_maker and m_writer, so the defaults put
    // there stay idle.
    m_movieActions = movieActions;
}

CBattleProcessRecord CBattleProcessRecord::WithMovieActions(const CBattleInfo* battle) {
    return CBattleProcessRecord(battle, true);
}

void CBattleProcessRecord::AddClip(std::unique_ptr<CMovieClip> clip) {
    // Null is dropped here because Save and Play dereference the clips without a check.
    if (clip != nullptr) m_clips.push_back(std::move(clip));
}

bool CBattleProcessRecord::Load() {
    if (m_battle == nullptr) return false;
    const std::string path = GetProcessFilePath(m_battle->GetGameMode(), m_battle->GetRefStageId());
    // The path is empty for a stage below 0, and the load then fails without a log line.
    return !path.empty() && Load(path);
}

bool CBattleProcessRecord::Load(const std::string& path) {
    // No recorded battle has ended yet: nothing to say.
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // absent.
    if (!std::filesystem::exists(path, error)) return false;
    std::string bytes;
    // A FIFO or a device in the file's place is refused, never waited on or read without end.
    if (!kn::ReadRegularFile(path, kMaxFileSize, bytes)) {
        KN_LOG_WARNING("Battle process: file %s cannot be read or is over %zu bytes; nothing of it is kept",
                       path.c_str(), kMaxFileSize);
        return false;
    }
    if (LoadBytes(bytes)) return true;
    KN_LOG_WARNING("Battle process: file %s is damaged; nothing of it is kept", path.c_str());
    return false;
}

bool CBattleProcessRecord::LoadBytes(const std::string& bytes) {
    pb::BattleProcessArgs args;
    if (!args.ParseFromString(bytes)) return false;
    // Built aside, so that a bad record leaves the record as it was.
    std::vector<std::unique_ptr<CMovieClip>> clips;
    for (const pb::MovieClipArgs& clipArgs : args.movieclips()) {
        auto clip = std::make_unique<CMovieClip>();
        if (m_movieActions) {
            ReadClipArgs(*clip, clipArgs);
            clips.push_back(std::move(clip));
            continue;
        }
        clip->SetDelay(clipArgs.delay());
        clip->SetContinuous(clipArgs.continuous());
        for (const pb::MovieActionArgs& actionArgs : clipArgs.actions()) {
            std::unique_ptr<CMovieAction> action = m_maker(actionArgs);
            if (action == nullptr) {
                KN_LOG_WARNING("Battle process: the record names an unknown action \"%s\"",
                               actionArgs.node().c_str());
                // If the third of five clips holds the unknown action, the two finished ones are
                // destroyed with the local list and m_clips is untouched.
                return false;
            }
            clip->AddAction(std::move(action), 0.0f);
        }
        clips.push_back(std::move(clip));
    }
    // Appends to what is already held: loading a file of four clips twice leaves eight.
    for (auto& clip : clips) m_clips.push_back(std::move(clip));
    return true;
}

// Adds to the message without clearing it, so a caller wanting just this record must pass an empty
// one.
void CBattleProcessRecord::Save(pb::BattleProcessArgs* args) const {
    for (const auto& clip : m_clips) {
        pb::MovieClipArgs* record = args->add_movieclips();
        if (m_movieActions) {
            WriteClipArgs(*clip, record);
            continue;
        }
        if (clip->GetDelay() != 0.0f) record->set_delay(clip->GetDelay());
        if (clip->IsContinuous()) record->set_continuous(true);
        for (const auto& action : clip->GetActions()) m_writer(*action, record->add_actions());
    }
}

std::vector<std::unique_ptr<CMovieClip>> CBattleProcessRecord::TakeClips() {
    std::vector<std::unique_ptr<CMovieClip>> clips;
    // The swap leaves the record empty and passes ownership to the caller; a Play after it returns
    // false.
    clips.swap(m_clips);
    return clips;
}

bool CBattleProcessRecord::Play(IMovieHooks& player) const {
    if (m_clips.empty()) return false;
    auto movie = std::make_unique<CMovieInfo>();
    // The movie takes ownership of its clips, so it gets clones. The record keeps its own and can
    // be played or saved again.
    for (const auto& clip : m_clips) movie->AddClip(clip->Clone());
    player.Play(std::move(movie));
    return true;
}
