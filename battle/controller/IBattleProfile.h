#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "data/SBag.h"
#include "profile/SConquestFinish.h"
#include "profile/SRogueBattleEnd.h"

namespace Game::ProtoBuf {
class BankGeneralArgs;
}

struct SRogueRelicSetting;

// A relic the "Rogue" entity holds: its setting and its experience.
struct SRogueRelicRecord {
    const SRogueRelicSetting* setting = nullptr;
    int exp = 0;
};

// What the end of a battle writes into the player's profile. The game's
// progress entities fill it; every answer defaults to a profile that keeps
// nothing, so a headless battle runs without one.
class IBattleProfile {
public:
    using SConquestFinish = ::SConquestFinish;
    using SRogueEntry = SRogueBattleEnd;
    // What a general of the expedition has left after the battle.
    struct SExpeditionGeneral {
        int generalId = 0;
        float strengthRatio = 0.0f;
        int morale = -1;
    };
    // An expedition blessing: its target kind (1 the computer sides of other
    // groups, 2 the player's, 3 every side) and its buff ids.
    struct SBlessing {
        int targetKind = 0;
        std::vector<int> buffIds;
    };

    virtual ~IBattleProfile() = default;

    // ---- Corps ----
    // Grants the bag to the player's corps.
    virtual void ApplyBag(const SBag& /*bag*/) {}
    // The best score recorded for a challenge conquest of the stage and country.
    virtual int GetChallengeScore(int /*stageId*/, int /*countryId*/) const { return 0; }
    virtual void SetChallengeScore(int /*stageId*/, int /*countryId*/, int /*score*/) {}

    // ---- Stages ----
    // Adds to the bag what clearing the stage with the star bits gives now.
    virtual void GetStageRewards(int /*stageId*/, int /*stars*/, int /*countryId*/, SBag* /*bag*/) {}
    // Records the clear and its star bits; true when the stage was cleared the first time.
    virtual bool RecordStage(int /*stageId*/, int /*countryId*/, int /*stars*/) { return false; }
    // The empire entity hears of a cleared stage (of a chapter of type 4 on the first clear).
    virtual void RecordEmpireStage(int /*stageId*/, bool /*firstClear*/) {}
    virtual void UnlockStage(int /*stageId*/) {}
    // Marks the stage's row done (bit 1).
    virtual void MarkStageDone(int /*stageId*/) {}
    virtual void SetChapterTypeFlag(bool /*on*/) {}

    // ---- Rogue ----
    // Adds the bag of the rogue score table's row the score reaches.
    virtual void GetRogueScoreRewards(int /*score*/, SBag* /*bag*/) {}
    // Marks the stage's rogue record and puts the entry first in the rogue log.
    virtual void RecordRogueStage(const SRogueEntry& /*entry*/) {}
    // How many relics the current grade allows a battle; -1 without a current grade.
    virtual int GetRogueRelicLimit() const { return -1; }
    // The relic record of the id; false when none is held.
    virtual bool FindRogueRelic(int /*id*/, SRogueRelicRecord* /*out*/) const { return false; }
    // The general designated for the stage; 0 for none.
    virtual int GetRogueDesignatedGeneral(int /*stageId*/) const { return 0; }

    // ---- Expedition and empire, as a battle begins ----
    // The current expedition's blessings; false without the expedition.
    virtual bool GetExpeditionBlessings(std::vector<SBlessing>* /*out*/) const { return false; }
    // The empire's buffs for a battle of the stage; false without the empire.
    virtual bool GetEmpireBattleBuffIds(int /*stageId*/, std::vector<int>* /*out*/) const { return false; }
    // Keeps the generals in the order they were deployed; false without the expedition.
    virtual bool StoreExpeditionFormation(const std::vector<int>& /*generalIds*/) { return false; }
    // The expedition's generals still fit to fight, in its order; false
    // without the expedition or its current record.
    virtual bool GetExpeditionGenerals(std::vector<int>* /*generalIds*/) const { return false; }

    // ---- Conquest ----
    // The current conquest and its rank value; false when there is none.
    virtual bool GetCurrentConquest(int* /*conquestId*/, int* /*rank*/) const { return false; }
    // Raises the best score and grade of the conquest when the score is higher.
    virtual void UpdateConquestBest(int /*conquestId*/, int /*score*/, int /*grade*/) {}
    virtual void FinishConquestRecord(const SConquestFinish& /*finish*/) {}
    // Drops the conquest record of the stage.
    virtual void CloseConquestRecord(int /*stageId*/) {}

    // ---- Placing and choosing ----
    // The corps' embattle level, which an area's EmbattlePrivilege must not exceed.
    virtual int GetEmbattleLevel() const { return 0; }
    // Whether the expedition still has a general of the player to place with
    // strength left.
    virtual bool HasExpeditionGeneralToPlace() const { return false; }
    // A general of the bank gains experience (its level and experience events
    // go out from there); nothing for a general it lacks.
    virtual void AddBankGeneralExp(int /*generalId*/, int /*exp*/) {}
    // The conquest country rows bought, and the corps' purse.
    virtual bool HasConquestUnlock(int /*rowId*/) const { return false; }
    virtual void AddConquestUnlock(int /*rowId*/) {}
    virtual bool CanAfford(const SBag& /*cost*/) const { return false; }
    // False when the corps could not pay (nothing is taken then).
    virtual bool Pay(const SBag& /*cost*/) { return false; }
    // A new record of the conquest for the country; an older one of the conquest goes first.
    virtual bool OpenConquestRecord(int /*conquestId*/, int /*countryId*/) { return false; }

    // ---- The rest ----
    virtual void UpdateAchievements(int /*achievementClass*/, int /*value*/) {}
    virtual void UpdateExpedition(const std::vector<SExpeditionGeneral>& /*generals*/, bool /*finished*/) {}
    virtual void AddFamousFamilyWin(int /*familyId*/) {}
    // The current expedition's id; 0 without one.
    virtual int GetCurrentExpeditionId() const { return 0; }
    // What the player faction's starting resources are multiplied by.
    virtual int GetResourceMultiplier() const { return 1; }
    // The generals the player's legions may take: in the expedition mode (5)
    // the expedition's, else the bank's generals that are not locked.
    virtual void GetSourceGenerals(int /*gameMode*/,
                                   std::vector<Game::ProtoBuf::BankGeneralArgs>& /*out*/) const {}
    // The element of the current expedition node; 0 for none.
    virtual int GetExpeditionNodeElement() const { return 0; }
};

// The kernel and screen side of the end of a battle: result screens,
// analytics, the writable folder, the profile save and the game settings the
// scores read. Every answer defaults to a kernel without screens and
// without a writable folder (no battle file is then written).
class IBattleSession {
public:
    // A screen with its arguments: the integers in order, then the bag when given.
    struct SScene {
        std::string name;
        std::vector<int> values;
        std::vector<std::string> texts;
        bool hasBag = false;
        SBag bag;
        // Arguments of mixed kinds in their own order; when given, they are
        // the whole list and the integers and texts above are not used.
        std::vector<std::variant<int, bool, std::string>> ordered;
    };

    virtual ~IBattleSession() = default;
    virtual void OpenScene(const SScene& /*scene*/) {}
    // Changes screens through the loading transition.
    virtual void ChangeScene(const SScene& /*scene*/, int /*mode*/) {}
    virtual void PostStageAction(int /*kind*/, int /*id*/, int /*country*/, int /*stageDo*/, int /*extra*/) {}
    // The folder battle saves go to, with its trailing separator; "" none.
    virtual std::string GetWritableFolder() const { return std::string(); }
    // Saves the profile and the settings (the data system's SaveAll).
    virtual void SaveAll() {}
    // A float of the global settings; the fallback when absent.
    virtual float GetGlobalFloat(const std::string& /*key*/, float fallback) const { return fallback; }
    virtual int64_t GetTime() const { return 0; }
    // The kernel's run mode: 2 is a battle started from the battle editor.
    virtual int GetEditorMode() const { return 0; }
    virtual void ReturnToEditor() {}
    virtual void ClearGuide() {}
};
