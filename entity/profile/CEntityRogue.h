#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "Game.pb.h"
#include "IEntity.h"
#include "data/SBag.h"
#include "profile/IStore.h"
#include "profile/SRogueBattleEnd.h"

class CDataSystem;
struct SRogueGradeSetting;
struct SRogueRelicSetting;
struct SRogueShrineSetting;

// The entity "Rogue": the rogue battle logs, newest first, one relic record
// per relic type (its current row and experience) and one bonus offer per
// stage of the rogue chapters. The records of the relics and bonuses follow
// the data tables: Init and every Load make them afresh. Main thread only.
class CEntityRogue : public IEntity, public IStore {
public:
    using TLog = Game::ProtoBuf::RogueLogArgs;
    static constexpr const char* kName = "Rogue";
    // A save keeps this many of the newest lines.
    static constexpr size_t kMaxLogs = 20;
    // The chapter type of the rogue stages.
    static constexpr int kRogueChapterType = 9;
    // The item kind of relic items.
    static constexpr int kRelicItemKind = 5;

    struct SRelic {
        const SRogueRelicSetting* row = nullptr;
        int exp = 0;
    };
    struct SBonus {
        int stageId = 0;
        // The item on offer (the id of a general of the player); 0 none.
        int itemId = 0;
        int refreshTime = 0;
        bool enabled = false;
        // How many of the item a claim grants, and the seconds between draws.
        int itemCount = 0;
        int period = 86400;
    };
    // What the end of a rogue battle tells.
    using SBattleEnd = SRogueBattleEnd;
    // Picks one index below the count; rand() when none is given.
    using TPick = std::function<int(int count)>;

protected:
    std::vector<TLog> m_logs;
    // By relic type.
    std::map<int, SRelic> m_relics;
    // By stage id.
    std::map<int, SBonus> m_bonuses;
    // The stage of the rogue battle save last read; 0 without one.
    int m_savedStageId = 0;

    const CDataSystem* Data() const;
    // Fresh relic and bonus records from the tables.
    void MakeRecords();

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // The 20 newest lines, the relics by type and the bonuses by stage.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    const std::vector<TLog>& GetLogs() const { return m_logs; }
    // The newest line goes first; the oldest beyond the save's limit goes.
    void AddLog(const TLog& log);

    const std::map<int, SRelic>& GetRelics() const { return m_relics; }
    // Null for a type without a record.
    const SRelic* FindRelic(int type) const;
    // The relic record whose current row has the id; null when none has.
    const SRelic* FindRelicByRow(int rowId) const;
    // A relic item granted count times: each unit adds the NeedExp of the
    // item's relic row to the record of its type, which rises while the
    // experience reaches its next row's NeedExp. False for an id that is no
    // relic row.
    bool AddRelicExp(int itemId, int count);
    // The experience of the relic over its whole chain.
    static int GetTotalExp(const SRelic& relic);
    // The experience of every relic together.
    int GetTotalRelicExp() const;
    // The last shrine row whose NeedRelicExp the relics' total reaches; null when none.
    const SRogueShrineSetting* GetShrineLevel() const;
    // How many relics a rogue battle takes (-1 without a shrine level).
    int GetBattleRelicLimit() const;
    // Writes the chosen relic types (at most the shrine's count) into the battle record.
    void WriteBattleRelics(const std::vector<int>& types, Game::ProtoBuf::BattleArgs* battle) const;

    const std::map<int, SBonus>& GetBonuses() const { return m_bonuses; }
    const SBonus* FindBonus(int stageId) const;
    // The general a rogue stage's bonus names as the stage's hero; 0 none.
    int GetStageHero(int stageId) const;
    // Draws one offer: the first bonus by stage whose refresh time has passed
    // and that is not earned gets a random candidate as its item. False when
    // nothing was drawn.
    bool RefreshRogueBonuses(int64_t now, const std::vector<int>& candidateIds, const TPick& pick = {});
    // A bonus that is earned and has an item: adds its item count to the bag,
    // drops the item and sets the next refresh time. False otherwise.
    bool ClaimBonus(int stageId, int64_t now, SBag* bag);
    // Reads "rogue.sav" of the writable folder and keeps its stage; false
    // (stage 0) when it is missing or does not read.
    bool ReadBattleSave();
    int GetSavedStageId() const { return m_savedStageId; }
    // The first multiple of the period after now.
    static int NextRefreshTime(int64_t now, int period);

    // The last grade row whose Score the score reaches; null when none.
    const SRogueGradeSetting* FindGrade(int score) const;
    // The end of a rogue battle: the reward of its grade (scaled by the
    // stage's repeat rate) goes into the bag, a won battle earns the stage's
    // offer and a new line goes first. Returns the line's victory.
    bool RecordBattleEnd(const SBattleEnd& end, SBag* reward);
};
