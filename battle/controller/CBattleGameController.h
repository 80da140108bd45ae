#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "controller/CBattleAdjustment.h"
#include "controller/CBattleController.h"
#include "controller/CWeightedGraph.h"
#include "controller/IBattleProfile.h"
#include "controller/SBattleAreaMarks.h"
#include "model/SBattlePoint.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/IBattlePause.h"

class CBattleAreaInfo;
class CBattleFactionInfo;
class CBattleLegionInfo;
class CMovieInfo;
class IBattleCommand;
class IBuffableObject;
struct SConquestTradeItemSetting;
struct SBattleRelation;
struct SFacilitySetting;
struct SRogueRelicSetting;
struct SSkillSetting;
struct STerrainTypeSetting;
struct STroopSetting;

// The price of recruiting a troop (GetRecruitCost).
struct SRecruitCost {
    int coin = 0;
    int tech = 0;
    int food = 0;
    int unitCost = 0;
    int count = 0;
};

// One troop an area can recruit, with its price; a locked troop needs a
// higher recruiting facility, a mercenary one comes from the troop stock.
struct SRecruitTroopSum {
    const STroopSetting* troop = nullptr;
    SRecruitCost cost;
    bool locked = false;
    bool mercenary = false;
};
class IMovieBattle;
class IBattleProfile;
class IBattleSession;
struct SBag;
struct SFacilitySetting;
struct SSkillSetting;
struct STerrainTypeSetting;

class IBattleStrategyPlans;
namespace Game::ProtoBuf {
class ConquestLogItemArgs;
}

// What the game controller asks of the kernel and its screens. Every answer
// is that of a kernel without a screen, so a headless game needs none.
class IBattleGameKernel {
public:
    virtual ~IBattleGameKernel() = default;
    virtual bool IsMoviePlaying() const { return false; }
    virtual bool IsCameraMoving() const { return false; }
    // The guide system holds the input.
    virtual bool IsInputHeld() const { return false; }
    // The camera travels to a map point before a computer's command.
    virtual void MoveCamera(SBattlePointF /*point*/) {}
    // The camera travels to a map point and, when zoom is above 0, to that zoom.
    virtual void FocusCamera(SBattlePointF /*point*/, float /*zoom*/) {}
    // The camera's zoom limits.
    virtual void GetZoomLimits(float* low, float* high) const {
        *low = 1.0f;
        *high = 1.0f;
    }
    // A finished command of the type plays the movie hooked to it, once.
    virtual void FireCommandHook(int /*type*/) {}
    // The "Progress" entity's alternative number of a chapter; 0 none.
    virtual int GetChapterAlternative(int /*chapterId*/) const { return 0; }
    // The player's strategy plans, asked each time (they may go first); null: none.
    virtual IBattleStrategyPlans* GetStrategyPlans() const { return nullptr; }
    // The "Rogue" entity: how many relics its current grade allows (-1 without
    // a current grade), and its relic record of an id (false when it has none).
    virtual int GetRogueRelicLimit() const { return -1; }
    // The general the "Rogue" entity designates for a stage; 0 for none.
    virtual int GetRogueDesignatedGeneral(int /*stageId*/) const { return 0; }
    virtual bool FindRogueRelic(int /*id*/, SRogueRelicRecord* /*out*/) const { return false; }
    // The general of the legion says the text key for a while.
    virtual void ShowGeneralSpeech(int /*legionId*/, const std::string& /*key*/, float /*visibility*/,
                                   float /*time*/) {}
    // Hands a movie to the movie entity ("Movie"); without one it is dropped.
    virtual void PlayMovie(std::unique_ptr<CMovieInfo> /*movie*/) {}
    // The movie entity's pause flag.
    virtual void SetMoviePaused(bool /*paused*/) {}
    // Plays "audio/" + name now, or after `delay` seconds unless that sound already waits.
    virtual void PlaySound(const std::string& /*name*/, float /*delay*/) {}
    // The battle's animation speed factor.
    virtual float GetGameSpeedFactor() const { return 1.0f; }
    // The kernel's clock in whole seconds (the time a diplomacy request is sent).
    virtual int GetClockSeconds() const { return 0; }
    // Appends the item to the "Conquest" entity's unfinished current log;
    // false when there is none.
    virtual bool AddConquestLogItem(const Game::ProtoBuf::ConquestLogItemArgs& /*item*/) { return false; }
    // The "Expedition" entity's current blessings, each its target kind (1 the
    // computer sides of other groups, 2 the player's, 3 every side) and buff
    // ids; false without the entity.
    using SBlessing = IBattleProfile::SBlessing;
    virtual bool GetExpeditionBlessings(std::vector<SBlessing>* /*out*/) const { return false; }
    // The "Empire" entity's buffs for a battle of the stage; false without the entity.
    virtual bool GetEmpireBattleBuffIds(int /*stageId*/, std::vector<int>* /*out*/) const { return false; }
    // The expedition keeps the generals in the order they were deployed; false without the entity.
    virtual bool StoreExpeditionFormation(const std::vector<int>& /*generalIds*/) { return false; }
    // The expedition's generals still fit to fight, in its order; false
    // without the entity or its current record.
    virtual bool GetExpeditionGenerals(std::vector<int>* /*generalIds*/) const { return false; }
    // The input tool of the map that shows the battle (0 without a map), and its switch.
    virtual int GetMapTool() const { return 0; }
    virtual void SetMapTool(int /*toolId*/) {}
};

// The computer's side of a battle (the AI entity).
class IBattleAIDriver {
public:
    virtual ~IBattleAIDriver() = default;
    virtual bool IsBusy() const { return false; }
    // One thinking step of a computer faction; it pushes its commands with TryPushCommand.
    virtual void StepFaction(CBattleFactionInfo& /*faction*/) {}
    // The time the frame leaves the next step (microseconds): a longer step
    // stops there and goes on at the next call. Below 0, no limit.
    virtual void SetStepTimeLeft(int64_t /*micros*/) {}
    // The faction's last step stopped at its time and goes on at the next
    // call, before the commands it pushed run.
    virtual bool IsMidStep(const CBattleFactionInfo& /*faction*/) const { return false; }
    // One tick of the legion's own agent, for the player's auto-finish.
    virtual void StepLegion(CBattleLegionInfo& /*legion*/) {}
    // A new battle was loaded: whatever was built for the old one is stale.
    virtual void OnBattleLoaded() {}
    // A legion joined or is about to leave the battle.
    virtual void OnLegionAdded(CBattleLegionInfo& /*legion*/) {}
    virtual void OnLegionRemoved(CBattleLegionInfo& /*legion*/) {}
};

// The interactive battle controller: drives the battle one frame at a time,
// runs its commands one after the other and advances rounds and turns. It
// owns the battle, every command it is given, and its area graph; the kernel
// and the AI driver are borrowed (null: none). Main thread only.
class CBattleGameController final : public CBattleController, public IBattlePause {
public:
    static constexpr int kStatusStart = 0;
    static constexpr int kStatusPlaying = 10;
    static constexpr int kStatusVictory = 20;
    // A general's speech shows fully for this long.
    static constexpr float kSpeechVisibility = 1.0f;
    static constexpr float kSpeechTime = 30.0f;
    static constexpr int kStatusConquestVictory = 21;
    static constexpr int kStatusFailure = 30;
    static constexpr int kStatusEnded = 40;
    // A computer turn that does nothing for this long is ended.
    static constexpr float kIdleTimeout = 5.0f;
    // A computer faction whose AI is still busy after this long is ended too.
    static constexpr float kBusyBudget = 30.0f;
    // A rogue computer faction thinks at most this often before its turn ends.
    static constexpr int kRethinkLimit = 64;
    struct SMarchUndo {
        int legionId = 0;
        int areaId = 0;
        int mobility = -1;
        bool IsEmpty() const { return legionId == 0 || areaId == 0 || mobility < 0; }
    };

private:
    IBattleGameKernel* m_kernel = nullptr;
    IBattleAIDriver* m_ai = nullptr;
    // The AI the controller was given to keep (m_ai points at it).
    std::unique_ptr<IBattleAIDriver> m_ownedAi;
    // Strategy plans given directly (borrowed; null: the kernel's) and the
    // plan records of the battle being read, kept until the battle is ours.
    IBattleStrategyPlans* m_plans = nullptr;
    std::string m_pendingPlans;
    // The plans that hold this controller's battle; told when the controller goes.
    IBattleStrategyPlans* m_boundPlans = nullptr;
    IBattleStrategyPlans* GetStrategyPlans() const;

    // ---- Play state ----
    bool m_started = false;
    bool m_autoMode = false;
    bool m_fastForward = false;
    bool m_autoFinish = false;
    bool m_deployPhase = false;
    bool m_randomized = false;
    bool m_checksDone = false;
    bool m_roundStarting = false;
    float m_idleTime = 0.0f;
    float m_busyTime = 0.0f;
    bool m_recordProcess = false;
    bool m_replay = false;
    bool m_expeditionDispatch = false;
    SMarchUndo m_undoMarch;
    CBattleAreaInfo* m_focusArea = nullptr;
    CBattleAreaInfo* m_lastPlayerActionArea = nullptr;
    std::vector<CBattleAreaInfo*> m_primaryAreas;
    // Ascending faction id: the turn order.
    std::vector<CBattleFactionInfo*> m_turnOrder;

    // The movies' battle port; current while this controller lives.
    std::unique_ptr<IMovieBattle> m_moviePort;

    // ---- Commands ----
    std::deque<std::unique_ptr<IBattleCommand>> m_pendingCommands;
    std::unique_ptr<IBattleCommand> m_currentCommand;
    CWeightedGraph m_graph;
    int m_moviesPlayed = 0;
    std::unordered_map<int, SBattleAreaMarks> m_areaMarks;

    // ---- Adjustments, by key; made on first use ----
    const IBattleEmpire* m_empire = nullptr;
    std::map<int, std::unique_ptr<IBattleAdjustment>> m_adjustments;
    void EnsureAdjustments();
    // ---- Outcome ----
    IBattleProfile* m_profile = nullptr;
    IBattleSession* m_session = nullptr;
    float m_victoryDelay = 0.0f;
    bool m_autoSaveEnabled = true;
    bool m_saveTransaction = false;
    // The end of the battle (Status 40) has had its files written.
    bool m_endFilesWritten = false;
    std::unique_ptr<CMovieInfo> m_processMovie;

    // ---- Map view ----
    bool m_tapLock = false;
    bool m_skip = false;
    int m_strategicView = 0;
    // 0 countries, 1 legions, 2 buildings.
    int m_strategicMode = 0;
    bool m_filterOther = false;
    bool m_legionGroups = false;
    void OpenResultScene(const char* name, const SBag& bag, int flag);
    void GrantChallengeRows(SBag& result);

    // ---- Turn state machine ----
    void OnStatusStart();
    void OnStatusPlaying(float dt);
    bool TryNextFaction();
    bool TryBeginNextRound();
    // Without a player faction the map offers the choice of one and the start
    // waits; once one is chosen the map goes back to play. Answers whether
    // the battle has a player faction.
    bool EnsureFactionChosen();
    bool CheckVictory();
    bool IsComputerTurn() const;
    void PushEndTurn();
    // A stage of game mode 5 in an expedition chapter.
    bool IsExpeditionStage() const;
    // The fit generals of the expedition each take a deployment area, by
    // descending team; runs once, when the battle starts.
    void DeployExpedition();
    void OnBattleReplaced();

public:
    explicit CBattleGameController(CDataSystem* data, IBattleDisplayFactory* displays = nullptr,
                                   IBattleGameKernel* kernel = nullptr, IBattleAIDriver* ai = nullptr);
    ~CBattleGameController() override;

    const char* GetName() const override { return "BattleGameController"; }
    IBattleGameKernel* GetKernel() const { return m_kernel; }
    void SetAIDriver(IBattleAIDriver* ai) { m_ai = ai; }
    IBattleAIDriver* GetAIDriver() const { return m_ai; }
    void SetStrategyPlans(IBattleStrategyPlans* plans) { m_plans = plans; }
    // Plans that go before the controller call this.
    void UnbindStrategyPlans(const IBattleStrategyPlans* plans) {
        if (m_boundPlans == plans) m_boundPlans = nullptr;
    }
    // Keeps the AI until the controller goes, and drives with it.
    void SetOwnedAIDriver(std::unique_ptr<IBattleAIDriver> ai) {
        m_ownedAi = std::move(ai);
        m_ai = m_ownedAi.get();
    }

    // Loads and prepares a battle; false (the old battle kept) when the file fails.
    bool StartBattle(const std::string& path, int stageId, int difficulty);
    bool LoadBattle(const std::string& path) override;
    // The first frame of a battle.
    void BeginPlay();
    // The per-frame entry.
    bool UpdateState(float dt);
    // One extra playing step (unattended conquest turns).
    bool StepFast(float dt);

    // ---- Flags ----
    bool IsStarted() const { return m_started; }
    bool IsAutoMode() const { return m_autoMode; }
    // The dialogs' view of the battle: paused while they are up (SetPaused,
    // with the movies), and whether the user is not the one to move.
    bool IsComputerActing() const override { return m_autoMode || IsComputerTurn(); }
    // Ignored while deploying or when unchanged; event 9 with the new value.
    void SetAutoMode(bool on);
    bool IsFastForward() const { return m_fastForward; }
    void SetFastForward(bool on) { m_fastForward = on; }
    bool IsAutoFinish() const { return m_autoFinish; }
    void SetAutoFinish(bool on);
    bool IsDeployPhase() const { return m_deployPhase; }
    // Game mode 5 in a stage of an expedition chapter: the generals on the
    // deployment areas, in the areas' order, go to the expedition's formation.
    void StoreExpeditionFormation();
    bool IsRandomized() const { return m_randomized; }
    bool HasGameController() const override { return true; }
    // The profile's answers; a kernel's without a profile otherwise.
    int GetResourceMultiplier() const override;
    void GetSourceGenerals(int gameMode, std::vector<Game::ProtoBuf::BankGeneralArgs>& out) const override;
    void ShowGeneralSpeech(CBattleLegionInfo& legion, const std::string& key) override;
    // Unless forced: silent while fast-forwarding, and in a conquest while the
    // computer plays; a delay is in game time.
    void PlayBattleSound(const std::string& name, bool force, float delay) override;
    void LogDominanceGrade(CBattleFactionInfo& faction, int gradeNumber) override;
    int GetExpeditionNodeElement() const override;
    void OnLegionAdded(CBattleLegionInfo& legion) override;
    // The AI forgets the legion; the process movie hides it.
    void OnLegionRemoved(CBattleLegionInfo& legion) override;
    void SetRandomized() override { m_randomized = true; }
    // Moves the legion among the area's waiting legions; only an ordinary
    // legion of the area's owner.
    bool WithdrawToWaiting(CBattleLegionInfo& legion, CBattleAreaInfo& area) override;
    void SetDeployPhase(bool on) { m_deployPhase = on; }
    bool AreChecksDone() const { return m_checksDone; }
    void ClearChecksDone() { m_checksDone = false; }
    bool IsRecordingProcess() const { return m_recordProcess; }
    void SetRecordingProcess(bool on) { m_recordProcess = on; }
    bool IsReplay() const { return m_replay; }
    void SetReplay(bool replay) { m_replay = replay; }
    float GetIdleTime() const { return m_idleTime; }
    const std::vector<CBattleAreaInfo*>& GetPrimaryAreaList() const { return m_primaryAreas; }
    CBattleAreaInfo* GetFocusArea() const { return m_focusArea; }
    void SetFocusArea(CBattleAreaInfo* area) { m_focusArea = area; }
    CBattleAreaInfo* GetLastPlayerActionArea() const { return m_lastPlayerActionArea; }
    void SetLastPlayerActionArea(CBattleAreaInfo* area) { m_lastPlayerActionArea = area; }
    // At the start of the player's turn the camera goes to the focus area
    // (else the one ChooseFocusArea picks); false when it does not move.
    bool FocusCameraOnFaction(float zoom);
    // The area of the faction's first legion, key legions first; else its
    // area of the highest Primary + IsKey + EmbattlePrivilege; else unchanged.
    void ChooseFocusArea(const CBattleFactionInfo& faction);
    // The faction is played by the computer now.
    bool IsComputerFaction(const CBattleFactionInfo* faction) const;

    // ---- Command queue ----
    // Takes the command; it becomes current when none is, else it waits. Event 11.
    void PushCommand(std::unique_ptr<IBattleCommand> command);
    // Pushes it when its faction is on turn and it can execute; else frees it (false).
    bool TryPushCommand(std::unique_ptr<IBattleCommand> command);
    // Runs it at once. Refused while another command runs: then the command
    // stays with the caller. Otherwise it is run or rejected and freed.
    bool RunCommandNow(std::unique_ptr<IBattleCommand>& command);
    bool DriveCurrentCommand(float dt);
    void PopNextCommand();
    void ClearCommands(bool silent);
    IBattleCommand* GetCurrentCommand() const { return m_currentCommand.get(); }
    std::size_t GetPendingCount() const { return m_pendingCommands.size(); }
    bool IsBusy() const;
    bool IsInputBlocked() const;
    // The HUD's auto button: never in the embattle phase, without AutoVisible
    // or on the tutorial stages (1 to 10 and 6000001).
    bool IsAutoButtonAllowed() const;
    bool StepAIFaction();
    bool StepAutoPlay();
    // The controller's diplomacy rules, then the faction's tree (CBattleDiplomacyRules.cpp).
    bool RunAIFactionStep();
    // The current faction's computer step stopped at its time and goes on.
    bool IsAIMidStep() const;
    bool TryAskPlayerDiplomacy();

    // ---- March undo ----
    const SMarchUndo& GetMarchUndo() const { return m_undoMarch; }
    // A fresh record leaves the clips of earlier marches out of the next undo.
    void SetMarchUndo(const SMarchUndo& undo);
    void ClearMarchUndo() override { m_undoMarch = SMarchUndo(); }
    void UndoMarch();

    // ---- Paths ----
    CWeightedGraph& GetGraph() { return m_graph; }
    // The march path from one area to another within the mobility of the
    // legion on `from`; the source is not part of it.
    bool FindMarchPath(std::vector<CBattleAreaInfo*>& path, CBattleAreaInfo* from, CBattleAreaInfo* to);
    // The free areas the legion on the area can reach this turn.
    int GetReachableFreeAreas(CBattleAreaInfo* area, std::vector<CBattleAreaInfo*>& out);

    // ---- Model steps kept with the controller ----
    // Buffs, displays, then the casualties of every area.
    void RefreshAll();
    bool NextRound();
    bool NextFaction();
    void ResetMobility();

    // ---- Rules of the commands ----
    // The coin, tech and food of `count` units of the troop on the area, with
    // the supply percents of the area and its owner.
    void GetRecruitCost(const CBattleAreaInfo* area, const STroopSetting& troop, int count,
                        SRecruitCost& cost) const;
    // Three units of the general's first troop; free while the area's owner
    // has never recruited.
    void GetGeneralRecruitCost(const CBattleAreaInfo* area, const CBattleFactionInfo::SGeneral& general,
                               SRecruitCost& cost) const;
    // The player's bank legion on the area may leave it again (deployment only).
    bool CanRecallLegion(const CBattleAreaInfo* area) const;
    bool IsTroopRecruitable(const CBattleAreaInfo* area, const STroopSetting* troop, int count);
    // The troops the area can recruit, mercenaries first.
    void GetRecruitTroopSums(const CBattleAreaInfo* area, int count, std::vector<SRecruitTroopSum>& sums);
    bool CanCastSkillAt(CBattleAreaInfo* source, CBattleAreaInfo* target, const SSkillSetting* skill);
    // Applies the skill's buffs from the caster to the target and settles the
    // legions and buildings they struck; the movie of the cast, or null.
    std::unique_ptr<CMovieInfo> CastSkill(IBuffableObject& caster, IBuffableObject* target,
                                          const SSkillSetting& skill);

    // ---- Adjustments ----
    // Binds the empire adjustments (keys 1 and 2) to the "Empire" entity (borrowed; null: none).
    void SetEmpire(const IBattleEmpire* empire);
    // Null for a key without an adjustment.
    IBattleAdjustment* GetAdjustment(int key);

    // ---- Rule queries (CBattleRulesQueries.cpp) ----
    // The setting of the facility's next level with its scaled costs; null
    // (and 0 costs) when the area's building cannot raise it.
    const SFacilitySetting* GetFacilityUpgradeCost(const CBattleAreaInfo* area,
                                                   const SFacilitySetting* facility, int* coin, int* tech);
    // A building of the type may go up on the area; its costs (0 when not).
    bool CanCreateBuilding(const CBattleAreaInfo* area, const STerrainTypeSetting* type, int* coin,
                           int* tech);
    int GetRecruitLegionCount(const CBattleFactionInfo* faction) const;
    bool CanEmbattleArea(const CBattleAreaInfo& area) const override;
    // The current expedition holds a general fit to fight that leads none of
    // the faction's legions yet.
    bool HasExpeditionGeneralToPlace(const CBattleFactionInfo& faction) const;
    // One of the skill's buffs holds on the target (the area, or for legion
    // skills its legion) with the caster on the area as the other party.
    bool CanSkillAffect(CBattleAreaInfo* area, CBattleAreaInfo* target, const SSkillSetting& skill);
    bool CanLegionMove(CBattleAreaInfo* area);
    bool HasAttackTargets(CBattleAreaInfo* area);
    bool HasSkillTargets(CBattleAreaInfo* area);
    int GetEnemyAreasInRange(CBattleLegionInfo* legion, CBattleAreaInfo* area,
                             std::vector<CBattleAreaInfo*>& out);
    bool CanUseSkillOn(CBattleAreaInfo* area, int skillType);
    // The player's item may be used on the area (its mana, its target's side, its buffs).
    bool CanUseItemOn(CBattleAreaInfo* area, int itemId);
    // Casts the skill of one of the player's items on the area, or on the
    // legion standing there, and spends the item: from the battle's pack in
    // game mode 4, else from the profile. False, and nothing spent, when none
    // is held or the item has no skill (CBattleItemRules.cpp).
    bool UseItemOnArea(CBattleAreaInfo* area, int itemId);

    // ---- Area marks (CBattleRulesQueries.cpp) ----
    // Null for an area without marks.
    const SBattleAreaMarks* GetAreaMarks(int areaId) const;
    void ClearAreaMarks() { m_areaMarks.clear(); }
    // The free areas the legion on the area can reach, with the movement left; answers how many.
    int MarkReachableAreas(CBattleAreaInfo* area);
    void MarkAttackTargets(CBattleAreaInfo* area);
    void MarkSkillTargets(CBattleAreaInfo* area);
    // Every general the player has placed on the map gains the experience in
    // the bank; true also when there is none.
    bool GiveExpToEmbattledGenerals(int exp);
    // ---- The player's faction in a conquest (CBattleRulesFaction.cpp) ----
    // Whether the player may take the faction; the bag gets its price (empty
    // when already bought). Only before a conquest's player faction is chosen.
    bool GetFactionChoiceCost(const CBattleFactionInfo* faction, SBag* bag);
    bool SelectPlayerFaction(CBattleFactionInfo* faction);
    bool OpenConquestRecord();
    bool CloseConquestRecord();
    // The conquest of the stage being played; 0 none.
    int GetStageConquestId() const;
    // The trade rows of the faction's role in this conquest, in table order;
    // empty without a country row or with a role of 0 or less.
    void GetTradeOptions(const CBattleFactionInfo& faction,
                         std::vector<const SConquestTradeItemSetting*>& out) const;

    // The area's waiting legions whose join round has come enter the battle;
    // answers how many did.
    int JoinSubLegions(CBattleAreaInfo* area, int round);

    // ---- Movies ----
    // Also pauses the current movie of the movie entity.
    void SetPaused(bool paused) override;
    // A command's movie: dropped unplayed at its turn when the command is fast.
    void PlayCommandMovie(std::unique_ptr<CMovieInfo> movie, bool fast);
    // Appends a march (recorded flag set) or attack to the process movie: a
    // camera move to the focus point, copies of the clips, then the legion's
    // recorded state and a full refresh.
    void RecordProcessClips(const CMovieInfo& movie, SBattlePointF focus, const CBattleLegionInfo& legion,
                            bool march);
    // A legion-hide in a clip of its own.
    void RecordLegionHidden(const CBattleLegionInfo& legion);
    // ---- Outcome ----
    // Not owned; null for none.
    void SetProfile(IBattleProfile* profile) { m_profile = profile; }
    void SetSession(IBattleSession* session) { m_session = session; }
    IBattleProfile* GetProfile() const { return m_profile; }
    IBattleSession* GetSession() const { return m_session; }
    float GetVictoryDelay() const { return m_victoryDelay; }
    void SetVictoryDelay(float delay) { m_victoryDelay = delay; }
    bool IsAutoSaveEnabled() const { return m_autoSaveEnabled; }
    void SetAutoSaveEnabled(bool on) { m_autoSaveEnabled = on; }
    bool IsSaveTransactionOpen() const { return m_saveTransaction; }
    // The clips recorded for the process file; null when nothing is recorded.
    CMovieInfo* GetProcessMovie();
    // The process movie a replay reads the process file into; null outside a replay.
    CMovieInfo* GetReplayMovie();
    void OnVictory(float dt);
    void OnConquestVictory(float dt);
    void OnFailure();
    bool TryEliminateFactions();
    // False when the faction had already failed.
    bool EliminateFaction(CBattleFactionInfo& faction);
    void ReviveFaction(CBattleFactionInfo& faction);
    // Game mode 1: a log item of the current round with the non-zero
    // arguments joins the current conquest log; event 62 when it did.
    bool AddConquestLogItem(int type, int a = 0, int b = 0, int c = 0);
    // The TitleId of the faction's top claim, else its country id.
    static int GetLogCountryId(const CBattleFactionInfo& faction);
    void ComputeConquestScore(int conquestId, int* score, int* grade) const;
    bool RecordConquestResult();
    bool ApplyStageRewards(SBag& bag);
    // False when a file it had to write or remove could not be.
    bool AutoSave(bool alsoSaveProfile);
    bool WriteBattleProcessFile(const CMovieInfo* processMovie);
    // "" when the mode and stage keep no such file.
    static std::string GetBattleSaveFileName(int gameMode, int stageId);
    static std::string GetBattleProcessFileName(int gameMode, int stageId);
    void ExitBattle(int param);
    void RestartBattle();
    void OpenPauseScreen();
    void BeginSaveTransaction();
    void EndSaveTransaction();

    // ---- Events, captures, aid and provinces ----
    bool TryHandleEvents();
    bool TryHandleCaptures();
    bool CaptureArea(CBattleAreaInfo& area, int factionId);
    bool TryHandleRogueAreas();
    bool CollectRogueTreasure(CBattleAreaInfo& area, CBattleFactionInfo& faction);
    bool HandleAid(CBattleAreaInfo& area, CBattleLegionInfo* aidLegion);
    void TryHandleProvinces();
    void UpdateProvinceManagement();
    // The clone of the movie table's movie of the id is played; false when there is none.
    bool PlayMovieById(int movieId);

    // ---- Map view ----
    // Taps on the map are ignored while set.
    void SetTapLock(bool on) { m_tapLock = on; }
    bool IsTapLocked() const { return m_tapLock; }
    // The player watches computer turns being skipped.
    void SetSkip(bool on) { m_skip = on; }
    bool IsSkip() const { return m_skip; }
    void SetStrategicView(int on) { m_strategicView = on; }
    int GetStrategicView() const { return m_strategicView; }
    void SetStrategicMode(int mode) { m_strategicMode = mode; }
    // The HUD's filter of the other factions' marks on the map.
    void SetFilterOther(bool on) { m_filterOther = on; }
    bool IsFilterOther() const { return m_filterOther; }
    int GetStrategicMode() const { return m_strategicMode; }
    void SetLegionGroups(bool on) { m_legionGroups = on; }
    bool IsLegionGroups() const { return m_legionGroups; }

    // ---- IBattleHost ----
    bool IsEmbattlePhase() const override { return m_deployPhase; }
    void ClearStrategy() override { m_pendingPlans.clear(); }
    void LoadStrategy(const Game::ProtoBuf::BattleArgs& args) override;
    void SaveStrategy(Game::ProtoBuf::BattleArgs* args) const override;
    void CastSkill(const SSkillSetting& skill, IBuffableObject& caster, IBuffableObject& target,
                   std::unique_ptr<CMovieInfo>* movie) override;
    void RunAreaRoundStep(CBattleAreaInfo& area) override;
    // The round start's diplomacy (CBattleDiplomacyRules.cpp); the favour
    // drift fires the factions' buffs only within the round start.
    int GetFavorChange(CBattleFactionInfo& d, CBattleFactionInfo& e) override;
    void SettleAgreement(CBattleFactionInfo& d, CBattleFactionInfo& e, SBattleRelation& relation) override;
    void ConsiderWar(CBattleFactionInfo& d, CBattleFactionInfo& e) override;
    void ConsiderLeavingGroup(CBattleFactionInfo& d, CBattleFactionInfo& e) override;
    // Commands' movies go to the kernel's player; the count stays for the tests.
    void PlayMovie(std::unique_ptr<CMovieInfo> movie) override;
    int GetMoviesPlayed() const { return m_moviesPlayed; }
};
