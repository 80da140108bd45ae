#pragma once

#include <memory>
#include <string>

#include "command/IBattleCommand.h"

class CBattleBuildingInfo;
class CBattleLegionInfo;
class CMovieInfo;

// The legion on the source area strikes the legion and the building on the
// destination: the strike, the counter-strike, morale, defeats, the building's
// damage and the conquest's favour penalty, all in its start step, and the
// movie that shows them. It moves no legion and changes no owner.
class CBattleAttackCommand final : public IBattleDestCommand {
public:
    // What the start step did, for the movie and for the curious.
    struct SOutcome {
        int damage1 = 0;
        int damage2 = 0;
        int damage3 = 0;
        bool critical1 = false;
        bool critical2 = false;
        bool critical3 = false;
        bool countered = false;
        float factor = 1.0f;
        int attackerAnimation = 0;
        int defenderAnimation = 0;
        bool buildingFell = false;
    };

private:
    CBattleLegionInfo* m_attacker = nullptr;
    CBattleLegionInfo* m_defender = nullptr;
    CBattleBuildingInfo* m_building = nullptr;
    SOutcome m_outcome;

    void FightLegions();
    void StrikeTheBuilding();
    std::unique_ptr<CMovieInfo> BuildMovie(int dir) const;
    void AddSpeech(CMovieInfo& movie) const;
    // While the battle's process is recorded: a camera move to the fight,
    // copies of the movie's clips, then where the fighters stand.
    void RecordProcess(const CMovieInfo& movie) const;
    void PlayMovie(int dir);

protected:
    void OnStart() override;
    void OnFinish() override;

public:
    static constexpr int kType = 40;
    CBattleAttackCommand(CBattleGameController& controller, CBattleAreaInfo* source, CBattleAreaInfo* dest)
        : IBattleDestCommand(controller, source, dest) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsCameraMove() const override { return true; }
    bool NeedsFullRefresh() const override { return true; }
    // The destination's centre.
    SBattlePointF GetFocusPoint() const override;
    bool CanExecute() override;
    const SOutcome& GetOutcome() const { return m_outcome; }
};
