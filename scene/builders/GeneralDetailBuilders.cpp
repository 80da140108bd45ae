/*
 * Fills the detail parts of a general's screen: skill buttons and their tips, troop advantages,
 * abilities, rune and equipment slots, and the texts of equipment set bonuses. Data comes from a
 * table row or from an owned general, and both variants of skills and advantages are reduced to a
 * plain list that one shared helper draws. Repeaters are emptied or given a fixed count before
 * they are filled, so calling a filler again replaces its rows. Tags on the buttons carry the id
 * or type behind them. The skill tip depends on the lock picture that the skill filler has set.
 */
#include "builders/GeneralDetailBuilders.h"

#include <algorithm>
#include <set>
#include <vector>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "builders/ItemBuilders.h"
#include "builders/TipBuilders.h"
#include "data/ItemTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralInfo.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

namespace PublicMethod {

namespace {

constexpr int kTroopTypes = 6;
constexpr int kAbilities = 5;
constexpr const char* kSkillCode = "[#04D013#";

const SSkillSetting* SkillRow(const CDataSystem& data, int id) {
    const auto& map = GetDataTable<SSkillTable>(data).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

// An unknown title unlocks nothing, so every skill of the list is then drawn with its lock.
int UnlockedSkillCount(const CDataSystem& data, int titleId) {
    const auto& map = GetDataTable<SGeneralTitleTable>(data).Map;
    const auto found = map.find(titleId);
    return found != map.end() && found->second != nullptr ? found->second->SkillCount : 0;
}

void FillSkillItems(CElement* repeater, const std::vector<const SSkillSetting*>& skills, int unlocked) {
    auto* rows = dynamic_cast<CRepeater*>(repeater);
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    for (size_t i = 0; i < skills.size(); ++i) {
        CElement* item = rows->AddItems(1);
        if (item == nullptr) continue;
        FillSkillButton(item, skills[i]);
        // Skills unlock in list order. With 2 unlocked out of 4, items 0 and 1 are open and items
        // 2 and 3 show the lock.
        SetVisibleOf(item, "img_skill_lock", static_cast<int>(i) >= unlocked);
    }
}

void FillAdvantageRows(CElement* panel, const std::vector<int>& steps) {
    auto* rows = FindChild<CRepeater>(panel, "rpt_advantage");
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    for (int type = 0; type < static_cast<int>(steps.size()); ++type) {
        // Types without a step get no row, so a row's position is not its troop type; the button's
        // tag holds the type. Steps of {0, 3, 7} give two rows, for type 1 with 3 icons and type 2
        // with 5.
        if (steps[type] <= 0) continue;
        CElement* item = rows->AddItems(1);
        if (item == nullptr) continue;
        if (CElement* button = FindChild(item, "btn_advantage")) button->SetTag(type);
        if (auto* backs = FindChild<CRepeater>(item, "rpt_advantage_icon_back")) {
            backs->SetItemCount(5, true);
            for (int i = 0; i < backs->GetItemCount(); ++i)
                SetImageOf(backs->GetItem(i), "img_advantage_icon_back",
                           Format("ui_ico_troop_type_%d_empty.png", type));
        }
        if (auto* icons = FindChild<CRepeater>(item, "rpt_advantage_icon")) {
            // The filled icons lie over five empty ones, so the count is cut at 5 to match the
            // backs.
            icons->SetItemCount(std::min(steps[type], 5), true);
            for (int i = 0; i < icons->GetItemCount(); ++i)
                SetImageOf(icons->GetItem(i), "img_advantage_icon", Format("ui_ico_troop_type_%d.png", type));
        }
        SetTextKey(FindChild(item, "lbl_advantage"), Format("troop_advantage_type_%d", type));
    }
}

}  // namespace

void SetFacilityPhoto(CKernel* kernel, CElement* image, int facilityId, bool alternate) {
    if (image == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr) return;
    const auto& map = GetDataTable<SFacilityTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(facilityId);
    if (found == map.end() || found->second == nullptr) return;
    const SFacilitySetting& facility = *found->second;
    std::string name;
    // Types 26 to 29 have a photo for each facility id, the rest share one per type. Type 27 with
    // id 140 gives "facility_photo_id_140.png". The alternate flag matters for type 21 alone and
    // is ignored elsewhere.
    if (facility.Type >= 26 && facility.Type <= 29) {
        name = Format("facility_photo_id_%d.png", facility.Id);
    } else if (facility.Type == 21 && alternate) {
        name = Format("facility_photo_type_%d_2.png", 21);
    } else {
        name = Format("facility_photo_type_%d.png", facility.Type);
    }
    SetImageName(image, name);
}

void SetImageOrFallback(CElement* image, const std::string& name, const std::string& fallback) {
    // Only the first name is tested; the fallback is set without a check.
    SetImageName(image, HasImage(name) ? name : fallback);
}

void FillSkillButton(CElement* item, const SSkillSetting* skill) {
    if (item == nullptr || skill == nullptr) return;
    CElement* button = FindChild(item, "btn_skill");
    if (button != nullptr) button->SetTag(skill->Id);
    // An empty icon name is passed on as empty, so that no suffix turns it into the name of a
    // picture.
    SetImageOf(item, "img_skill_ico", skill->Icon.empty() ? std::string() : WithPngSuffix(skill->Icon));
    // The frame behind the icon tells active skills from the others.
    SetImageName(button, skill->IsActive ? "ui_ico_skill_back_1.png" : "ui_ico_skill_back_2.png");
}

void FillGeneralSettingSkillButtons(CKernel* kernel, CElement* repeater, const SGeneralSetting* general) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr || general == nullptr) return;
    const CDataSystem& data = *kernel->GetDataSystem();
    std::vector<const SSkillSetting*> skills;
    for (int id : general->SkillIds) {
        // Zero, negative and unknown ids are dropped before the locks are counted. Ids {0, 11, 12}
        // with one skill unlocked therefore leave 11 open and lock 12.
        if (id <= 0) continue;
        if (const SSkillSetting* skill = SkillRow(data, id)) skills.push_back(skill);
    }
    FillSkillItems(repeater, skills, UnlockedSkillCount(data, general->TitleId));
}

void FillGeneralSkillButtons(CKernel* kernel, CElement* repeater, const CGeneralInfo* general) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr || general == nullptr) return;
    // The worn look decides which skills are listed and in what order, so a skin may show other
    // skills than the general's own row.
    const SGeneralSetting* look =
        general->GetDisplaySetting() != nullptr ? general->GetDisplaySetting() : general->GetSetting();
    if (look == nullptr) return;
    const CDataSystem& data = *kernel->GetDataSystem();
    std::vector<const SSkillSetting*> skills;
    for (int id : look->SkillIds) {
        const SSkillSetting* skill = id > 0 ? SkillRow(data, id) : nullptr;
        if (skill == nullptr) continue;
        for (const SSkillSetting* learned : general->GetSkills()) {
            // A learned skill replaces the listed one of the same BaseId, so the button shows the
            // version the general really has. The BaseId stays the same after the swap, so if
            // several match, the last one counts.
            if (learned != nullptr && learned->BaseId == skill->BaseId) skill = learned;
        }
        skills.push_back(skill);
    }
    const SGeneralTitleSetting* title = general->GetTitle();
    // Without a title no skill is open, and the whole list is shown locked.
    FillSkillItems(repeater, skills, title != nullptr ? title->SkillCount : 0);
}

void ShowSkillTip(CKernel* kernel, CElement* item, int skillId, CElement* anchor, int titleLevel) {
    if (item == nullptr || anchor == nullptr) return;
    CSceneTip* tip = OpenTipScene(kernel);
    if (tip == nullptr) return;
    const CElement* lock = FindChild(item, "img_skill_lock");
    // The visible lock on the item decides which tip appears, so the item must have been filled
    // before this is called. An item without a lock picture is treated as unlocked.
    if (lock != nullptr && lock->IsVisible()) {
        ShowLockedSkillTip(tip, kernel, anchor, skillId, titleLevel);
        return;
    }
    // The description's two placeholders receive the opening colour code and its closing bracket,
    // so the text itself marks which part is coloured.
    const std::string desc = ReplacePlaceholders(Localise(kernel, Format("skill_desc_%d", skillId)).c_str(),
                                                 {kSkillCode, "]"});
    // The tip is anchored at the middle of the upper edge: an anchor at x 100 with width 80 passes
    // x 140.
    const SGuiRect bounds = anchor->GetDesignBounds();
    tip->ShowNameDescTip(GetSkillNameById(kernel, skillId), desc, bounds.x + bounds.w * 0.5f, bounds.y, false,
                         false, 0.0f, 0.0f);
}

void FillGeneralAdvantages(CElement* panel, const CGeneralInfo* general) {
    if (general == nullptr) return;
    std::vector<int> steps;
    // The index in the list is the troop type, 0 to 5, which FillAdvantageRows relies on for tags
    // and picture names.
    for (int type = 0; type < kTroopTypes; ++type) steps.push_back(general->GetAdvantage(type));
    FillAdvantageRows(panel, steps);
}

void FillGeneralSettingAdvantages(CElement* panel, const SGeneralSetting* general) {
    if (general != nullptr) FillAdvantageRows(panel, general->Advantages);
}

void FillGeneralAbilities(CElement* panel, const CGeneralInfo* general) {
    if (panel == nullptr || general == nullptr) return;
    // Box i shows ability i + 1 (abilities count from 1).
    for (int i = 0; i < kAbilities; ++i) {
        CElement* group = FindChild(panel, Format("gbox_prop_%d", i).c_str());
        if (group == nullptr) continue;
        const int value = general->GetAbility(i + 1);
        SetRawText(FindChild(group, "lbl_prop"), Format("%d", value));
        // The tag is the ability number, one more than the box index, so "gbox_prop_0" carries 1.
        if (CElement* button = FindChild(group, "btn_prop")) button->SetTag(i + 1);
        SetRawText(FindChild(group, "lbl_prop_details_info_base"), Format("%d", value));
        // No bonuses are computed yet: the total is the base, and the gain is empty.
        SetRawText(FindChild(group, "lbl_prop_details_info_add"), "");
        if (CElement* bar = FindChild(group, "img_prop_bar")) {
            // The clamp keeps the scale between 0 and 1, while the label above shows the value
            // uncut. The cast to float comes before the division, which would otherwise drop the
            // fraction and leave nearly every bar empty.
            const float share =
                static_cast<float>(std::clamp(value, 0, kAbilityBarMaximum)) / kAbilityBarMaximum;
            bar->SetScaleX(share);
        }
    }
}

void FillRuneSlot(CKernel* kernel, CElement* slot, const SItemSetting* rune, int elementType) {
    if (slot == nullptr) return;
    const bool empty = rune == nullptr;
    // The background follows elementType and is set for empty slots too, so a slot shows which
    // element it takes before a rune is in it.
    SetImageOf(slot, "img_rune_grid_back", Format("ui_ico_element_back_%d.png", elementType));
    SetVisibleOf(slot, "img_rune_add_icon", empty);
    // The add icon and the rune's own widgets are switched in opposite ways, which lets the same
    // slot go from filled to empty and back.
    for (const char* name : {"img_rune_icon_back", "img_rune_icon", "img_rune_quality", "lbl_level"})
        SetVisibleOf(slot, name, !empty);
    if (empty) return;
    SetItemIcon(FindChild(slot, "img_rune_icon"), rune);
    SetImageOf(slot, "img_rune_quality", Format("ui_ico_element_quality_%d.png", rune->Quality));
    SetRawText(FindChild(slot, "lbl_level"), Format("Lv%d", rune->Level));
    if (CElement* button = FindChild(slot, "btn_equip")) button->SetTag(rune->Id);
    (void)kernel;
}

void FillEquipmentSlots(CKernel* kernel, CElement* panel, const CGeneralInfo* general) {
    auto* rows = FindChild<CRepeater>(panel, "rpt_equip");
    if (rows == nullptr || general == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr)
        return;
    rows->SetItemCount(kEquipPositions, true);
    const SGeneralTitleSetting* title = general->GetTitle();
    // Without a title every slot is open, the reverse of the skill buttons, which are then all
    // locked.
    const int open = title != nullptr ? title->EquipmentCount : kEquipPositions;
    // The first pass collects the sets that have reached at least one bonus, and the second draws
    // the slots. A set is entered once even if several of its pieces are worn.
    std::set<int> reachedTeams;
    for (int slot = 0; slot < kEquipPositions; ++slot) {
        const CEquipmentInfo* piece = general->GetEquipment(slot);
        const SEquipmentSetting* equipment = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        if (equipment == nullptr || equipment->TeamId <= 0) continue;
        std::vector<const SEquipmentTeamSetting*> reached;
        GetReachedEquipmentTeamBonuses(*kernel->GetDataSystem(), equipment->TeamId,
                                       general->GetEquippedOfTeam(equipment->TeamId), reached);
        if (!reached.empty()) reachedTeams.insert(equipment->TeamId);
    }
    for (int slot = 0; slot < kEquipPositions; ++slot) {
        CElement* item = rows->GetItem(slot);
        if (item == nullptr) continue;
        const CEquipmentInfo* piece = general->GetEquipment(slot);
        const SItemSetting* row = piece != nullptr ? piece->GetItemSetting() : nullptr;
        SetImageOf(item, "img_equip_grid_back", Format("ui_bg_equip_pos_%d.png", slot));
        // Slots open from the left: with 2 open, slots 0 and 1 are free and the lock shows from
        // slot 2 on.
        SetVisibleOf(item, "img_lock", slot >= open);
        SetVisibleOf(item, "img_equip_icon_back", row != nullptr);
        SetVisibleOf(item, "img_equip_icon", row != nullptr);
        SetVisibleOf(item, "lbl_level", row != nullptr);
        const SEquipmentSetting* equipment = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        const bool team = equipment != nullptr && reachedTeams.count(equipment->TeamId) != 0;
        SetVisibleOf(item, "img_equip_team_back", team);
        // The visibility calls above run for empty slots as well, which hides what a previous
        // general's piece had shown there.
        if (row == nullptr) continue;
        SetImageOf(item, "img_equip_icon_back", Format("ui_ico_equip_back_%d.png", row->Quality));
        SetItemIcon(FindChild(item, "img_equip_icon"), row);
        SetRawText(FindChild(item, "lbl_level"), Format("Lv%d", row->Level));
        // team is true only when equipment is not null, so the pointer can be used here without
        // another test.
        if (team)
            SetImageOf(item, "img_equip_team_back", Format("ui_bg_equip_team_%d.png", equipment->TeamId));
        if (CElement* button = FindChild(item, "btn_equip")) button->SetTag(row->Id);
    }
}

void FillEquipmentTeamDesc(CKernel* kernel, CElement* list, const CGeneralInfo* general) {
    auto* rows = dynamic_cast<CRepeater*>(list);
    if (rows == nullptr || general == nullptr || kernel == nullptr || kernel->GetDataSystem() == nullptr)
        return;
    rows->SetItemCount(0, true);
    // The set gives one entry per team in ascending id order, whatever slots the pieces are in, so
    // the lines keep a stable order.
    std::set<int> teams;
    for (int slot = 0; slot < kEquipPositions; ++slot) {
        const CEquipmentInfo* piece = general->GetEquipment(slot);
        const SEquipmentSetting* equipment = piece != nullptr ? piece->GetEquipmentSetting() : nullptr;
        if (equipment != nullptr && equipment->TeamId > 0) teams.insert(equipment->TeamId);
    }
    const std::string comma = Localise(kernel, "sign_comma");
    for (int team : teams) {
        std::vector<const SEquipmentTeamSetting*> reached;
        GetReachedEquipmentTeamBonuses(*kernel->GetDataSystem(), team, general->GetEquippedOfTeam(team),
                                       reached);
        // Each reached bonus gets its own line. A team with bonuses at 2 and 4 pieces, both
        // reached, writes two lines with the same team name.
        for (const SEquipmentTeamSetting* bonus : reached) {
            std::string buffs;
            // The separator goes before every name but the first, so a single buff has none and
            // three buffs have two.
            for (size_t i = 0; i < bonus->BuffIds.size(); ++i)
                buffs += (i > 0 ? comma : std::string()) +
                         Localise(kernel, Format("buff_name_%d", bonus->BuffIds[i]));
            const std::string text = ReplacePlaceholders(
                Localise(kernel, "equip_team_effect_2").c_str(),
                {Localise(kernel, Format("equip_team_%d", team)), std::to_string(bonus->NeedCount), buffs});
            SetRawText(FindChild(rows->AddItems(1), "lbl_equip_team_desc"), text);
        }
    }
    // If no bonus was reached, one line with a fixed text stands in, so the list is not left
    // empty.
    if (rows->GetItemCount() == 0)
        SetTextKey(FindChild(rows->AddItems(1), "lbl_equip_team_desc"), "equip_team_effect_3");
}

}  // namespace PublicMethod
