#pragma once

#include <memory>
#include <string>

#include "command/IBattleCommand.h"

class CBattleFactionInfo;
struct SBattleRelation;
struct SBattleRequirement;

// The diplomacy of a conquest: gifts, agreements, war, surrender, requests
// and alliances between factions. Each command computes its prices and
// chance when it is made, so that a dialog can show them; outside a conquest
// they stay 0 and nothing validates.

// The favour an agreement level starts from: 0, 50 and 150 for levels 1..3,
// -100 for any other.
int GetAgreementFavorFloor(int level);
// int(coin income x 0.6 + 200) of the acting faction, in single precision.
int GetDiplomacyBaseCoin(const CBattleFactionInfo& acting);
// The chance the acting faction's power gives against the target's master,
// 0..80, raised by how often the pair's relation was exhorted.
int ComputePowerChance(CBattleFactionInfo& acting, CBattleFactionInfo& target);
// The faction joins the group (its id when it leads its own); the city caches
// of its primary areas follow.
void SetFactionGroup(CBattleFactionInfo& faction, int groupId);
// The conquest log kinds of an agreement lowered and raised.
inline constexpr int kLogAgreementTorn = 21;
inline constexpr int kLogAgreementSigned = 22;
// A conquest log entry naming both sides by their countries, and the
// agreement level when not 0.
bool LogDiplomacy(CBattleGameController& controller, int type, const CBattleFactionInfo& acting,
                  const CBattleFactionInfo& other, int level = 0);
// The war of the two: agreement 0, favour -200, a shared group split. With
// flag set the target's side is the one the other independents punish. False
// without a relation, or when the two are already at war outside one group.
bool DeclareWarNow(CBattleGameController& controller, CBattleFactionInfo* attacker,
                   CBattleFactionInfo* target, int flag);
// The acting faction may call on the target (or, without a relation, the
// target's master) to surrender.
bool CanExhort(CBattleFactionInfo& acting, CBattleFactionInfo& target, const SBattleRelation* relation);

// The reason code of a call to surrender.
inline constexpr int kExhortCode = 41;
// The chance of a call to surrender (0..100), its free-surrender case aside;
// asked within the caller's trial of kExhortCode.
int ComputeExhortChance(CBattleFactionInfo& acting, CBattleFactionInfo& target);
// The target leaves its vassals to themselves, joins the acting faction's
// group, and the surrender is logged.
void ApplySurrender(CBattleGameController& controller, CBattleFactionInfo& acting,
                    CBattleFactionInfo& target);

// The buff-produced diplomacy values of both sides as they stand for one
// action: the acting faction's buffs see the reason code, the other's its
// negation (skipped when only the acting side counts); every props block the
// trial saved is put back when it ends.
class CDiplomacyTrial {
    CBattleFactionInfo& m_acting;
    CBattleFactionInfo* m_other;
    bool m_ownActing;
    bool m_ownOther;

public:
    CDiplomacyTrial(CBattleFactionInfo& acting, CBattleFactionInfo* other, int code, bool actingOnly = false);
    ~CDiplomacyTrial();
    CDiplomacyTrial(const CDiplomacyTrial&) = delete;
    CDiplomacyTrial& operator=(const CDiplomacyTrial&) = delete;
};

// Coin, food or tech to another faction for favour.
class CBattleSendGiftCommand final : public IBattleCommand {
    CBattleFactionInfo* m_target = nullptr;
    int m_coin = 0;
    int m_tech = 0;
    int m_food = 0;
    int m_favorGain = 0;
    SBattleRelation* m_relation = nullptr;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 120;
    // kind: 0 coin, 1 food, 2 tech.
    CBattleSendGiftCommand(CBattleGameController& controller, CBattleFactionInfo* target, int kind);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsLightRefresh() const override { return true; }
    bool CanExecute() override;
    int GetCoin() const { return m_coin; }
    int GetTech() const { return m_tech; }
    int GetFood() const { return m_food; }
    int GetFavorGain() const { return m_favorGain; }
};

// Asks the target to raise the agreement by one level; the chance decides.
class CBattleSignAgreementCommand final : public IBattleCommand {
    CBattleFactionInfo* m_target = nullptr;
    int m_coin = 0;
    int m_food = 0;
    int m_threshold = 0;
    int m_chance = 0;
    SBattleRelation* m_relation = nullptr;
    bool m_accepted = false;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 121;
    CBattleSignAgreementCommand(CBattleGameController& controller, CBattleFactionInfo* target);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    int GetCoin() const { return m_coin; }
    int GetFood() const { return m_food; }
    int GetThreshold() const { return m_threshold; }
    int GetChance() const { return m_chance; }
    bool IsAccepted() const { return m_accepted; }
};

// Lowers the agreement with the target by one level.
class CBattleTearAgreementCommand final : public IBattleCommand {
    CBattleFactionInfo* m_target = nullptr;
    SBattleRelation* m_relation = nullptr;
    int m_favorLoss = 0;
    int m_creditLoss = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 122;
    CBattleTearAgreementCommand(CBattleGameController& controller, CBattleFactionInfo* target);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    int GetFavorLoss() const { return m_favorLoss; }
    int GetCreditLoss() const { return m_creditLoss; }
};

// War on the target; the player's legions on the target's side lose heart.
class CBattleDeclareWarCommand final : public IBattleCommand {
    CBattleFactionInfo* m_target = nullptr;
    SBattleRelation* m_relation = nullptr;
    int m_creditLoss = 0;
    bool m_valid = false;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 123;
    CBattleDeclareWarCommand(CBattleGameController& controller, CBattleFactionInfo* target);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    bool IsValid() const { return m_valid; }
    int GetCreditLoss() const { return m_creditLoss; }
    CBattleFactionInfo* GetTarget() const { return m_target; }
};

// Calls on the target to join the acting faction's group.
class CBattleExhortSurrenderCommand final : public IBattleCommand {
    CBattleFactionInfo* m_target = nullptr;
    int m_coin = 0;
    int m_food = 0;
    int m_chance = 0;
    SBattleRelation* m_relation = nullptr;
    bool m_valid = false;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 124;
    CBattleExhortSurrenderCommand(CBattleGameController& controller, CBattleFactionInfo* target);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsFullRefresh() const override { return true; }
    bool CanExecute() override;
    int GetCoin() const { return m_coin; }
    int GetFood() const { return m_food; }
    int GetChance() const { return m_chance; }
};

// Leaves a request in the target's table: join a war on the aim faction for
// an offer, hand over coin and food, or take a new agreement level for an offer.
class CBattleRequestAssistCommand final : public IBattleCommand {
    const SBattleRequirement* m_existing = nullptr;
    CBattleFactionInfo* m_target = nullptr;
    CBattleFactionInfo* m_aim = nullptr;
    int m_newAgreement = 0;
    int m_needCoin = 0;
    int m_needFood = 0;
    int m_sendCoin = 0;
    int m_sendFood = 0;

    CBattleRequestAssistCommand(CBattleGameController& controller, CBattleFactionInfo* target);

protected:
    void OnStart() override;

public:
    static constexpr int kType = 140;
    static std::unique_ptr<CBattleRequestAssistCommand> AgainstAim(CBattleGameController& controller,
                                                                   CBattleFactionInfo* target,
                                                                   CBattleFactionInfo* aim, int sendCoin,
                                                                   int sendFood);
    static std::unique_ptr<CBattleRequestAssistCommand> ForGoods(CBattleGameController& controller,
                                                                 CBattleFactionInfo* target, int needCoin,
                                                                 int needFood);
    static std::unique_ptr<CBattleRequestAssistCommand> ForAgreement(CBattleGameController& controller,
                                                                     CBattleFactionInfo* target,
                                                                     int newAgreement, int sendCoin,
                                                                     int sendFood);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool CanExecute() override;
};

// Accepts or refuses the request the requester left with the acting faction.
class CBattleRespondAssistCommand final : public IBattleCommand {
    CBattleFactionInfo* m_requester = nullptr;
    const SBattleRequirement* m_request = nullptr;
    SBattleRelation* m_relation = nullptr;
    bool m_accept = false;
    int m_plusFavor = 0;
    int m_plusCredit = 0;
    int m_minusFavor = 0;
    int m_minusCredit = 0;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 141;
    CBattleRespondAssistCommand(CBattleGameController& controller, CBattleFactionInfo* requester,
                                bool accept);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsLightRefresh() const override { return true; }
    bool CanExecute() override;
    // What accepting gains and refusing loses, as the answering faction's buffs give it.
    int GetPlusFavor() const { return m_plusFavor; }
    int GetPlusCredit() const { return m_plusCredit; }
    int GetMinusFavor() const { return m_minusFavor; }
    int GetMinusCredit() const { return m_minusCredit; }
};

// Asks the ally of an alliance to go to war on the aim faction.
class CBattleUniteAllianceCommand final : public IBattleCommand {
    CBattleFactionInfo* m_ally = nullptr;
    CBattleFactionInfo* m_aim = nullptr;
    int m_multiplier = 0;
    bool m_valid = false;
    int m_coin = 0;
    int m_food = 0;
    int m_favorCost = 0;
    int m_chance = 0;
    bool m_accepted = false;

protected:
    void OnStart() override;

public:
    static constexpr int kType = 145;
    CBattleUniteAllianceCommand(CBattleGameController& controller, CBattleFactionInfo* ally,
                                CBattleFactionInfo* aim, int multiplier);
    int GetType() const override { return kType; }
    std::string ToString() const override;
    bool NeedsLightRefresh() const override { return true; }
    bool CanExecute() override;
    // Every rule of the alliance call but the price.
    static bool CanUnite(CBattleFactionInfo& acting, CBattleFactionInfo& ally, CBattleFactionInfo& aim);
    int GetCoin() const { return m_coin; }
    int GetFood() const { return m_food; }
    int GetChance() const { return m_chance; }
    bool IsAccepted() const { return m_accepted; }
};
