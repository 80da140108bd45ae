#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game::ProtoBuf {
class BattleProcessArgs;
class MovieActionArgs;
}  // namespace Game::ProtoBuf

class CBattleInfo;
class CMovieAction;
class CMovieClip;
class IMovieHooks;

// The process file of a battle of the mode and stage, in the writable
// folder: "campaign.proc", "conquest%d.proc" or "challenge.proc"; "" for a
// mode or stage that keeps none (stages 1 to 10 and 6000001).
std::string GetProcessFilePath(int gameMode, int stageId);

// The clips played in a battle, kept to be written into its process file,
// read back and played again. It owns its clips; the battle is borrowed.
// Main thread only.
class CBattleProcessRecord {
public:
    // Makes the action a stored record names; null for a kind it does not know.
    using ActionMaker = std::function<std::unique_ptr<CMovieAction>(const Game::ProtoBuf::MovieActionArgs&)>;
    // Writes an action's values into its record.
    using ActionWriter = std::function<void(const CMovieAction&, Game::ProtoBuf::MovieActionArgs*)>;
    // Process files larger than this are refused unread.
    static constexpr std::size_t kMaxFileSize = 16u << 20;

private:
    const CBattleInfo* m_battle;
    std::vector<std::unique_ptr<CMovieClip>> m_clips;
    ActionMaker m_maker;
    ActionWriter m_writer;
    // Clips are read and written with the game's movie actions.
    bool m_movieActions = false;

    CBattleProcessRecord(const CBattleInfo* battle, bool movieActions);

public:
    // Without a maker or writer, the stored kinds become plain actions of
    // their node name that keep their delay. Without a battle there is no
    // file to load.
    explicit CBattleProcessRecord(const CBattleInfo* battle, ActionMaker maker = nullptr,
                                  ActionWriter writer = nullptr);
    ~CBattleProcessRecord();
    CBattleProcessRecord(const CBattleProcessRecord&) = delete;
    CBattleProcessRecord& operator=(const CBattleProcessRecord&) = delete;
    // A record of the game's movie actions, as the battle writes them: a
    // record action without a record form is left out of its clip, and only
    // bytes that do not parse refuse the file.
    static CBattleProcessRecord WithMovieActions(const CBattleInfo* battle);

    // Appends the clips of the battle's process file. False, with nothing
    // added, when there is no file, or (logged) when it cannot be read, is
    // over the size limit, does not parse or names an action kind the maker
    // does not know.
    bool Load();
    bool Load(const std::string& path);
    // The same over the bytes of a process file.
    bool LoadBytes(const std::string& bytes);
    // Appends a clip record per clip: Delay only when not 0, Continuous only
    // when set, and a record per action.
    void Save(Game::ProtoBuf::BattleProcessArgs* args) const;
    // Hands a movie of copies of the clips to the player; false when there
    // is nothing to play.
    bool Play(IMovieHooks& player) const;

    void AddClip(std::unique_ptr<CMovieClip> clip);
    const std::vector<std::unique_ptr<CMovieClip>>& GetClips() const { return m_clips; }
    // Hands the clips over; the record is left empty.
    std::vector<std::unique_ptr<CMovieClip>> TakeClips();
};
