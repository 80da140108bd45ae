/*
 * Fills and places the pop-up tips of the battle screen, and shows or hides the tip boxes that sit
 * inside the screen's own form. The list tips follow one path: load a form into the given tip
 * scene, clear its rows, append new ones while summing their heights, give the form that sum, lay
 * it out, then place it against the clicked element. Placement comes last because it reads the
 * form's final width. The click handlers hooked up in Bind read the battle and pass the clicked
 * button on as the anchor. Between clicks the part remembers m_openBox, the box toggled last,
 * which has to be forgotten when the form goes.
 */
#include "battle/hud/CBattleHudTips.h"

#include <map>
#include <string>
#include <vector>

#include "CElement.h"
#include "CGuiManager.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle/hud/HudPartClicks.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GoalBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/TipBuilders.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "dialogs/CSceneTip.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "profile/CEntityConquest.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::Localise;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;

namespace {

// Width of the time and weather tip; ShowTimeWeatherTip gives it to the form, the list, the rows
// and their labels alike.
constexpr float kDayTipWidth = 260.0f;
// Fixed height on screen of the one-line day tip, set over the position ShowNameTip chose.
constexpr float kDayTipY = 60.0f;
constexpr float kSpacerHeight = 8.0f;
constexpr float kLineHeight = 10.0f;

// A name tip of the key centred on the element.
void ShowNameTipAt(CKernel* kernel, const std::string& key, const CElement* anchor) {
    CSceneTip* tip = PublicMethod::OpenTipScene(kernel);
    if (tip == nullptr || anchor == nullptr) return;
    // The point is the middle of the bounds: x 100 and width 40 give 120. The flag after it is
    // true where a text key is passed, while OnDayClick passes false with text it has already
    // localised.
    const SGuiRect bounds = anchor->GetDesignBounds();
    tip->ShowNameTip(key, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f, true, 0.0f, 0.0f,
                     0xffffffffu);
}

// A spacer (no icon) or a line row of the base-info list.
void AddPlainRow(CElement* list, float height, bool line) {
    // A list that is no CRepeater, or an add that yields no row, leaves everything as it was.
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return;
    // The row template carries both the resource box and the rule. A spacer hides both and is bare
    // height; a line keeps the rule.
    if (CElement* box = row->FindElement("gbox_res_info")) box->SetVisible(false);
    if (CElement* rule = row->FindElement("img_res_line")) rule->SetVisible(line);
    row->SetHeight(height);
}

// This pair goes to FormatGoalRow for the single-mission tip; the group tip passes PublicMethod's
// pair instead.
constexpr const char* kMissionDone = "[#04CC01#";
constexpr const char* kMissionOpen = "[#E0D3B5#";
// Height of a reward row when the caller asks for fixed rows, or when the row has no reward box to
// measure.
constexpr float kRewardRowHeight = 45.0f;

// Returns 0 for a null or an element that is not a label, so a missing label adds nothing to a
// height sum. Callers run the row's DoLayout before they read this.
float TextHeight(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextHeight() : 0.0f;
}

float TextWidth(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextWidth(true) : 0.0f;
}

// Accepts null, so a child the form lacks is skipped without a test at each call.
void Show(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// Needed before each fill because LoadTip keeps a form that is already loaded, and with it the
// rows of the previous fill.
void ClearRows(CElement* list) {
    if (auto* rows = dynamic_cast<CVGroupRepeater*>(list)) rows->ClearItems();
}

// The cast turns a list of another type into null before the call. Callers test the returned row,
// and skip the row's height as well when there is none.
CGroupRepeaterItem* AddRow(CElement* list) {
    return PublicMethod::AddGroupRows(dynamic_cast<CVGroupRepeater*>(list), 1);
}

// The pairs of icon and amount of a mission's rewards, in the given order.
struct SReward {
    // Borrowed pointer to an image name; the tables here use string literals, so nothing is freed.
    const char* icon;
    int amount;
};

// One reward row per amount above 0; the sum of their heights.
float AddRewardRows(CElement* list, const SReward* rewards, int count, bool fixedHeight) {
    // With fixed heights, amounts of 100, 0 and 50 make two rows and return 90; the zero takes no
    // row and no height.
    float height = 0.0f;
    for (int i = 0; i < count; ++i) {
        if (rewards[i].amount <= 0) continue;
        CGroupRepeaterItem* row = AddRow(list);
        if (row == nullptr) continue;
        // One row template serves titles, lines, goals, rewards and spacers, so the children of
        // the other kinds are hidden first.
        for (const char* name : {"lbl_mission_title", "img_line", "lbl_mission_str", "gbox_empty"})
            Show(FindChild(row, name), false);
        CElement* box = FindChild(row, "gbox_mission_reward");
        Show(box, true);
        PublicMethod::SetImageOf(box, "img_reward_icon", rewards[i].icon);
        SetRawText(FindChild(box, "lbl_reward_value"), std::to_string(rewards[i].amount));
        // The null test has to come before GetHeight: a row without its box falls back to the
        // constant even when the caller wanted measured heights.
        const float rowHeight = fixedHeight || box == nullptr ? kRewardRowHeight : box->GetHeight();
        row->SetHeight(rowHeight);
        height += rowHeight;
    }
    return height;
}

// The row shows only the named child; the child.
CElement* ShowOnly(CElement* row, const char* shown) {
    // Hides all five kinds, then shows the wanted one. A name the row lacks leaves all five hidden
    // and returns null, which the height code of the callers counts as 0.
    for (const char* name :
         {"lbl_mission_title", "img_line", "lbl_mission_str", "gbox_mission_reward", "gbox_empty"})
        Show(FindChild(row, name), false);
    CElement* child = FindChild(row, shown);
    Show(child, true);
    return child;
}

// A tip that already has a form keeps it, whatever form name is passed, and the centre flag then
// has no effect. Callers should therefore hand in a fresh tip scene or one already holding this
// same form.
bool LoadTip(CSceneTip* tip, const char* form, bool centre) {
    return tip != nullptr && (tip->GetForm() != nullptr || tip->LoadForm(form, centre));
}

std::string Language(const CSceneTip* tip) {
    CKernel* kernel = tip != nullptr ? tip->GetKernel() : nullptr;
    return kernel != nullptr ? kernel->GetSettings().GetString("Language") : std::string();
}

// An area tip's row: a title line, a buff line or a header.
enum class EAreaRow { kTitle, kBuff, kHeader };

// Adds one row and returns the height it takes, 0 if the row could not be added. The text is a key
// for a header but finished text for a title or a buff line, hence the two setters below. Headers
// and titles share one label; a header also shows the line.
float AddAreaRow(CElement* list, EAreaRow kind, const std::string& text) {
    CGroupRepeaterItem* row = AddRow(list);
    if (row == nullptr) return 0.0f;
    CElement* line = FindChild(row, "img_line");
    CElement* title = FindChild(row, "lbl_title_info");
    CElement* buff = FindChild(row, "gbox_buff");
    Show(line, kind == EAreaRow::kHeader);
    Show(title, kind != EAreaRow::kBuff);
    Show(buff, kind == EAreaRow::kBuff);
    CElement* label = kind == EAreaRow::kBuff ? FindChild(buff, "lbl_buff_info") : title;
    if (kind == EAreaRow::kHeader) {
        SetTextKey(label, text);
    } else {
        SetRawText(label, text);
    }
    row->DoLayout();
    // The 4 units are the gap between rows. They are part of the returned value, so the caller's
    // sum agrees with the rows: a text 20 high gives a row of 24.
    const float height = TextHeight(label) + 4.0f;
    row->SetHeight(height);
    return height;
}

float AddAreaRows(CElement* list, const std::vector<std::string>& texts) {
    float height = 0.0f;
    for (const std::string& text : texts) height += AddAreaRow(list, EAreaRow::kBuff, text);
    return height;
}

}  // namespace

// Without an anchor the form is loaded centred and left there; with one it is placed beside the
// anchor at the end. A null mission stops after the list is cleared, so no rows of an earlier
// mission remain.
void CBattleHudTips::ShowMissionTip(CSceneTip* tip, const CBattleGoalInfo* mission, const CElement* anchor) {
    if (!LoadTip(tip, "form_mission_tips", anchor == nullptr)) return;
    CElement* form = tip->GetForm();
    CElement* list = FindChild(form, "rpt_mission");
    ClearRows(list);
    if (mission == nullptr) return;
    SetTextKey(FindChild(form, "lbl_mission_title"), mission->IsFinished() ? "mission_finished" : "mission");
    float height = 0.0f;
    if (CGroupRepeaterItem* row = AddRow(list)) {
        CElement* label = ShowOnly(row, "lbl_mission_str");
        PublicMethod::FormatGoalRow(mission, label, kMissionDone, kMissionOpen);
        row->DoLayout();
        height = TextHeight(label);
        row->SetHeight(height);
    }
    // The order here is the order on screen: tech comes before food, unlike in the group tip.
    const SReward rewards[] = {{"ui_ico_coin.png", mission->GetRewardCoin()},
                               {"ui_ico_tech.png", mission->GetRewardTech()},
                               {"ui_ico_food.png", mission->GetRewardFood()},
                               {"ui_ico_mana.png", mission->GetRewardMana()},
                               {"ui_ico_feat.png", mission->GetRewardFeat()}};
    // The 40 is room on top of the rows. A goal text 24 high with two rewards gives 24 + 40 + 90 =
    // 154.
    height += 40.0f + AddRewardRows(list, rewards, 5, true);
    form->SetHeight(height);
    form->DoLayout();
    if (anchor == nullptr) return;
    const SGuiRect bounds = anchor->GetDesignBounds();
    // Puts the form's right edge 30 units left of the anchor and its top 15 below the anchor's
    // bottom, before PlaceInsideScreen has its say.
    tip->PlaceInsideScreen(bounds.x - form->GetWidth() - 30.0f, bounds.y + bounds.h + 15.0f);
}

// Builds, for each mission group, a title, a line, every goal followed by its rewards, and a
// spacer, adding each row's height to the total as it goes.
void CBattleHudTips::ShowMissionGroupTip(CSceneTip* tip, const std::vector<CBattleGoalInfo*>& missions,
                                         const CElement* anchor) {
    if (!LoadTip(tip, "form_mission_group_tips", false)) return;
    CElement* form = tip->GetForm();
    CElement* list = FindChild(form, "rpt_mission");
    ClearRows(list);
    // The map orders the blocks by group number, while missions inside a group keep the order
    // given. Missions of groups 3, 1, 3 come out as group 1, then group 3 with its two.
    std::map<int, std::vector<const CBattleGoalInfo*>> groups;
    for (const CBattleGoalInfo* mission : missions) {
        if (mission != nullptr) groups[mission->GetGroup()].push_back(mission);
    }
    float total = 0.0f;
    for (const auto& [group, members] : groups) {
        if (CGroupRepeaterItem* row = AddRow(list)) {
            CElement* title = ShowOnly(row, "lbl_mission_title");
            // Group 2 takes its title from the key mission_group_2, so a new group number needs a
            // text of that name.
            SetTextKey(title, PublicMethod::Format("mission_group_%d", group));
            row->DoLayout();
            row->SetHeight(TextHeight(title));
            total += TextHeight(title);
        }
        if (CGroupRepeaterItem* row = AddRow(list)) {
            CElement* line = ShowOnly(row, "img_line");
            const float height = line != nullptr ? line->GetHeight() : 0.0f;
            row->SetHeight(height);
            total += height;
        }
        for (const CBattleGoalInfo* mission : members) {
            if (CGroupRepeaterItem* row = AddRow(list)) {
                CElement* label = ShowOnly(row, "lbl_mission_str");
                PublicMethod::FormatGoalRow(mission, label, PublicMethod::kGoalDoneColour,
                                            PublicMethod::kGoalNotDoneColour);
                row->DoLayout();
                row->SetHeight(TextHeight(label));
                total += TextHeight(label);
            }
            const SReward rewards[] = {{"ui_ico_coin.png", mission->GetRewardCoin()},
                                       {"ui_ico_food.png", mission->GetRewardFood()},
                                       {"ui_ico_tech.png", mission->GetRewardTech()},
                                       {"ui_ico_mana.png", mission->GetRewardMana()},
                                       {"ui_ico_feat.png", mission->GetRewardFeat()}};
            // Measured heights, unlike the single-mission tip: each reward row is as tall as its
            // own box.
            total += AddRewardRows(list, rewards, 5, false);
        }
        if (CGroupRepeaterItem* row = AddRow(list)) {
            CElement* spacer = ShowOnly(row, "gbox_empty");
            const float height = spacer != nullptr ? spacer->GetHeight() : 0.0f;
            row->SetHeight(height);
            total += height;
        }
    }
    form->SetHeight(total);
    form->DoLayout();
    if (anchor == nullptr) return;
    const SGuiRect bounds = anchor->GetDesignBounds();
    // Centres the form vertically on the anchor: an anchor at y 200, 40 high, with a total of 120
    // gives 220 - 60 = 160.
    tip->PlaceInsideScreen(bounds.x - form->GetWidth() - 30.0f, bounds.y + bounds.h / 2.0f - total / 2.0f);
}

void CBattleHudTips::ShowCampaignGoalTip(CSceneTip* tip, const CBattleInfo* battle, const CElement* anchor) {
    if (!LoadTip(tip, "form_campaign_goal_tips", false) || battle == nullptr || anchor == nullptr) return;
    CElement* form = tip->GetForm();
    CElement* group = FindChild(form, "group_condition_campaign");
    // Has to run before the lines below are decided, because it fills the lists whose rows are
    // counted there.
    float height = PublicMethod::FillGoalLists(tip->GetKernel(), form, group, battle);
    // The line above a list shows only with its rows, and then takes its
    // place in the column too.
    struct SLine {
        const char* line;
        const char* list;
    };
    static constexpr SLine kLines[] = {{"gbox_line_1", "rpt_victory_branch_condition"},
                                       {"gbox_line_2", "rpt_failure_condition"}};
    for (const SLine& row : kLines) {
        // The lists are looked up inside the group but the lines on the form itself; a missing
        // list counts as an empty one and hides its line.
        const auto* rows = FindChild<CVGroupRepeater>(group, row.list);
        const bool shown = rows != nullptr && !rows->GetItems().empty();
        CElement* line = FindChild(form, row.line);
        Show(line, shown);
        if (shown && line != nullptr) height += line->GetHeight();
    }
    // The frame keeps below the lists the room the lists keep above them.
    height += 2.0f * (group != nullptr ? group->GetMargin().top : 10.0f);
    form->SetHeight(height);
    form->DoLayout();
    const SGuiRect bounds = anchor->GetDesignBounds();
    tip->PlaceInsideScreen(bounds.x - form->GetWidth() - 30.0f, bounds.y + bounds.h / 2.0f - height / 2.0f);
}

// How much wider an area tip must be to fit the screen's height with 20 units to spare; 1 when it
// already fits. The excess is weighted by 2.2 for cn and tw and by 2.7 otherwise. A tip 800 high
// on a screen of 720 exceeds by 100: 100 * 2.7 / 800 + 1 = 1.3375, or 1.275 for cn.
float CBattleHudTips::AreaTipWidthFactor(float height, float screenHeight, const std::string& language) {
    // A height of 0 or less leaves here too, which keeps the division below from meeting a zero.
    if (height <= 0.0f || height + 20.0f <= screenHeight) return 1.0f;
    const float k = language == "cn" || language == "tw" ? 2.2f : 2.7f;
    return (height + 20.0f - screenHeight) * k / height + 1.0f;
}

void CBattleHudTips::ShowAreaTip(CSceneTip* tip, const std::vector<std::string>& nameKeys,
                                 const std::vector<std::string>& buffs,
                                 const std::vector<std::string>& fetters,
                                 const std::vector<std::string>& states, const CElement* anchor) {
    if (anchor == nullptr || !LoadTip(tip, "form_area_info", false)) return;
    CElement* form = tip->GetForm();
    CElement* list = FindChild(form, "rpt_buff_info");
    ClearRows(list);
    CKernel* kernel = tip->GetKernel();
    // Several names are joined into one title with slashes, such as A/B; no names give an empty
    // title row.
    std::string title;
    for (size_t i = 0; i < nameKeys.size(); ++i) {
        const std::string name = PublicMethod::Localise(kernel, nameKeys[i]);
        title += i == 0 ? name : "/" + name;
    }
    const float t = AddAreaRow(list, EAreaRow::kTitle, title);
    // With nothing but a title, the form shrinks or grows to the text plus 40 units instead of
    // keeping its loaded width. The title is the first row, as it was added to a cleared list.
    if (buffs.empty() && fetters.empty() && states.empty()) {
        const auto* rows = dynamic_cast<CVGroupRepeater*>(list);
        const CElement* label = rows != nullptr && !rows->GetItems().empty()
                                    ? FindChild(rows->GetItems().front(), "lbl_title_info")
                                    : nullptr;
        form->SetWidth(TextWidth(label) + 40.0f);
    }
    // The 20 is the form's own room around the rows. Headers appear only above lists that have
    // entries, and each adds 4 further units.
    float e = t + 20.0f + AddAreaRows(list, buffs);
    if (!fetters.empty())
        e += AddAreaRow(list, EAreaRow::kHeader, "fetters") + 4.0f + AddAreaRows(list, fetters);
    if (!states.empty()) e += AddAreaRow(list, EAreaRow::kHeader, "state") + 4.0f + AddAreaRows(list, states);
    const float screenHeight = CGuiManager::GetInstance()->GetScreenDesignSize().y;
    const float factor = AreaTipWidthFactor(e, screenHeight, Language(tip));
    // Too tall for the screen: form and list are widened by the factor, and every row is measured
    // again, since its text may wrap differently at the new width.
    if (factor != 1.0f && list != nullptr) {
        form->SetWidth(form->GetWidth() * factor);
        list->SetWidth(list->GetWidth() * factor);
        // The first sum belongs to the old width, so it is thrown away and restarted from the
        // form's room of 20.
        e = 20.0f;
        for (CGroupRepeaterItem* row : static_cast<CVGroupRepeater*>(list)->GetItems()) {
            CElement* label = nullptr;
            CElement* title = FindChild(row, "lbl_title_info");
            CElement* buff = FindChild(row, "gbox_buff");
            // AddAreaRow left one of the two children visible, and that tells which label holds
            // the row's text. Title and header rows both take this branch; buff labels get 40
            // units less width than they do.
            if (title != nullptr && title->IsVisible()) {
                label = title;
                label->SetWidth(form->GetWidth() - 40.0f);
            } else if (buff != nullptr && buff->IsVisible()) {
                label = FindChild(buff, "lbl_buff_info");
                if (label != nullptr) label->SetWidth(form->GetWidth() - 80.0f);
            }
            if (label == nullptr) continue;
            // The new width must be laid out before the text is measured, or the row would keep
            // the height of the old wrapping.
            row->DoLayout();
            row->SetHeight(TextHeight(label) + 4.0f);
            e += TextHeight(label) + 4.0f;
        }
    }
    form->SetHeight(e);
    form->DoLayout();
    const SGuiRect bounds = anchor->GetDesignBounds();
    tip->PlaceInsideScreen(bounds.x + bounds.w + 30.0f, bounds.y + 30.0f);
}

// Shows the time text, a dividing line and the weather text, all at the given width. Heights add
// up downwards: a time text of 30, a line of 4 and a weather text of 20 give 30 + 10 + 4 + 20 =
// 64.
void CBattleHudTips::ShowTimeWeatherTip(CSceneTip* tip, const CElement* anchor, int time, int weather,
                                        float width) {
    if (!LoadTip(tip, "form_tip5", false)) return;
    CElement* form = tip->GetForm();
    CElement* list = FindChild(form, "rpt_desc");
    ClearRows(list);
    form->SetWidth(width);
    if (list != nullptr) list->SetWidth(width);
    form->DoLayout();
    // Appends a text row and returns its height, 0 if no row could be added. The width is set on
    // label and row before the layout, because the measured height depends on it.
    const auto addText = [list, width](const std::string& key) {
        CGroupRepeaterItem* row = AddRow(list);
        if (row == nullptr) return 0.0f;
        Show(FindChild(row, "gbox_line"), false);
        CElement* label = FindChild(row, "lbl_desc");
        Show(label, true);
        SetTextKey(label, key);
        if (label != nullptr) label->SetWidth(width);
        row->SetWidth(width);
        row->DoLayout();
        row->SetHeight(TextHeight(label));
        return TextHeight(label);
    };
    float e = 10.0f;
    // Time 1 has a description, time 0 just its name. Any other value adds no text and leaves the
    // starting 10.
    if (time == 1 || time == 0) e = addText(time == 1 ? "battle_time_desc_1" : "battle_time_0") + 10.0f;
    if (CGroupRepeaterItem* row = AddRow(list)) {
        Show(FindChild(row, "lbl_desc"), false);
        CElement* line = FindChild(row, "gbox_line");
        Show(line, true);
        if (line != nullptr) line->SetWidth(width);
        row->SetWidth(width);
        const float height = line != nullptr ? line->GetHeight() : 0.0f;
        row->SetHeight(height);
        e += height;
    }
    // Weather 1 and 2 have descriptions, 0 only a name; other values end the tip with the line.
    if (weather == 1 || weather == 2) {
        e += addText(PublicMethod::Format("weather_desc_%d", weather));
    } else if (weather == 0) {
        e += addText("weather_0");
    }
    form->SetHeight(e);
    form->DoLayout();
    if (anchor == nullptr) return;
    const SGuiRect bounds = anchor->GetDesignBounds();
    // Centred under the anchor, touching its bottom edge.
    tip->PlaceInsideScreen(bounds.x + bounds.w / 2.0f - form->GetWidth() / 2.0f, bounds.y + bounds.h);
}

// Only loads the form and sets it against the anchor's right edge, tops level; the content is left
// to the caller.
void CBattleHudTips::ShowElementTipBeside(CSceneTip* tip, const CElement* anchor) {
    if (!LoadTip(tip, "form_element_tip2", false) || anchor == nullptr) return;
    const SGuiRect bounds = anchor->GetDesignBounds();
    tip->PlaceInsideScreen(bounds.x + bounds.w, bounds.y);
}

// The remembered box is an element of the form that goes away. Keeping the pointer would make the
// next Toggle or HideOpen touch a dead element.
void CBattleHudTips::OnFormUnloaded() { m_openBox = nullptr; }

// At most one box is remembered. Clicking the same one flips it; another box hides the remembered
// one first and takes its place.
void CBattleHudTips::Toggle(CElement* box) {
    if (box == nullptr) return;
    if (box == m_openBox) {
        // Flips by actual visibility, not by a flag, so a box that HideOpen has closed opens again
        // on the next click.
        box->SetVisible(!box->IsVisible());
        return;
    }
    CSceneBattleGame::SetShown(m_openBox, false);
    box->SetVisible(true);
    m_openBox = box;
}

// Hides the box but keeps it remembered; Toggle relies on its visibility, so nothing needs
// resetting.
void CBattleHudTips::HideOpen() { CSceneBattleGame::SetShown(m_openBox, false); }

// ---- The buttons that open tips ----

void CBattleHudTips::Bind() {
    using Click = void (CBattleHudTips::*)(CElement*);
    // Five of the buttons share OnNameTipClick, which tells them apart by the sender's id; a
    // button added here for it needs an entry in its table too.
    BindPartClicks<CBattleHudTips, Click>(m_hud, &CSceneBattleGame::GetTips,
                                          {
                                              {"btn_mission", &CBattleHudTips::OnMissionClick},
                                              {"btn_day", &CBattleHudTips::OnDayClick},
                                              {"btn_base_info", &CBattleHudTips::OnBaseInfoClick},
                                              {"btn_role_desc", &CBattleHudTips::OnNameTipClick},
                                              {"btn_rogue_score_info", &CBattleHudTips::OnNameTipClick},
                                              {"btn_rogue_mana_info", &CBattleHudTips::OnNameTipClick},
                                              {"btn_map_general_count", &CBattleHudTips::OnNameTipClick},
                                              {"btn_map_city_count", &CBattleHudTips::OnNameTipClick},
                                          });
    // These two need nothing from the part, so captureless lambdas pass kernel and sender straight
    // on.
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_flag",
                           [](CKernel* kernel, CElement* sender, CSceneBase*) {
                               PublicMethod::OnCountryTipTouched(kernel, sender);
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_diplomacy_type",
                           [](CKernel* kernel, CElement* sender, CSceneBase*) {
                               PublicMethod::OnRelationTipTouched(kernel, sender);
                           });
}

void CBattleHudTips::OnBaseInfoClick(CElement* /*sender*/) {
    CElement* box = m_hud.Find("gbox_base_info_tip");
    Toggle(box);
    // Tested after the toggle: every opening fills the list with current figures, and a closing
    // click does no work.
    if (box != nullptr && box->IsVisible()) FillResourceChanges();
}

// Rebuilds the list as a spacer, three incomes, a line, the costs above 0 and a closing spacer,
// then fits the box around it.
void CBattleHudTips::FillResourceChanges() {
    auto* list = dynamic_cast<CRepeater*>(m_hud.Find("rpt_res_change_info"));
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    if (list == nullptr) return;
    // Emptied before the player is tested, so without a player the list ends up empty rather than
    // showing old figures.
    list->SetItemCount(0, true);
    if (player == nullptr) return;
    AddPlainRow(list, kSpacerHeight, false);
    AddResourceChangeRow(list, "ui_ico_coin.png", player->GetIncomeCoin(true));
    AddResourceChangeRow(list, "ui_ico_food.png", player->GetIncomeFood(true));
    AddResourceChangeRow(list, "ui_ico_tech.png", player->GetIncomeTech(true));
    AddPlainRow(list, kLineHeight, true);
    int jobs[3] = {0, 0, 0};
    // The slots are coin, food, tech, while the call fills slots 0, 2, 1; keep this order when
    // touching it. Outside conquest all three stay 0. The battle needs no test, as a player was
    // obtained from it.
    if (battle->GetMode() == EGameMode::kConquest) player->GetJobsCost(jobs[0], jobs[2], jobs[1]);
    // Coin, food, tech: a stock that cannot pay its jobs shows the tribute alone.
    const int stocks[] = {player->GetCoin() + player->GetIncomeCoin(true),
                          player->GetFood() + player->GetIncomeFood(true),
                          player->GetTech() + player->GetIncomeTech(true)};
    // Food takes GetFoodCost where the other two take their tribute.
    const int tributes[] = {player->GetTributeCoin(), player->GetFoodCost(), player->GetTributeTech()};
    const char* const icons[] = {"ui_ico_coin.png", "ui_ico_food_cost.png", "ui_ico_tech.png"};
    for (int i = 0; i < 3; ++i) {
        // Coin 100 with income 20 makes a stock of 120. Jobs of 90 and a tribute of 10 show -100;
        // jobs of 150 cannot be paid, so only -10 shows. A stock equal to the jobs still counts as
        // enough.
        const int cost = stocks[i] < jobs[i] ? tributes[i] : jobs[i] + tributes[i];
        if (cost > 0) AddResourceChangeRow(list, icons[i], -cost);
    }
    AddPlainRow(list, kSpacerHeight, false);
    // The list lays its rows one item height apart: the box holds them all.
    const float rows = list->GetItemHeight() * static_cast<float>(list->GetItemCount());
    list->SetHeight(rows);
    // The box is 20 units taller than its list, and the form is laid out afterwards so both new
    // heights take effect.
    if (CElement* box = m_hud.Find("gbox_base_info_tip")) box->SetHeight(rows + 20.0f);
    if (CElement* form = m_hud.GetForm()) form->DoLayout();
}

// Adds a row with icon and signed amount; costs are passed in as negative values. Returns the row,
// or null if the list is no CRepeater or no row came back.
CElement* CBattleHudTips::AddResourceChangeRow(CElement* list, const std::string& icon, int value) {
    auto* repeater = dynamic_cast<CRepeater*>(list);
    CElement* row = repeater != nullptr ? static_cast<CElement*>(repeater->AddItems(1)) : nullptr;
    if (row == nullptr) return nullptr;
    CElement* box = row->FindElement("gbox_res_info");
    CSceneBattleGame::SetShown(box, true);
    PublicMethod::SetImageName(FindChild(box, "img_res_icon"), icon);
    if (auto* label = FindChild<CLabel>(box, "lbl_res_value")) {
        uint32_t colour = 0;
        // FormatGain gives the text and also writes the colour through the pointer, so it has to
        // run before SetTextColor.
        label->SetString(CBattleHudTurnBar::FormatGain(value, &colour));
        label->SetTextColor(colour);
    }
    if (box != nullptr) row->SetHeight(box->GetHeight());
    return row;
}

void CBattleHudTips::OnNameTipClick(CElement* sender) {
    if (sender == nullptr) return;
    struct STip {
        const char* button;
        const char* key;
    };
    static const STip kTips[] = {
        {"btn_rogue_score_info", "rogue_score_tips"},
        {"btn_rogue_mana_info", "rogue_mana_tips"},
        {"btn_map_general_count", "report_tips_1"},
        {"btn_map_city_count", "report_tips_2"},
    };
    // The four simple buttons map id to text key and are done here; only the role description
    // needs the battle.
    for (const STip& tip : kTips) {
        if (sender->GetId() == tip.button) {
            ShowNameTipAt(m_hud.GetKernel(), tip.key, sender);
            return;
        }
    }
    if (sender->GetId() != "btn_role_desc") return;
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* player = battle != nullptr ? battle->GetPlayerFaction() : nullptr;
    const SConquestCountrySetting* role = player != nullptr ? player->GetRoleSetting() : nullptr;
    // The tip scene is opened only once a role is known, so a player without one gets no empty
    // tip.
    CSceneTip* tip = role != nullptr ? PublicMethod::OpenTipScene(m_hud.GetKernel()) : nullptr;
    if (tip == nullptr) return;
    const CGuiManager::SLastTouch& touch = CGuiManager::GetInstance()->GetLastTouch();
    // Role number and button tag make the key: role 3 and tag 1 give faction_role_desc_3_1. The
    // tip appears at the last touch, not at the button's middle.
    tip->ShowNameTip(Format("faction_role_desc_%d_%d", role->Role, sender->GetTag()), touch.x, touch.y, true,
                     0.0f, 0.0f, 0xffffffffu);
}

void CBattleHudTips::OnMissionClick(CElement* sender) {
    CBattleInfo* battle = m_hud.GetBattle();
    // The report, the red point and the panels are put away before the battle is tested, whatever
    // mode it is in.
    m_hud.GetReport().SetShown(false);
    CSceneBattleGame::SetShown(m_hud.Find("gbox_new_mission_red_point"), false);
    m_hud.HidePanels();
    if (battle == nullptr) return;
    if (battle->GetMode() == EGameMode::kConquest) {
        std::vector<CBattleGoalInfo*> goals;
        battle->GetMissionGoals(&goals);
        // The first unfinished goal of each group.
        std::map<int, CBattleGoalInfo*> firsts;
        for (CBattleGoalInfo* goal : goals) {
            if (goal == nullptr) continue;
            // Refreshed first, because the finished test on the next line should see the current
            // value.
            goal->UpdateCurrentValue();
            // emplace keeps an existing entry, so the earliest unfinished goal wins: if a group's
            // first goal is finished and the next two are open, the second is shown. A group with
            // all goals finished drops out.
            if (!goal->IsFinished()) firsts.emplace(goal->GetGroup(), goal);
        }
        std::vector<CBattleGoalInfo*> shown;
        for (const auto& [group, goal] : firsts) shown.push_back(goal);
        if (CSceneTip* tip = PublicMethod::OpenTipScene(m_hud.GetKernel()))
            ShowMissionGroupTip(tip, shown, sender);
    } else if (battle->GetMode() == EGameMode::kCampaign) {
        if (CSceneTip* tip = PublicMethod::OpenTipScene(m_hud.GetKernel()))
            ShowCampaignGoalTip(tip, battle, sender);
    }
}

void CBattleHudTips::OnDayClick(CElement* sender) {
    CBattleInfo* battle = m_hud.GetBattle();
    // The gate is asked before anything changes, so a refused click leaves the skill tool and the
    // panels as they are.
    if (!m_hud.InputGate() || battle == nullptr || sender == nullptr) return;
    m_hud.LeaveSkillTool();
    m_hud.HidePanels();
    CSceneTip* tip = PublicMethod::OpenTipScene(m_hud.GetKernel());
    if (tip == nullptr) return;
    // One value other than 0 is enough for the full tip; both at 0 give the short line below, with
    // the two names joined by a localised comma.
    if (battle->GetTime() != 0 || battle->GetWeather() != 0) {
        ShowTimeWeatherTip(tip, sender, battle->GetTime(), battle->GetWeather(), kDayTipWidth);
        return;
    }
    CKernel* kernel = m_hud.GetKernel();
    const std::string text =
        Localise(kernel, "battle_time_0") + Localise(kernel, "sign_comma") + Localise(kernel, "weather_0");
    const SGuiRect bounds = sender->GetDesignBounds();
    tip->ShowNameTip(text, bounds.x + bounds.w * 0.5f, bounds.y + bounds.h * 0.5f, false, 0.0f, 0.0f,
                     0xffffffffu);
    // Has to follow ShowNameTip, which positions the form from the point it is given; only the
    // vertical place is replaced.
    PublicMethod::SetTipFormY(tip, kDayTipY);
}
