/*
 * Makes the general that leads a legion and lays the bonuses held in the legion's props over the
 * values of the shared general base. The constructor links the general into its legion and the
 * destructor takes that link back. Its data then comes from the setting row through OnInit, from a
 * record through LoadFromArgs, or from a bank general through CopyFromBankGeneral. Ability,
 * advantage and skill getters read the legion's props at each call and store nothing, so a changed
 * bonus shows at the next read.
 */
#include "model/legion/CBattleGeneralInfo.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "data/TroopTables.h"
#include "defs/CBuffDefinitions.h"
#include "model/CBattleInfo.h"
#include "model/IBattleDisplay.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/faction/SFactionGeneral.h"
#include "model/legion/CBattleLegionInfo.h"
#include "profile/CBankGeneralInfo.h"

namespace pb = Game::ProtoBuf;

namespace {

// Null for an id without a row; callers then keep the skill they already have.
const SSkillSetting* FindSkill(const CDataSystem& data, int id) {
    const auto& skills = GetDataTable<SSkillTable>(data).Map;
    const auto found = skills.find(id);
    return found != skills.end() ? found->second : nullptr;
}

}  // namespace

CBattleGeneralInfo::CBattleGeneralInfo(CBattleLegionInfo& legion, int generalId)
    : CGeneralInfo(legion.GetBattle().GetData(), generalId), m_legion(legion) {
    // The link comes before the display, so a factory that asks the legion for its general already
    // finds this one.
    legion.SetGeneralLink(this);
    if (IBattleDisplayFactory* displays = legion.GetBattle().GetDisplayFactory(); displays != nullptr) {
        m_display = displays->CreateGeneralDisplay(*this);
    }
}

CBattleGeneralInfo::~CBattleGeneralInfo() {
    // A legion that has since been linked to another general keeps that link.
    if (m_legion.GetGeneralInfo() == this) m_legion.SetGeneralLink(nullptr);
}

void CBattleGeneralInfo::OnInit() {
    if (m_setting == nullptr) {
        return;
    }
    SetLevel(m_setting->Level);
    const auto& titles = GetDataTable<SGeneralTitleTable>(m_data).Map;
    // An unknown title id leaves no title, which SaveToArgs writes as 0; the rank below follows
    // the same rule.
    const auto title = titles.find(m_setting->TitleId);
    m_title = title != titles.end() ? title->second : nullptr;
    const auto& ranks = GetDataTable<SGeneralRankTable>(m_data).Map;
    const auto rank = ranks.find(m_setting->RankId);
    m_rank = rank != ranks.end() ? rank->second : nullptr;
    for (int id : m_setting->EquipmentIds) AddDefaultEquipment(id);
}

int CBattleGeneralInfo::GetAbility(int index) const {
    int64_t value = CGeneralInfo::GetAbility(index);
    const LegionProps& props = m_legion.GetProps();
    // The percent applies to the base value alone and the flat bonus comes after it: ability 80
    // with 15 percent and 5 extra gives 80 + 12 + 5 = 97. The sum runs in 64 bits and is clamped
    // on return.
    if (const auto pct = props.ExtraGeneralAbilityPcts.find(index);
        pct != props.ExtraGeneralAbilityPcts.end())
        value += value * pct->second / 100;
    if (const auto val = props.ExtraGeneralAbilityVals.find(index);
        val != props.ExtraGeneralAbilityVals.end())
        value += val->second;
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int CBattleGeneralInfo::GetAdvantage(int troopType) const {
    int64_t value = CGeneralInfo::GetAdvantage(troopType);
    const LegionProps& props = m_legion.GetProps();
    if (const auto extra = props.ExtraGeneralAdvantages.find(troopType);
        extra != props.ExtraGeneralAdvantages.end())
        value += extra->second;
    // A negative bonus can bring the advantage down to 0 but not below it.
    return static_cast<int>(std::clamp<int64_t>(value, 0, kMaxAdvantage));
}

void CBattleGeneralInfo::LoadFromArgs(const pb::BattleGeneralArgs& args) {
    m_skin = args.skin();
    m_fromBank = args.frombank();
    m_speakerText = args.speakertext();
    m_inited = args.inited();
    // A record not yet inited leaves level, title and rank as they are, for OnInit to take from
    // the setting.
    if (m_inited) {
        SetLevel(args.level());
        SetTitleId(args.titleid());
        SetRankId(args.rankid());
    }
    for (const pb::EquipmentArgs& entry : args.equipments()) {
        // Id 0 is the empty slot that SaveToArgs writes.
        if (entry.id() == 0) continue;
        auto piece = std::make_unique<CEquipmentInfo>(m_data, 0);
        // A piece that fails to load is dropped here with its pointer; a loaded one is handed over
        // to the general.
        if (piece->LoadFromArgs(m_data, entry)) EquipItem(std::move(piece));
    }
    UpdateProperties();
}

void CBattleGeneralInfo::SaveToArgs(pb::BattleGeneralArgs* args) const {
    if (m_setting != nullptr) args->set_id(m_setting->Id);
    if (m_skin != 0) args->set_skin(m_skin);
    if (m_fromBank) args->set_frombank(true);
    if (!m_speakerText.empty()) args->set_speakertext(m_speakerText);
    if (m_inited) {
        args->set_inited(true);
        if (m_level != 0) args->set_level(m_level);
        // The record's default title and rank are row 1: "none" must be written as 0.
        args->set_titleid(m_title != nullptr ? m_title->Id : 0);
        args->set_rankid(m_rank != nullptr ? m_rank->Id : 0);
    }
    // One entry is written for each slot, filled or not.
    for (int slot = 0; slot < kSlots; ++slot) {
        pb::EquipmentArgs* entry = args->add_equipments();
        if (m_equipments[slot] != nullptr) {
            m_equipments[slot]->SaveToArgs(entry);
        } else {
            entry->set_id(0);
        }
    }
}

void CBattleGeneralInfo::CopyFromBankGeneral(const CBankGeneralInfo& general) { CopyGeneralData(general); }

std::vector<int> CBattleGeneralInfo::GetSkillIds() const {
    // This is a copy because matched ids are taken out of it below. With skills of base 10 and 20
    // and extras {10, 30}, the first is shown as its next skill, the second stays, and 30 is left
    // over to be appended.
    std::set<int> extra = m_legion.GetProps().ExtraGeneralSkillIds;
    std::vector<int> ids;
    for (const SSkillSetting* skill : m_skills) {
        const SSkillSetting* shown = skill;
        if (extra.erase(skill->BaseId) > 0) {
            if (const SSkillSetting* next = FindSkill(m_data, skill->NextId); next != nullptr) shown = next;
        }
        ids.push_back(shown->Id);
    }
    // The leftovers are ids no skill of the general matched; they go in ascending order, without a
    // table lookup.
    ids.insert(ids.end(), extra.begin(), extra.end());
    return ids;
}

const SSkillSetting* CBattleGeneralInfo::GetActiveSkill() const {
    const auto found = std::find_if(m_skills.begin(), m_skills.end(),
                                    [](const SSkillSetting* skill) { return skill->IsActive; });
    if (found == m_skills.end()) {
        return nullptr;
    }
    const SSkillSetting* skill = *found;
    // The same upgrade rule as in GetSkillIds, here without consuming the id.
    if (m_legion.GetProps().ExtraGeneralSkillIds.contains(skill->BaseId)) {
        if (const SSkillSetting* next = FindSkill(m_data, skill->NextId); next != nullptr) return next;
    }
    return skill;
}

int CBattleGeneralInfo::GetActiveFetters(std::vector<const SBuffSetting*>& out) const {
    out.clear();
    const CBattleFactionInfo* faction = m_legion.GetFaction();
    CBattleInfo& battle = m_legion.GetBattle();
    // In rogue mode only the player's faction gets fetters.
    if (faction == nullptr || (battle.GetMode() == EGameMode::kRogue && !faction->IsPlayer())) {
        return 0;
    }
    std::vector<const SFetterSetting*> fetters;
    GetFettersOfGeneral(m_data, GetBaseId(), fetters);
    std::vector<CBattleLegionInfo*> legions;
    faction->GetLegions(&legions);
    for (const SFetterSetting* fetter : fetters) {
        // A set, so two legions led by generals with the same base id fill one place of the
        // fetter, not two.
        std::set<int> members;
        int64_t titles = 0;
        for (const CBattleLegionInfo* legion : legions) {
            const CBattleGeneralInfo* general = legion->GetGeneralInfo();
            if (general == nullptr) continue;
            const int base = general->GetBaseId();
            if (std::find(fetter->GeneralIds.begin(), fetter->GeneralIds.end(), base) ==
                fetter->GeneralIds.end())
                continue;
            members.insert(base);
            if (general->GetTitle() != nullptr) titles += general->GetTitle()->Level;
        }
        // The fetter needs each of its generals leading a legion of this faction.
        if (members.size() < fetter->GeneralIds.size()) continue;
        int reached = -1;
        // The last threshold met decides the tier: with levels {3, 6, 9} and titles adding up to
        // 7, reached ends at 1 and BuffIds[1] is looked up.
        for (std::size_t k = 0; k < fetter->TitleLvs.size(); ++k) {
            if (titles >= fetter->TitleLvs[k]) reached = static_cast<int>(k);
        }
        if (reached < 0 || reached >= static_cast<int>(fetter->BuffIds.size())) continue;
        if (const SBuffSetting* buff = GetBuffDefinitions(battle.GetData()).Find(fetter->BuffIds[reached]);
            buff != nullptr)
            out.push_back(buff);
    }
    return static_cast<int>(out.size());
}
