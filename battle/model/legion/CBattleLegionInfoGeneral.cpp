/*
 * Puts a general from the faction's bank in command of a legion and changes the legion's level.
 * Both operations note strength as a share of its maximum before anything changes and apply that
 * share to the new maximum, so the order of reading and writing matters.
 */
#include <algorithm>

#include "data/TroopTables.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "profile/CBankGeneralInfo.h"

namespace {

constexpr int kMaxLevel = 30;
constexpr int kMaxTitleStep = 5;

}  // namespace

// One point for every four of ability above 30: 33 gives 0, 34 gives 1 and 90 gives 15. The floor
// of 30 keeps the shifted value from going negative.
int CBattleLegionInfo::GetGeneralMoraleBonus(int ability) {
    return static_cast<int>(static_cast<unsigned>(std::max(ability, 30) - 30) >> 2);
}

CBattleGeneralInfo* CBattleLegionInfo::SetGeneral(CBattleFactionInfo::SGeneral& bank) {
    if (m_inited && m_general != nullptr) {
        // The outgoing general's bonus has to leave while m_general still points to it; the new
        // one's is added at the end.
        const int bonus = GetGeneralMoraleBonus(m_general->GetAbility(1));
        m_props.MaxMorale -= bonus;
        SetMorale(m_morale - bonus, false);
    }
    const int oldMax = GetMaxStrength();
    // With 500 of 1000 the ratio is 0.5, so a new maximum of 1200 gives 600. A maximum below 1
    // counts as full strength.
    const float ratio = oldMax < 1 ? 1.0f : static_cast<float>(m_strength) / static_cast<float>(oldMax);
    CBattleGeneralInfo* general = CreateGeneral(bank.Args.id());
    if (general == nullptr) return nullptr;
    // Set up from its row first: the bank's level, title, rank and pieces then overwrite it.
    general->EnsureInited();
    CBankGeneralInfo source(m_battle.GetData(), bank.Args.id());
    source.LoadBankGeneral(bank.Args);
    source.SetLevel(bank.Level);
    general->CopyFromBankGeneral(source);
    general->SetFromBank(true);
    bank.Locked = true;
    SetStrength(static_cast<int>(ratio * static_cast<float>(GetMaxStrength())));
    if (m_inited) {
        const int bonus = GetGeneralMoraleBonus(general->GetAbility(1));
        m_props.MaxMorale += bonus;
        SetMorale(m_morale + bonus, false);
    }
    m_props.Changed = true;
    return general;
}

void CBattleLegionInfo::SetTroopLevel(int level) {
    const int oldMax = GetMaxStrength();
    const float ratio = oldMax < 1 ? 1.0f : static_cast<float>(m_strength) / static_cast<float>(oldMax);
    // Both ratios are taken before SetLevel, which may move the maxima.
    const float moraleRatio =
        m_props.MaxMorale > 0 ? static_cast<float>(m_morale) / static_cast<float>(m_props.MaxMorale) : 1.0f;
    SetLevel(level);
    const CBattleFactionInfo* faction = GetFaction();
    if (m_battle.GetMode() == EGameMode::kRogue && m_battle.GetHost().HasGameController() &&
        m_general != nullptr && faction != nullptr) {
        const SFactionProps& props = faction->GetProps();
        m_general->SetLevel(std::clamp(props.ExtraGeneralLevel + level, 1, kMaxLevel));
        // Titles step every five levels and stop at 6: an extra of 3 at level 12 gives 15 / 5 + 1
        // = 4.
        m_general->SetTitleId(std::min((props.ExtraGeneralTitle + level) / 5, kMaxTitleStep) + 1);
        const SGeneralSetting* setting = m_general->GetSetting();
        m_general->SetRankId((props.ExtraGeneralRank + level) / 5 +
                             (setting != nullptr ? setting->RankId : 0));
        m_general->UpdateProperties();
    }
    // Keeps at least 1, because a legion at 0 would be defeated by the next ResolveCasualties.
    SetStrength(std::max(1, static_cast<int>(ratio * static_cast<float>(GetMaxStrength()))));
    SetMorale(static_cast<int>(moraleRatio * static_cast<float>(m_props.MaxMorale)), false);
}
