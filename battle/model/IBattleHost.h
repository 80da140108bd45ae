#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CBattleFile.h"
#include "util/CRandom.h"

namespace Game::ProtoBuf {
class BankGeneralArgs;
class BattleArgs;
}  // namespace Game::ProtoBuf

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleLegionInfo;
class CDataSystem;
class CMovieInfo;
class IBuffableObject;
struct SBattleRelation;
struct SRiverSetting;
struct SSkillSetting;

// The current invasion stage of the empire, for a challenge battle.
struct SBattleInvasion {
    int countryId = 0;
    // The legion preset ids that the stage's check selects.
    std::vector<int> presetIds;
};

// The services of the kernel and of the battle controller that the model
// uses. The controller provides one; every service has the answer of a
// kernel without a running game by default, so tests override what they need.
class IBattleHost {
public:
    virtual ~IBattleHost() = default;

    // ---- Kernel and game data ----
    virtual CDataSystem* GetDataSystem() = 0;
    // A river of "config/def_rivers.xml"; null when unknown.
    virtual const SRiverSetting* FindRiverSetting(int /*id*/) const { return nullptr; }
    // The kernel's run mode: 0 play, 1 battle editor, 2 a battle started from the editor.
    virtual int GetEditorMode() const { return 0; }
    // A named int variable of the kernel (0 when absent) and its setter (no forced notice).
    virtual int GetIntVariable(const std::string& /*name*/) const { return 0; }
    virtual void SetIntVariable(const std::string& /*name*/, int /*value*/) {}
    // lo..hi inclusive from the C library generator; only for fresh seeds.
    virtual int RandRange(int lo, int hi) { return ::RandRange(lo, hi); }
    // Stops every weather effect at once.
    virtual void StopWeather() {}
    // Switches the weather effects to 0 clear, 1 rain or 2 snow, gradually.
    virtual void ChangeWeather(int /*weather*/) {}
    // The text of a key in the current language; the key itself when unknown.
    virtual std::string GetLocalText(const std::string& key) const { return key; }
    // Hands a movie to the kernel's movie player.
    virtual void PlayMovie(std::unique_ptr<CMovieInfo> /*movie*/) {}
    // The level of the player's own troop of the id; -1 when the player has none.
    virtual int GetPlayerTroopLevel(int /*troopId*/) const { return -1; }
    // The troop level the current expedition records for a general; -1 when none.
    virtual int GetExpeditionTroopLevel(int /*generalId*/) const { return -1; }
    // The player's corps multiplies the player faction's starting resources by it.
    virtual int GetResourceMultiplier() const { return 1; }
    // The player's generals of the profile for the game mode: the expedition's
    // in mode 5, else the bank's that are not locked; none without a profile.
    virtual void GetSourceGenerals(int /*gameMode*/,
                                   std::vector<Game::ProtoBuf::BankGeneralArgs>& /*out*/) const {}
    // The element of the current expedition node (0 none).
    virtual int GetExpeditionNodeElement() const { return 0; }
    // The current ability value of the index of a faction's general (0 when unknown).
    virtual int GetGeneralAbility(const Game::ProtoBuf::BankGeneralArgs& /*general*/, int /*index*/) const {
        return 0;
    }
    // False when the empire has no current invasion stage.
    virtual bool GetInvasion(SBattleInvasion* /*invasion*/) const { return false; }
    // The game controller, when there is one, randomises rogue battles and
    // hides their ambushes among an area's waiting legions.
    virtual bool HasGameController() const { return false; }
    virtual void SetRandomized() {}
    virtual bool WithdrawToWaiting(CBattleLegionInfo& /*legion*/, CBattleAreaInfo& /*area*/) { return false; }

    // ---- Battle controller ----
    // Reads a template battle file; false (and an empty record) when it cannot.
    virtual bool LoadTemplate(const std::string& path, Game::ProtoBuf::BattleArgs* args) {
        return CBattleFile::LoadTemplate("", path, args);
    }
    virtual void NotifyObservers(int /*event*/, void* /*data*/) {}
    // A battle sound ("audio/" + name), after `delay` seconds when above 0; the game controller's plays.
    virtual void PlayBattleSound(const std::string& /*name*/, bool /*force*/, float /*delay*/) {}
    // The general of the legion says the text key for a while.
    virtual void ShowGeneralSpeech(CBattleLegionInfo& /*legion*/, const std::string& /*key*/) {}
    // The conquest log takes the faction's new dominance grade (numbered from 1).
    virtual void LogDominanceGrade(CBattleFactionInfo& /*faction*/, int /*gradeNumber*/) {}
    // Told before a legion leaves the battle (not in quiet removals).
    virtual void OnLegionRemoved(CBattleLegionInfo& /*legion*/) {}
    // The map redraws at the controller's next update.
    virtual void SetRefreshRequested() {}
    // The battle screen's skip button: movies on areas are dropped.
    virtual bool IsSkipping() const { return false; }
    // The deployment phase before the first round of some modes.
    virtual bool IsEmbattlePhase() const { return false; }
    // The game strategy's plans: emptied at every build, read back and written
    // with a conquest battle.
    virtual void ClearStrategy() {}
    virtual void LoadStrategy(const Game::ProtoBuf::BattleArgs& /*args*/) {}
    virtual void SaveStrategy(Game::ProtoBuf::BattleArgs* /*args*/) const {}
    // The end of the set-up for play: the AI agent starts and the controller refreshes.
    virtual void OnPreparedForPlay() {}

    // ---- Round start (the game controller's rules) ----
    // The controller's per-area round step: waiting legions whose round has come enter.
    virtual void RunAreaRoundStep(CBattleAreaInfo& /*area*/) {}
    // The controller's refresh step (buffs and displays).
    virtual void RunRefreshStep() {}
    // The favour drift of the pair for this round.
    virtual int GetFavorChange(CBattleFactionInfo& /*d*/, CBattleFactionInfo& /*e*/) { return 0; }
    // Settles the pair's agreement from the relation's favour.
    virtual void SettleAgreement(CBattleFactionInfo& /*d*/, CBattleFactionInfo& /*e*/, SBattleRelation& /*relation*/) {}
    // The stronger of the two considers war on the weaker.
    virtual void ConsiderWar(CBattleFactionInfo& /*d*/, CBattleFactionInfo& /*e*/) {}
    // The weaker of two factions of one group considers leaving it.
    virtual void ConsiderLeavingGroup(CBattleFactionInfo& /*d*/, CBattleFactionInfo& /*e*/) {}

    // ---- Legions ----
    // The game controller's flag that the player's legions take their generals from the bank.
    virtual bool UsesBankGenerals() const { return false; }
    // The legion leaves the player's strategy plans: its group, else its single-legion plan.
    virtual void RemoveFromStrategyPlans(CBattleLegionInfo& /*legion*/) {}
    // The undo record of the last march is dropped (a buff changed a legion).
    virtual void ClearMarchUndo() {}
    // The game controller casts the skill; a movie it gives back is queued on the caster's area.
    virtual void CastSkill(const SSkillSetting& /*skill*/, IBuffableObject& /*caster*/,
                           IBuffableObject& /*target*/, std::unique_ptr<CMovieInfo>* /*movie*/) {}
};
