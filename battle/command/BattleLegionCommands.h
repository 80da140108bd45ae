#pragma once

#include <string>

#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "model/faction/CBattleFactionInfo.h"

class CBattleLegionInfo;
struct STroopSetting;

// The commands that bring legions into a battle, move them about during the
// deployment, supply new troops and take legions out.

// The acting faction's bank general of the command; null when it has none.
CBattleFactionInfo::SGeneral* FindCommandGeneral(const IBattleGeneralCommand& command);

// The general of the legion complains when its land troop asks for kinds of
// general it is none of.
void SpeakIfTroopMismatched(CBattleGameController& controller, CBattleLegionInfo& legion,
                            const CBattleFactionInfo::SGeneral& general);

// Places a new legion for a bank general on an area the controller allows.
class CBattleEmbattleLegionCommand final : public IBattleGeneralCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 60;
    CBattleEmbattleLegionCommand(CBattleGameController& controller, CBattleAreaInfo* area, int generalId)
        : IBattleGeneralCommand(controller, area, generalId) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Recruits a new legion for a bank general where the area's building recruits.
class CBattleRecruitLegionCommand final : public IBattleGeneralCommand {
    SRecruitCost m_cost;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 61;
    CBattleRecruitLegionCommand(CBattleGameController& controller, CBattleAreaInfo* area, int generalId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    const SRecruitCost& GetCost() const { return m_cost; }
};

// Takes the player's bank legion off an area during the deployment.
class CBattleRecallLegionCommand final : public IBattleAreaCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 62;
    CBattleRecallLegionCommand(CBattleGameController& controller, CBattleAreaInfo* area)
        : IBattleAreaCommand(controller, area) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsLightRefresh() const override { return true; }
    bool CanExecute() override;
};

// Swaps the player's legions of two areas (or moves one to a free area) during the deployment.
class CBattleExchangeLegionCommand final : public IBattleDestCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 63;
    CBattleExchangeLegionCommand(CBattleGameController& controller, CBattleAreaInfo* source,
                                 CBattleAreaInfo* dest)
        : IBattleDestCommand(controller, source, dest) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsLightRefresh() const override { return true; }
    bool CanExecute() override;
};

// Supplies a legion of a troop on an own empty area.
class CBattleCreateLegionCommand final : public IBattleAreaCommand {
    const STroopSetting* m_troop = nullptr;
    int m_troopId = 0;
    int m_size = 1;
    SRecruitCost m_cost;
    int m_stockUnits = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 70;
    CBattleCreateLegionCommand(CBattleGameController& controller, CBattleAreaInfo* area, int troopId,
                               int size, int stockUnits);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsCameraMove() const override { return true; }
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    const SRecruitCost& GetCost() const { return m_cost; }
};

// Dismisses a plain legion (no general, not key) of the acting faction.
class CBattleDismissLegionCommand final : public IBattleAreaCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 71;
    CBattleDismissLegionCommand(CBattleGameController& controller, CBattleAreaInfo* area)
        : IBattleAreaCommand(controller, area) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Replaces a legion's ship troop for coin, tech and troop stock (no food).
class CBattleChangeShipCommand final : public IBattleAreaCommand {
    const STroopSetting* m_troop = nullptr;
    int m_troopId = 0;
    SRecruitCost m_cost;
    int m_stockUnits = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 72;
    CBattleChangeShipCommand(CBattleGameController& controller, CBattleAreaInfo* area, int troopId,
                             int stockUnits);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Places the faction's pending aid legion on an own empty area.
class CBattleAcceptAidCommand final : public IBattleAreaCommand {
protected:
    void OnStart() override;

public:
    static constexpr int kType = 73;
    CBattleAcceptAidCommand(CBattleGameController& controller, CBattleAreaInfo* area)
        : IBattleAreaCommand(controller, area) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsCameraMove() const override { return true; }
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};
