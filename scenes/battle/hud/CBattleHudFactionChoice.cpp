/*
 * Runs the choice of a side from three controller events: entering it hides the play buttons and
 * lays out the title, a pick stores the faction and slides the side panels, and leaving it puts
 * the play buttons back. The pick lives in m_chosen, which the event handlers write and the click
 * handlers read, so the confirm, challenge and reward clicks do nothing without one. Confirming
 * only hands the faction to the controller; the play buttons return on the leave event, not on the
 * click.
 */
#include "battle/hud/CBattleHudFactionChoice.h"

#include <cmath>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "base/knLog.h"
#include "battle/hud/CBattleHudReport.h"
#include "battle/hud/CBattleHudTurnBar.h"
#include "battle/hud/CSceneBattleGame.h"
#include "battle/hud/HudSlide.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/SaveInfoBuilders.h"
#include "controller/CBattleGameController.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "data/MapTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneConfirm.h"
#include "model/CBattleInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;

namespace {

// Both side panels slide with this one value, so they move in step and the end step hung on the
// right panel serves for the left one too.
constexpr float kFactionSlide = 0.3f;

// Null is skipped, so a form that lacks one of the optional elements still fills the rest of the
// panel.
void Show(CElement* element, bool shown) {
    if (element != nullptr) element->SetVisible(shown);
}

// All four edges are overwritten rather than added to, so filling the panel again for another
// faction does not pile up offsets.
void SetMargin(CElement* element, float left, float top, float right, float bottom) {
    if (element == nullptr) return;
    SGuiEdges margin = element->GetMargin();
    margin.left = left;
    margin.top = top;
    margin.right = right;
    margin.bottom = bottom;
    element->SetMargin(margin);
}

// The click handlers capture nothing and reach the part through the scene the event came from; a
// scene of another kind gives null and the click is dropped.
CBattleHudFactionChoice* ChoiceOf(CSceneBase* scene) {
    auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
    return hud != nullptr ? &hud->GetFactionChoice() : nullptr;
}

// Passes null through, which lets AddFlagRow alone decide that a faction without a country gets no
// flag.
const SCountrySetting* CountryOf(const CBattleFactionInfo* faction) {
    return faction != nullptr ? faction->GetCountry() : nullptr;
}

}  // namespace

void CBattleHudFactionChoice::OnFormLoaded() {
    CSceneBattleGame::SetShown(m_hud.Find("gbox_select_faction"), false);
    CSceneBattleGame::SetShown(m_hud.Find("gbox_select_faction_info"), false);
}

void CBattleHudFactionChoice::Bind() {
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_select_faction_ok",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudFactionChoice* choice = ChoiceOf(scene)) choice->OnOkClick();
                           });
    m_hud.RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_chall_conquest_ok",
                           [](CKernel*, CElement*, CSceneBase* scene) {
                               if (CBattleHudFactionChoice* choice = ChoiceOf(scene))
                                   choice->OnChallengeOkClick();
                           });
    // Going back needs no pick, so this handler talks to the controller directly and is held only
    // by the input gate.
    m_hud.RegisterGuiEvent(
        SGuiEventRecord::kEventClick, "btn_select_faction_back", [](CKernel*, CElement*, CSceneBase* scene) {
            auto* hud = dynamic_cast<CSceneBattleGame*>(scene);
            CBattleGameController* controller = hud != nullptr ? hud->GetController() : nullptr;
            if (controller != nullptr && hud->InputGate()) controller->ExitBattle(0);
        });
}

void CBattleHudFactionChoice::Listen(CBattleHudEvents& events) {
    // A null pick is a valid event and slides the panels out. The faction is stored before
    // ShowInfo runs, because FillInfo reads it from m_chosen.
    events.Add(BattleEvent::kFactionChosen, [this](void* data) {
        m_chosen = static_cast<CBattleFactionInfo*>(data);
        ShowInfo(m_chosen != nullptr);
    });
    events.Add(BattleEvent::kFactionChoiceEntered, [this](void*) { ShowTitle(); });
    events.Add(BattleEvent::kFactionChoiceLeft, [this](void*) { Leave(); });
}

// A negative type stands for no relation and hides the button with its tag cleared. Otherwise the
// type picks the picture and is kept as the tag: 12 loads ui_ico_diplomacy_type_12.png and leaves
// 12 on the button.
void CBattleHudFactionChoice::SetDiplomacyTypeButton(CElement* box, int type) {
    CElement* button = FindChild(box, "btn_diplomacy_type");
    if (button == nullptr) return;
    if (type < 0) {
        button->SetVisible(false);
        button->SetTag(0);
        return;
    }
    button->SetVisible(true);
    PublicMethod::SetImageName(button, Format("ui_ico_diplomacy_type_%d.png", type));
    button->SetTag(type);
}

// A missing country adds no row at all. FillInfo later counts the rows to place the boxes, so an
// empty row here would push the description up for nothing.
void CBattleHudFactionChoice::AddFlagRow(CElement* list, const SCountrySetting* country) {
    if (country == nullptr) return;
    CGroupRepeaterItem* row = PublicMethod::AddGroupRows(dynamic_cast<CVGroupRepeater*>(list), 1);
    if (row == nullptr) return;
    PublicMethod::SetCountryFlagImage(FindChild(row, "img_flag"), country->Flag, true);
    if (CElement* button = FindChild(row, "btn_flag")) {
        button->SetTag(country->Id);
        button->SetVisible(true);
    }
}

// The selecting flag goes up first and comes down only in the slide's end step. On the way in the
// contents are filled before the box is shown, so the former faction is not seen for a moment.
void CBattleHudFactionChoice::ShowInfo(bool shown) {
    m_selecting = true;
    if (shown) {
        FillInfo();
        CSceneBattleGame::SetShown(m_hud.Find("gbox_select_faction_info"), true);
    }
    if (CKernel* kernel = m_hud.GetKernel()) kernel->PlaySound(shown ? "sfx_click.wav" : "sfx_pop2.wav");
    CElement* leftBorder = m_hud.Find("gbox_select_faction_left_border");
    CElement* left = leftBorder != nullptr ? leftBorder->FindElement("gbox_select_faction_left") : nullptr;
    if (left != nullptr) {
        const float width = left->GetWidth();
        const float border = leftBorder->GetWidth();
        // The left panel hides just past its border's left edge and rests with its right edge on
        // the border's right edge. With a panel 300 wide in a border of 320 it slides in from -300
        // to 20, and out from 20 to -300.
        SlideHudElementX(left, shown ? -width : border - width, shown ? border - width : -width, kFactionSlide,
                         nullptr);
    }
    CElement* rightBorder = m_hud.Find("gbox_select_faction_right_border");
    CElement* right =
        rightBorder != nullptr ? rightBorder->FindElement("gbox_select_faction_right") : nullptr;
    // Runs once the right panel stops. The info box is hidden here and not at the start, since
    // hiding it at once would swallow the slide out. The closure holds this part, which must
    // outlive the slide.
    const auto slideEnd = [this, shown] {
        m_selecting = false;
        if (!shown) CSceneBattleGame::SetShown(m_hud.Find("gbox_select_faction_info"), false);
    };
    if (right != nullptr) {
        const float border = rightBorder->GetWidth();
        // The right panel mirrors the left: it waits one border width to the right and rests at 0.
        SlideHudElementX(right, shown ? border : 0.0f, shown ? 0.0f : border, kFactionSlide, slideEnd);
    } else {
        // With no right panel there is no slide to wait for, so the end step is called directly;
        // otherwise m_selecting would stay true.
        slideEnd();
    }
    // The save summary and the faction's details take turns: one shows exactly when the other is
    // asked to go.
    CSceneBattleGame::SetShown(m_hud.Find("gbox_load_info_sub"), !shown);
}

void CBattleHudFactionChoice::FillInfo() {
    CKernel* kernel = m_hud.GetKernel();
    CBattleInfo* battle = m_hud.GetBattle();
    const CBattleFactionInfo* faction = m_chosen;
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // Everything below relies on these being present, and a missing one leaves the panel's
    // contents as they were. Since the data system came from the kernel, the kernel needs no
    // further test in this method.
    if (faction == nullptr || faction->GetCountry() == nullptr || m_hud.GetController() == nullptr ||
        battle == nullptr || data == nullptr)
        return;
    // The stage's conquest names the rows; a stage without one names them itself.
    const int conquestId = m_hud.GetController()->GetStageConquestId() != 0
                               ? m_hud.GetController()->GetStageConquestId()
                               : battle->GetRefStageId();
    const SConquestCountrySetting* setting = FindConquestCountry(*data, conquestId, faction->GetCountryId());
    // A country without a row for this conquest is logged and the panel keeps its former contents.
    if (setting == nullptr) {
        KN_LOG_INFO("SceneBattleGame: no conquest faction setting for conquest %d, country %d", conquestId,
                    faction->GetCountryId());
        return;
    }
    CElement* info = m_hud.Find("gbox_select_faction_info");
    if (info == nullptr) return;
    const auto& generals = GetDataTable<SGeneralTable>(*data).Map;
    const auto general = generals.find(setting->LeaderId);
    if (general != generals.end() && general->second != nullptr) {
        PublicMethod::ShowGeneralBodyImage(kernel, info, general->second, nullptr);
        SetRawText(FindChild(info, "lbl_general_name"),
                   PublicMethod::GetGeneralSettingName(kernel, general->second));
        Show(FindChild(info, "img_general_name_back"), true);
    } else {
        SetRawText(FindChild(info, "lbl_general_name"), "");
        Show(FindChild(info, "img_general_name_back"), false);
    }
    PublicMethod::ShowCountryNameAndFlag(info, faction, false);
    if (auto* stars = FindChild<CVGroupRepeater>(info, "rpt_select_faction_stars")) {
        stars->ClearItems();
        // Three stars are drawn, the first ones lit: a Star of 2 gives lit, lit, unlit. A Star of
        // 0 or less draws none, and anything above 3 looks like 3.
        if (setting->Star > 0) {
            for (int i = 0; i < 3; ++i) {
                CGroupRepeaterItem* row = PublicMethod::AddGroupRows(stars, 1);
                PublicMethod::SetImageOf(row, "img_star",
                                         i < setting->Star ? "ui_ico_star_2.png" : "ui_ico_star_3.png");
            }
        }
    }
    SetTextKey(FindChild(info, "lbl_select_faction_difficulty"),
               Format("difficulty_%d", setting->Difficulty));
    auto* desc = FindChild<CLabel>(info, "lbl_select_faction_desc");
    SetTextKey(desc, Format("conquest_faction_desc_%d", setting->Id));
    CElement* countries = FindChild(info, "gbox_master_or_slave_countrys");
    // The flag list is looked for inside the countries box when the form has one, else in the
    // whole panel. It is emptied and the relation button hidden first, so an independent faction
    // ends with neither.
    auto* flags = FindChild<CVGroupRepeater>(countries != nullptr ? countries : info, "rpt_flags");
    if (flags != nullptr) flags->ClearItems();
    SetDiplomacyTypeButton(countries, -1);
    std::vector<CBattleFactionInfo*> vassals;
    // Vassals are tested before a master, so a faction with living vassals shows type 12 and all
    // their flags, and its own master is not looked at. Without vassals, a master other than the
    // faction itself shows type 11 and one flag; being its own master counts as having none.
    if (faction->GetAliveSlaveFactions(&vassals) > 0) {
        SetDiplomacyTypeButton(countries, 12);
        for (const CBattleFactionInfo* vassal : vassals) AddFlagRow(flags, CountryOf(vassal));
    } else if (const CBattleFactionInfo* master = faction->GetMasterFaction(); master != faction) {
        SetDiplomacyTypeButton(countries, 11);
        AddFlagRow(flags, CountryOf(master));
    }
    CElement* ok = FindChild(info, "btn_select_faction_ok");
    if (ok != nullptr) ok->SetText("enter");
    // Only the English text gets the tighter second spacing of -3; the horizontal one is passed
    // back unchanged.
    if (desc != nullptr && std::string(kernel->GetSettings().GetString("Language")) == "en")
        desc->SetBlank(desc->GetHorBlank(), -3.0f);
    CElement* challenge = FindChild(info, "btn_chall_conquest_ok");
    // A faction with a challenge has its challenge rewards.
    const bool challengeShown = setting->ChallengeRewardCatalog > 0;
    Show(challenge, challengeShown);
    // Counts the rows really added, so vassals without a country take no room in the layout below.
    const int rows = flags != nullptr ? static_cast<int>(flags->GetItems().size()) : 0;
    const float itemWidth = 0.0f;
    float lineHeight = 0.0f;
    int columns = 1;
    if (flags != nullptr && !flags->GetItems().empty()) {
        // The cell is the row's one child.
        const CElement* item = flags->GetItems().front();
        const CElement* cell = FindChild(item, "gbox_flag");
        if (cell == nullptr) cell = item;
        // A cell that has no width yet counts as 1 wide, which keeps the division on the next line
        // from dividing by zero.
        const float width = cell->GetWidth() > itemWidth ? cell->GetWidth() : 1.0f;
        // At least one column, even when a cell is wider than the list. A list 200 wide with cells
        // of 60 holds 3.
        columns = std::max(1, static_cast<int>(flags->GetWidth() / width));
        lineHeight = cell->GetHeight();
    }
    // Rounds up to whole lines: 7 flags in 3 columns give (7 + 3 - 1) / 3 = 3. With no flags this
    // is still 1, but lineHeight is then 0 and so is the height.
    const int lines = rows > columns ? (rows + columns - 1) / columns : 1;
    const float flagsHeight = static_cast<float>(lines) * lineHeight;
    CElement* descBox = FindChild(info, "gbox_select_faction_desc");
    // Four layouts, by whether there is a challenge button and whether there are flags. A
    // challenge lifts the confirm button from 34 to 106, and flags push the boxes above them up by
    // their height. With 3 lines of 40, flagsHeight is 120, so the description's bottom margin is
    // 290 with a challenge and 230 without.
    if (challengeShown && rows > 0) {
        SetMargin(descBox, 0, 210, 0, flagsHeight + 170);
        SetMargin(countries, 26, 0, 0, flagsHeight + 130);
        SetMargin(ok, 0, 0, 0, 106);
    } else if (challengeShown) {
        SetMargin(descBox, 0, 210, 0, 180);
        SetMargin(countries, 26, 0, 0, 182);
        SetMargin(ok, 0, 0, 0, 106);
    } else if (rows > 0) {
        SetMargin(descBox, 0, 210, 0, flagsHeight + 110);
        SetMargin(countries, 26, 0, 0, flagsHeight + 58);
        SetMargin(ok, 0, 0, 0, 34);
    } else {
        SetMargin(descBox, 0, 210, 0, 108);
        SetMargin(countries, 26, 0, 0, 110);
        SetMargin(ok, 0, 0, 0, 34);
    }
}

// ---- Faction selection ----

void CBattleHudFactionChoice::ShowTitle() {
    // The side panel lies over the top bar's report button.
    if (CElement* accuse = m_hud.Find("btn_accuse"); accuse != nullptr && accuse->IsVisible()) {
        // Remembered only when the button was really on show, so Leave does not bring up a button
        // that was hidden before the choice.
        m_accuseBeforeChoice = true;
        CSceneBattleGame::SetShown(accuse, false);
    }
    // These are hidden without noting their state; Leave decides afresh which of them come back.
    for (const char* name :
         {"btn_mission", "btn_feat", "btn_pause", "gbox_base_info", "btn_auto", "gbox_report_border",
          "gbox_conquest_menu", "gbox_rogue_menu", "btn_exchange_res"})
        CSceneBattleGame::SetShown(m_hud.Find(name), false);
    CElement* box = m_hud.Find("gbox_select_faction");
    CSceneBattleGame::SetShown(box, true);
    CBattleInfo* battle = m_hud.GetBattle();
    if (battle == nullptr) return;
    auto* title = FindChild<CLabel>(box, "lbl_select_faction_conquest_title");
    if (title == nullptr) return;
    title->SetText(Format("stage_name_%d", battle->GetRefStageId()));
    // The new title has to be laid out before its width is measured, or the width would not belong
    // to this text.
    if (CElement* form = m_hud.GetForm()) form->DoLayout();
    const float t = title->GetTextWidth(true);
    SGuiEdges margin = title->GetMarginRect();
    float back = 0.0f;
    // A short title is put in a fixed 200 wide box moved 20 to the left, a long one keeps its own
    // width. With a left margin of 100, a text of 150 gives a backdrop of 80 + 200 + 70 = 350, and
    // a text of 260 gives 260 + 100 + 90 = 450.
    if (t < 200.0f) {
        title->SetWidth(200.0f);
        title->SetHTextAlign(1);
        title->SetAdaptive(false);
        const float left = margin.left - 20.0f;
        margin = SGuiEdges{};
        margin.left = left;
        title->SetMargin(margin);
        back = left + 200.0f + 70.0f;
    } else {
        back = t + margin.left + 90.0f;
    }
    if (CElement* image = m_hud.Find("img_title_back")) image->SetWidth(back);
    // The back button is stretched to the same width as the backdrop, so the two cover the same
    // stretch of the title bar.
    if (CElement* button = m_hud.Find("btn_select_faction_back")) button->SetWidth(back);
    // Uses the same mode and stage id as the save test in OnOkClick, so the save shown here is the
    // one the player is asked about covering.
    PublicMethod::ShowSavedGameInfo(m_hud.GetKernel(), m_hud.Find("gbox_load_info"),
                                    GameModeToInt(EGameMode::kConquest), battle->GetRefStageId());
}

void CBattleHudFactionChoice::Leave() {
    CBattleInfo* battle = m_hud.GetBattle();
    // In domain 1 the mission button, the conquest menu and the feat button are left as ShowTitle
    // put them. Elsewhere the mission button returns only while some mission is open, or when
    // there is no battle to ask.
    if (battle == nullptr || battle->GetDomain() != 1) {
        CSceneBattleGame::SetShown(m_hud.GetTurnBar().GetMissionButton(),
                                   battle == nullptr || !CBattleHudTurnBar::AllMissionsDone(*battle));
        CSceneBattleGame::SetShown(m_hud.Find("gbox_conquest_menu"), true);
        m_hud.GetTurnBar().RefreshFeatButton();
    }
    CSceneBattleGame::SetShown(m_hud.GetTurnBar().GetPauseButton(), true);
    CSceneBattleGame::SetShown(m_hud.GetTurnBar().GetAutoButton(), true);
    CSceneBattleGame::SetShown(m_hud.GetTurnBar().GetBaseInfo(), true);
    CSceneBattleGame::SetShown(m_hud.Find("gbox_select_faction"), false);
    CSceneBattleGame::SetShown(m_hud.Find("gbox_load_info"), false);
    // The map forgets its pick as its tool goes: the side panels go with it.
    if (m_chosen != nullptr) {
        // Reached only with a pick in force; without one the panels are already out, and a slide
        // would move them and play its sound for nothing.
        m_chosen = nullptr;
        ShowInfo(false);
    }
    CSceneBattleGame::SetShown(m_hud.Find("gbox_report_border"), true);
    CSceneBattleGame::SetShown(m_hud.Find("btn_exchange_res"), true);
    if (m_accuseBeforeChoice) CSceneBattleGame::SetShown(m_hud.Find("btn_accuse"), true);
    // Cleared after use, so a later leave shows the button only if a new ShowTitle hid it again.
    m_accuseBeforeChoice = false;
    m_hud.GetReport().RefreshIfShown();
}

// ---- Faction selection ----

void CBattleHudFactionChoice::Choose() {
    CBattleGameController* controller = m_hud.GetController();
    // Tested here as well as in OnOkClick, because the confirm dialog calls this later and the
    // pick may be gone by then.
    if (controller == nullptr || m_chosen == nullptr) return;
    controller->SelectPlayerFaction(m_chosen);
    if (CKernel* kernel = m_hud.GetKernel()) kernel->PlaySound("sfx_enter2.wav");
}

void CBattleHudFactionChoice::OnOkClick() {
    CBattleInfo* battle = m_hud.GetBattle();
    if (!m_hud.InputGate() || m_chosen == nullptr || battle == nullptr) return;
    // With no save for this stage the faction is taken at once. Otherwise nothing is chosen until
    // the dialog's apply action runs, and closing it without applying leaves the pick as it was.
    if (!PublicMethod::HasBattleSaveFile(GameModeToInt(EGameMode::kConquest), battle->GetRefStageId())) {
        Choose();
        return;
    }
    auto* confirm = dynamic_cast<CSceneConfirm*>(m_hud.OpenBattleDialog("SceneConfirm", CVarSet()));
    if (confirm == nullptr) return;
    if (auto* info = dynamic_cast<CLabel*>(confirm->GetInfoLabel())) info->SetText("cover_desc");
    ISceneManager* manager = m_hud.GetSceneManager();
    confirm->SetApplyAction(
        [manager] {
            // The battle scene is looked up by name when the player applies, not captured when the
            // dialog opens. If it has closed in between, the lookup gives null and nothing is
            // chosen.
            auto* hud = manager != nullptr
                            ? dynamic_cast<CSceneBattleGame*>(manager->FindScene(CSceneBattleGame::kName))
                            : nullptr;
            if (hud != nullptr) hud->GetFactionChoice().Choose();
        },
        "");
}

// Nothing is taken here and no save is asked about: the faction only goes to the challenge dialog
// as its single argument.
void CBattleHudFactionChoice::OnChallengeOkClick() {
    if (!m_hud.InputGate() || m_chosen == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, m_chosen);
    m_hud.OpenBattleDialog("SceneChallConquestBuffSelect", arguments);
}

void CBattleHudFactionChoice::OnRewardClick() {
    CKernel* kernel = m_hud.GetKernel();
    CBattleInfo* battle = m_hud.GetBattle();
    const auto* stage =
        kernel != nullptr ? dynamic_cast<const CEntityStage*>(kernel->GetEntity("Stage")) : nullptr;
    const SConquestCountrySetting* role = m_chosen != nullptr ? m_chosen->GetRoleSetting() : nullptr;
    // The rewards are looked up by country, so a pick without a role setting or with a country id
    // of 0 or less opens no dialog.
    if (stage == nullptr || battle == nullptr || role == nullptr || role->CountryId <= 0) return;
    // Every goal row of the stage not yet earned for the chosen country.
    m_rewardBag.Clear();
    stage->GetStageRewards(battle->GetRefStageId(), 0, role->CountryId, m_rewardBag);
    CVarSet arguments;
    // The dialog gets the bag's address, which is why the bag is a member: a local one would be
    // gone when this method returns. The next click refills the same bag.
    CVarSet::AddPointer(arguments, &m_rewardBag);
    m_hud.OpenBattleDialog("SceneRewardInfo", arguments);
}
