#pragma once

#include <string>

#include "command/IBattleCommand.h"
#include "model/faction/CBattleFactionInfo.h"

struct SConquestCountrySetting;
struct SConquestTradeItemSetting;
struct SDominanceGradeSetting;
struct SDominanceJobSetting;
struct SProvinceSetting;
struct STacticSetting;

// The commands that change the acting faction's own state: its capital, its
// tactics, its resources, its orders to vassals, its provinces, its
// dominance choices and jobs, and its conquest goods.

// Moves the capital to another primary area of the player's for coin and tech.
class CBattleChangeCapitalCommand final : public IBattleCommand {
    CBattleAreaInfo* m_area = nullptr;
    int m_coin = 0;
    int m_tech = 0;

    void ComputeCapitalPrice();

protected:
    void OnStart() override;

public:
    static constexpr int kType = 132;
    CBattleChangeCapitalCommand(CBattleGameController& controller, CBattleAreaInfo* area);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    int GetCoinPrice() const { return m_coin; }
    int GetTechPrice() const { return m_tech; }
};

// Spends mana on a tactic whose buffs the faction takes.
class CBattleApplyTacticCommand final : public IBattleCommand {
    const STacticSetting* m_tactic = nullptr;
    int m_mana = 0;
    bool m_blocked = false;

    void ComputeTacticPrice();

protected:
    void OnStart() override;

public:
    static constexpr int kType = 134;
    CBattleApplyTacticCommand(CBattleGameController& controller, int tacticId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    int GetManaPrice() const { return m_mana; }
    bool IsBlocked() const { return m_blocked; }
};

// Coin for food at the round's rate.
class CBattleTradeCoinToFoodCommand final : public IBattleCommand {
    int m_given = 0;
    int m_received = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 150;
    CBattleTradeCoinToFoodCommand(CBattleGameController& controller, int coin);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
    int GetReceived() const { return m_received; }
};

// Food for coin at the round's rate.
class CBattleTradeFoodToCoinCommand final : public IBattleCommand {
    int m_given = 0;
    int m_received = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 151;
    CBattleTradeFoodToCoinCommand(CBattleGameController& controller, int food);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
    int GetReceived() const { return m_received; }
};

// A master tells its vassal what to do; order 2 names a faction to fight.
class CBattleIssueOrderCommand final : public IBattleCommand {
    CBattleFactionInfo* m_vassal = nullptr;
    int m_order = 0;
    CBattleFactionInfo* m_target = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 160;
    static constexpr int kOrderAttack = 2;
    CBattleIssueOrderCommand(CBattleGameController& controller, CBattleFactionInfo* vassal, int order,
                             CBattleFactionInfo* target = nullptr)
        : IBattleCommand(controller), m_vassal(vassal), m_order(order), m_target(target) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
};

// Takes over the management of a province the faction holds whole.
class CBattleManageProvinceCommand final : public IBattleCommand {
    int m_provinceId = 0;
    const SProvinceSetting* m_province = nullptr;
    int m_coin = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 165;
    CBattleManageProvinceCommand(CBattleGameController& controller, int provinceId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    int GetCoinPrice() const { return m_coin; }
    // The faction does not manage the province yet and owns every area of each of its cities.
    static bool CanManageProvince(const CBattleFactionInfo& faction, const SProvinceSetting& province);
};

// The option chosen at a dominance grade the faction has reached; the grade
// row is the option setting, the value picks one of its optional buffs.
class CBattleChooseDominanceOptionCommand final : public IBattleCommand {
    int m_optionId = 0;
    int m_value = 0;

    // The grade row and its position in the grade table; null when unknown.
    const SDominanceGradeSetting* FindGrade(int* index) const;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 170;
    CBattleChooseDominanceOptionCommand(CBattleGameController& controller, int optionId, int value)
        : IBattleCommand(controller), m_optionId(optionId), m_value(value) {}
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Puts one of the faction's generals on a free dominance job.
class CBattleAssignDominanceJobCommand final : public IBattleCommand {
    int m_jobId = 0;
    int m_generalId = 0;
    const SDominanceJobSetting* m_job = nullptr;
    const CBattleFactionInfo::SGeneral* m_general = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 171;
    CBattleAssignDominanceJobCommand(CBattleGameController& controller, int jobId, int generalId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Ends a dominance job.
class CBattleCancelDominanceJobCommand final : public IBattleCommand {
    int m_jobId = 0;
    const SDominanceJobSetting* m_job = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 172;
    CBattleCancelDominanceJobCommand(CBattleGameController& controller, int jobId);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};

// Buys conquest goods by the trade level for coin and feat.
class CBattleKoreaTradeCommand final : public IBattleCommand {
    const SConquestCountrySetting* m_country = nullptr;
    const SConquestTradeItemSetting* m_trade = nullptr;
    int m_count = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 180;
    CBattleKoreaTradeCommand(CBattleGameController& controller, int tradeId, int count);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
};
