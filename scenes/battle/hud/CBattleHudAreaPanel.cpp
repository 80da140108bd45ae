/*
 * Fills the selected area's panel from the model: RefreshSelectedAreaPanel empties the row lists,
 * sets the photo or the terrain names, adds the rows of gains, legion and buffs, and then stacks
 * the lists and sizes the panel. The rows must be in place before that last step, because the
 * layout is computed from their counts. A click on the cover button reads the selected area anew
 * and opens a tip with its terrains and buffs. The debug boxes stand apart and work from just a
 * label and a text.
 */
#include "battle/hud/CBattleHudAreaPanel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/hud/CBattleHudAffairs.h"
#include "battle/hud/CBattleHudTips.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "builders/BuilderTools.h"
#include "builders/LabelBuilders.h"
#include "builders/TipBuilders.h"
#include "builders/TroopPanelBuilders.h"
#include "command/IBattleCommand.h"
#include "controller/CBattleGameController.h"
#include "controller/CBattleRules.h"
#include "data/EmpireTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "defs/SBuffSetting.h"
#include "dialogs/CSceneTip.h"
#include "displays/CBattleBuildingDisplay.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "model/legion/CBattleTroopInfo.h"
#include "ports/IScheduler.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::Localise;

namespace {

constexpr uint32_t kNoFactionColour = 0xff808080u;
// Terrain types that never picture an area, and the photos that stand alone.
constexpr int kHiddenTerrains[] = {11000, 11100, 11900};
// Compared with the photo id, while the hidden terrains above are compared with the type's own Id.
constexpr int kSolePhotos[] = {14400, 10700};

const STroopSetting* FirstTroop(const CBattleLegionInfo* legion) {
    const CBattleTroopInfo* troop = legion != nullptr ? legion->GetTroop(0) : nullptr;
    return troop != nullptr ? troop->GetSetting() : nullptr;
}

// Types with a base share its photo: an Id of 10301 with a BaseId of 10300 would give 10300, while
// a BaseId of 0 gives the Id itself.
int PhotoId(const STerrainTypeSetting& type) { return type.BaseId > 0 ? type.BaseId : type.Id; }

// The refill only adds rows, so without this the rows of the area shown before would stay in the
// list.
CRepeater* EmptiedRepeater(CElement* root, const char* name) {
    auto* repeater = FindChild<CRepeater>(root, name);
    if (repeater != nullptr) repeater->SetItemCount(0, true);
    return repeater;
}

float RowHeight(const CRepeater* repeater) {
    if (repeater == nullptr) return 0.0f;
    const float height = repeater->GetItemHeight();
    // A NaN height has to be caught here: even zero rows times NaN is NaN, and it would spread to
    // each margin and height summed from it.
    return std::isnan(height) ? 0.0f : height;
}

int BuffKind(const SBuffSetting& buff) { return buff.Display != nullptr ? buff.Display->Type : 0; }

// The terrains that carry a buff of their own.
constexpr int kBuffTerrains[] = {10200, 10300, 10500, 10800, 10900, 10902};

void SetShown(CElement* element, bool shown) { CSceneBattleGame::SetShown(element, shown); }

// Null for a scene of another class, and the click handler then does nothing.
CBattleHudAreaPanel* PanelOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetAreaPanel() : nullptr;
}

}  // namespace

void CBattleHudAreaPanel::Bind() {
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_terrain_click",
                           [](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
                               if (CBattleHudAreaPanel* panel = PanelOf(scene)) panel->OnTerrainClick(sender);
                           });
}

// ---- Selected-area panel ----

std::string CBattleHudAreaPanel::PickAreaPhoto(const std::vector<const STerrainTypeSetting*>& types,
                                               std::vector<int>* names) {
    std::vector<const STerrainTypeSetting*> collected;
    for (const STerrainTypeSetting* type : types) {
        if (type == nullptr || std::find(std::begin(kHiddenTerrains), std::end(kHiddenTerrains), type->Id) !=
                                   std::end(kHiddenTerrains))
            continue;
        // The first such terrain in the list settles the picture at once, whatever else the area
        // holds, and names is left untouched.
        if (std::find(std::begin(kSolePhotos), std::end(kSolePhotos), PhotoId(*type)) !=
            std::end(kSolePhotos))
            return Format("ui_area_%d.png", PhotoId(*type));
        collected.push_back(type);
    }
    // The picture's name lists the photo ids in rising order, so terrains 10900 and 10300, in
    // either order, ask for "ui_area_10300_10900.png". The sort is stable, so types with the same
    // photo id keep their order from the list.
    std::stable_sort(
        collected.begin(), collected.end(),
        [](const STerrainTypeSetting* a, const STerrainTypeSetting* b) { return PhotoId(*a) < PhotoId(*b); });
    std::string name = "ui_area";
    for (const STerrainTypeSetting* type : collected) name += Format("_%d", PhotoId(*type));
    name += ".png";
    if (PublicMethod::HasImage(name)) return name;
    // Names are filled only when the combined picture is missing, and with the types' own Ids, not
    // the photo ids, so that a type with a base is still named as itself.
    if (names != nullptr)
        for (const STerrainTypeSetting* type : collected) names->push_back(type->Id);
    return "";
}

// Relies on the caller having cleared the photo's image and the name rows, since it shows the
// photo by its source name and only adds rows. The height comes back even when the photo is
// hidden, and is 0 without a photo element.
float CBattleHudAreaPanel::RefreshAreaPhoto(CBattleAreaInfo& area) {
    auto* photo = dynamic_cast<CImage*>(m_hud.Find("img_area_photo"));
    auto* rows = FindChild<CRepeater>(m_hud.Find("gbox_select_area_info"), "rpt_area_str_info");
    std::vector<int> names;
    const std::string picture = PickAreaPhoto(area.GetTerrainTypes(), &names);
    if (photo != nullptr) {
        if (!picture.empty()) photo->SetImage(picture);
        // Without a picture the terrain's names stand in its place.
        photo->SetVisible(!photo->GetSourceName().empty());
    }
    for (int type : names) {
        CElement* row = rows != nullptr ? rows->AddItems(1) : nullptr;
        if (auto* label = FindChild<CLabel>(row, "lbl_area_str"))
            label->SetText(Format("terrain_type_%d", type));
    }
    return photo != nullptr ? photo->GetHeight() : 0.0f;
}

void CBattleHudAreaPanel::RefreshSelectedAreaPanel() {
    CElement* panel = FindChild(m_hud.GetTurnBar().GetBaseInfo(), "gbox_select_area_info");
    if (panel == nullptr) return;
    // The terrain button covers the panel and goes with it.
    CElement* click = FindChild(m_hud.GetTurnBar().GetBaseInfo(), "btn_terrain_click");
    // Hidden first and shown again only at the end, so that no early return leaves the button
    // standing over a hidden panel.
    SetShown(click, false);
    // The panel gives way to the outer affair box. The box's visibility is read as it stands, so
    // after a change of view RefreshAffairBoxes has to run before this.
    if (const CElement* outer = m_hud.GetAffairs().GetOuterAffair(); outer != nullptr && outer->IsVisible()) {
        panel->SetVisible(false);
        return;
    }
    EmptiedRepeater(panel, "rpt_area_str_info");
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    CBattleInfo* battle = m_hud.GetBattle();
    if (area == nullptr || battle == nullptr) {
        panel->SetVisible(false);
        return;
    }
    CRepeater* gains = EmptiedRepeater(panel, "rpt_area_add_info");
    CRepeater* legionRows = EmptiedRepeater(panel, "rpt_legion_info");
    // Clearing the image here lets RefreshAreaPhoto recognise an area without a picture; the
    // source name of the last area's photo would otherwise keep it visible.
    PublicMethod::SetImageName(FindChild(panel, "img_area_photo"), "");
    PublicMethod::SetImageName(FindChild(panel, "img_area_type_icon"), "");
    SetShown(FindChild(panel, "img_area_type_icon"), false);
    CElement* level = FindChild(panel, "img_building_level");
    SetShown(level, false);
    const CBattleBuildingInfo* building = area->GetBuilding();
    const SFacilitySetting* levelFacility = building != nullptr ? building->GetLevelFacility() : nullptr;
    // Only a level facility of type 10 gets the level icon, and a level of 0 keeps it hidden.
    if (levelFacility != nullptr && levelFacility->Type == 10) {
        PublicMethod::SetImageName(level, Format("ui_ico_vesk_%d.png", levelFacility->Level));
        SetShown(level, levelFacility->Level > 0);
    }
    const float photoHeight = RefreshAreaPhoto(*area);

    // A building with a maximum strength of 0 gets no strength row, just as incomes of 0 or less
    // are left out below.
    if (building != nullptr && building->GetSetting() != nullptr && building->GetMaxStrength() > 0)
        AddAreaGainRow(gains, "battleres.anno_city.png",
                       Format("%d/%d", building->GetStrength(), building->GetMaxStrength()), false);
    const struct {
        int value;
        const char* icon;
    } incomes[] = {{area->GetIncomeCoin(), "ui_ico_coin.png"},
                   {area->GetIncomeFood(), "ui_ico_food.png"},
                   {area->GetIncomeTech(), "ui_ico_tech.png"},
                   {area->GetIncomeMana(), "ui_ico_mana.png"}};
    for (const auto& income : incomes)
        if (income.value > 0) AddAreaGainRow(gains, income.icon, Format("+%d", income.value), false);
    const int cost = area->GetEntryCost();
    // A cost of 49 is still listed; from 50 on the row is left out.
    if (cost <= 49) AddAreaGainRow(gains, "ui_ico_mobility_cost.png", Format("[#D53D19#-%d]", cost), true);

    SetShown(legionRows, false);
    CBattleLegionInfo* legion = area->GetLegion();
    const STroopSetting* troop = FirstTroop(legion);
    std::vector<const SBuffSetting*> fetters;
    // The strength, morale and mobility rows and the fetters need a first troop of category 1; the
    // other buff icons further down need only a legion.
    if (legion != nullptr && troop != nullptr && troop->Category == 1) {
        SetShown(legionRows, true);
        const CBattleFactionInfo* faction = legion->GetFaction();
        // The top byte is forced to ff, so the bar is opaque whatever alpha the faction's colour
        // carries.
        const uint32_t colour =
            faction != nullptr ? (GetFactionDrawColor(*faction) | 0xff000000u) : kNoFactionColour;
        const int strength = legion->GetStrength();
        const int maximum = legion->GetMaxStrength();
        // A maximum below 1 counts as a full bar, which also avoids dividing by zero. With 300 of
        // 400 the ratio is 0.75, and AddAreaBarRow makes the bar 28 * 0.75 = 21 high.
        const float ratio = maximum < 1 ? 1.0f : static_cast<float>(strength) / static_cast<float>(maximum);
        // The font changes once either number reaches 10000.
        AddAreaBarRow(legionRows, "battleres." + PublicMethod::WithPngSuffix(troop->Icon),
                      Format("%d/%d", strength, maximum), colour, strength > 9999 || maximum > 9999, ratio);
        AddAreaGainRow(legionRows, "ui_ico_morale.png",
                       Format("%d/%d", legion->GetMorale(), legion->GetProps().MaxMorale), true);
        AddAreaGainRow(legionRows, "btl_ico_mobility.png", Format("%d", legion->GetMobility()), true);
        if (legion->GetGeneralInfo() != nullptr)
            PublicMethod::CollectFetterBuffDisplays(m_hud.GetKernel(), legion->GetGeneralInfo(), fetters);
    }

    CRepeater* buffs = EmptiedRepeater(panel, "rpt_buff_info");
    if (legion != nullptr) {
        std::vector<const SBuffSetting*> own;
        std::vector<const SBuffSetting*> ground;
        legion->GetActiveBuffs(own);
        area->GetActiveBuffs(ground);
        std::vector<const SBuffSetting*> shown;
        PublicMethod::CollectLegionBuffDisplays(own, ground, shown, true,
                                                [](const SBuffSetting& buff) { return BuffKind(buff); });
        const auto addIcon = [buffs](const std::string& iconName) {
            CElement* row = buffs != nullptr ? buffs->AddItems(1) : nullptr;
            PublicMethod::SetImageName(FindChild(row, "img_buff_icon"), iconName);
        };
        // Only the first fetter collected gets an icon, and it stands ahead of the other buffs.
        if (!fetters.empty()) addIcon(fetters.front()->Display->Icon);
        for (const SBuffSetting* buff : shown)
            if (buff->Display != nullptr && !buff->Display->Icon.empty()) addIcon(buff->Display->Icon);
    }

    const auto count = [](const CRepeater* repeater) {
        return repeater != nullptr ? static_cast<float>(repeater->GetItemCount()) : 0.0f;
    };
    // The legion rows, then the buffs, start below the gain rows (two gains a row).
    float bottom =
        gains != nullptr ? gains->GetMargin().top + std::ceil(count(gains) / 2.0f) * RowHeight(gains) : 0.0f;
    // Each list's top margin is the foot of the one before. Take a gain margin of 10 and rows 30
    // high throughout: five gains fill three lines, so the legion rows start at 10 + 90 = 100;
    // three of them put the buffs at 190; six buffs, four to a line, take two lines and end at
    // 250.
    for (CRepeater* below : {legionRows, buffs}) {
        if (below == nullptr) continue;
        SGuiEdges margin = below->GetMargin();
        margin.top = bottom;
        below->SetMargin(margin);
        bottom += std::ceil(count(below) / (below == buffs ? 4.0f : 1.0f)) * RowHeight(below);
    }
    // The larger of two sums is taken, the foot of the stacked lists and one that starts from the
    // photo's height, so that a tall photo beside few rows still has room.
    const float height = std::max(bottom, photoHeight + 45.0f + count(gains) * RowHeight(gains) +
                                              count(legionRows) * RowHeight(legionRows) +
                                              std::ceil(count(buffs) / 4.0f) * RowHeight(buffs));
    if (click != nullptr) {
        // The button gets the panel's height, so that the panel answers clicks down to its foot.
        click->SetHeight(height);
        click->SetVisible(true);
    }
    panel->SetHeight(height);
    panel->SetVisible(true);
}

// ---- Rows ----

CElement* CBattleHudAreaPanel::AddAreaGainRow(CElement* list, const std::string& icon,
                                              const std::string& text, bool back) {
    // Null comes back when the list is missing, is no repeater or yields no row. AddAreaBarRow
    // passes that on, so callers may hand in a list that was not found.
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return nullptr;
    SetShown(row->FindElement("img_add_icon_back"), back);
    if (auto* image = FindChild<CImage>(row, "img_add_icon")) {
        image->SetImage(icon);
        // Set after the image, so that an icon is 30 by 30 whatever picture it shows.
        image->SetSize(30.0f, 30.0f);
    }
    PublicMethod::SetRawText(row->FindElement("lbl_add_value"), text);
    return row;
}

CElement* CBattleHudAreaPanel::AddAreaBarRow(CElement* list, const std::string& icon, const std::string& text,
                                             uint32_t colour, bool bigFont, float ratio) {
    CElement* row = AddAreaGainRow(list, icon, text, false);
    if (row == nullptr) return nullptr;
    // Only bar rows touch this element; a plain gain row leaves it as it comes. A ratio of 1 gives
    // the full height of 28.
    if (CElement* bar = row->FindElement("img_hp_back")) {
        bar->SetColor(colour);
        bar->SetHeight(28.0f * ratio);
        bar->SetVisible(true);
    }
    if (CElement* value = row->FindElement("lbl_add_value"))
        value->SetFont(bigFont ? "font_text_1" : "font_text_2o");
    return row;
}

void CBattleHudAreaPanel::ShowUnitDebugInfo(CElement* label, const std::string& text) {
    CElement* box = label != nullptr ? label->GetParent() : nullptr;
    if (box == nullptr) return;
    // An empty text hides the whole box, not just the label, and needs no later resizing.
    if (text.empty()) {
        box->SetVisible(false);
        return;
    }
    box->SetVisible(true);
    PublicMethod::SetRawText(label, text);
    auto* scheduler =
        m_hud.GetKernel() != nullptr ? dynamic_cast<IScheduler*>(m_hud.GetKernel()->GetScheduler()) : nullptr;
    if (scheduler == nullptr) return;
    // By the time the callback runs the scene may be gone or its form unloaded. The alive handle
    // is therefore asked before anything is reached through this, and the label is found again by
    // its id instead of through the old pointer.
    const CSceneAliveHandle alive = m_hud.GetAliveHandle();
    const std::string name = label->GetId();
    scheduler->ScheduleCallback(0.05f, [alive, this, name] {
        if (!alive.IsAlive() || m_hud.GetForm() == nullptr) return;
        auto* shown = dynamic_cast<CLabel*>(m_hud.Find(name.c_str()));
        // The box follows the height of its text, with 20 added: a text 60 high gives a box of 80.
        if (shown != nullptr && shown->GetParent() != nullptr)
            shown->GetParent()->SetHeight(shown->GetTextHeight() + 20.0f);
    });
}

// ---- Terrain tip ----

void CBattleHudAreaPanel::OnTerrainClick(CElement* sender) {
    CBattleGameMap* map = m_hud.GetMap();
    CBattleAreaInfo* area = map != nullptr ? map->GetSelectedArea() : nullptr;
    if (area == nullptr) return;
    CKernel* kernel = m_hud.GetKernel();
    std::vector<std::string> names;
    std::vector<std::string> buffs;
    for (const STerrainTypeSetting* type : area->GetTerrainTypes()) {
        if (type == nullptr) continue;
        // Terrains are handed to the tip as text keys, while the buffs are already localised here.
        names.push_back(Format("terrain_type_%d", type->Id));
        // BuffIds are read only for terrains in kBuffTerrains; the others add just their name.
        if (std::find(std::begin(kBuffTerrains), std::end(kBuffTerrains), type->Id) !=
            std::end(kBuffTerrains)) {
            // A terrain's buff row names the buffs the terrain gives, not the terrain.
            for (int id : type->BuffIds) buffs.push_back(Localise(kernel, Format("buff_name_%d", id)));
        }
    }
    // The buffs of the building's setting and then those of the legion in the area follow the
    // terrain's. Repeats are kept, so a buff that comes from two sources is listed twice.
    const CBattleBuildingInfo* building = area->GetBuilding();
    if (building != nullptr && building->GetSetting() != nullptr) {
        for (int id : building->GetSetting()->BuffIds)
            buffs.push_back(Localise(kernel, Format("buff_name_%d", id)));
    }
    if (const CBattleLegionInfo* legion = area->GetLegion()) {
        for (const auto& buff : legion->GetBuffs()) {
            if (buff != nullptr) buffs.push_back(Localise(kernel, Format("buff_name_%d", buff->Id)));
        }
    }
    // No tip is opened when there is neither a terrain nor a buff to list.
    if (names.empty() && buffs.empty()) return;
    if (CSceneTip* tip = PublicMethod::OpenTipScene(kernel))
        CBattleHudTips::ShowAreaTip(tip, names, buffs, {}, {}, sender);
}
