#pragma once

#include <memory>
#include <string>
#include <vector>

#include "command/BattleMarchMovie.h"
#include "command/IBattleCommand.h"

class CBattleLegionInfo;
class CMovieInfo;

// The commands that end a turn, rest a legion and move a legion.

// Ends the acting faction's turn and rests its legions for the next one.
class CBattleEndTurnCommand final : public IBattleCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 10;
    explicit CBattleEndTurnCommand(CBattleGameController& controller) : IBattleCommand(controller) {}
    int GetType() const override { return kType; }
    std::string ToString() const override { return "BattleEndTurnCommand()"; }
    bool CanExecute() override;
};

// No moves or attacks are left to the legion this turn.
class CBattleStandbyCommand final : public IBattleAreaCommand {
    int m_legionId = 0;
    // Looked up again by CanExecute.
    CBattleLegionInfo* m_legion = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 20;
    CBattleStandbyCommand(CBattleGameController& controller, CBattleAreaInfo* area, CBattleLegionInfo* legion);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
};

// Moves a legion along a path within its mobility.
class CBattleMarchCommand final : public IBattleDestCommand {
    int m_legionId = 0;
    // Looked up again by CanExecute.
    CBattleLegionInfo* m_legion = nullptr;
    // From the first area after the source to the destination; set by CanExecute.
    std::vector<CBattleAreaInfo*> m_path;
    // The capture's morale changes, for the movie's prompts.
    std::vector<SMarchMoraleChange> m_moraleChanges;
    bool m_captured = false;

    void ApplyCapture();
    // The captured building takes the garrison mode of its new owner, the city's camps follow.
    void SetCapturedGarrison();
    // Built after the model changes and recorded into the process movie;
    // played once the march has settled, with the areas' pending movies.
    std::unique_ptr<CMovieInfo> BuildMovie();
    void PlayMovie(std::unique_ptr<CMovieInfo> movie);

protected:
    void Prepare() override;
    void OnStart() override;
    void OnFinish() override;

public:
    static constexpr int kType = 30;
    int GetLegionId() const { return m_legionId; }
    CBattleMarchCommand(CBattleGameController& controller, CBattleAreaInfo* source, CBattleAreaInfo* dest,
                        CBattleLegionInfo* legion);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsCameraMove() const override { return true; }
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    const std::vector<CBattleAreaInfo*>& GetPath() const { return m_path; }
    SBattlePointF GetStepPoint(size_t index) const { return GetMarchStepPoint(*m_area, m_path, index); }
};

// The turn-ending body shared by the end-turn and the deployment commands:
// the faction leaves the turn and its legions get their full mobility back.
void EndFactionTurn(CBattleGameController& controller, CBattleFactionInfo& faction);
// Every low bit of the action pairs becomes its high bit.
int SettleTags(int tag);
