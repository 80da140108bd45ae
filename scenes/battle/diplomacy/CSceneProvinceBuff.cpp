/*
 * Lists the conquest's provinces grouped by how far the player controls them, and lets the player
 * buy the management of one held whole. OnEntry sorts and tags the items once; RefreshItems then
 * rewrites their contents in place from the tag, so a purchase never moves an item. Buying takes
 * three steps: the use button stores the province in m_selected and opens a message box, its OK
 * pushes the command, and FinishCommand triggers the refresh. City names are buttons of varying
 * width, which AddGoal creates and FlowGoals must then place.
 */
#include "battle/diplomacy/CSceneProvinceBuff.h"

#include <memory>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "battle/BattleDialogTools.h"
#include "builders/BuilderTools.h"
#include "builders/DiplomacyBuilders.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/LocalText.h"
#include "command/BattleStateCommands.h"
#include "controller/CBattleGameController.h"
#include "data/MapTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace BattleDialogs;
using PublicMethod::FindChild;
using PublicMethod::Format;

namespace {

constexpr uint32_t kHeldColour = kPanelText;
constexpr uint32_t kMissingColour = kPanelShort;
constexpr uint32_t kOtherColour = kPanelDim;

// Null stands for a missing kernel, missing data or an unknown id alike.
const SProvinceSetting* FindProvince(CKernel* kernel, int id) {
    if (kernel == nullptr || kernel->GetDataSystem() == nullptr) return nullptr;
    const auto& map = GetDataTable<SProvinceTable>(*kernel->GetDataSystem()).Map;
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

bool HoldsCity(const CBattleFactionInfo& faction, int cityId) {
    std::vector<CBattleAreaInfo*> areas;
    faction.GetPrimaryAreas(&areas);
    for (const CBattleAreaInfo* area : areas) {
        // The test for an id above 0 keeps areas without a city from matching a cityId of 0.
        if (area != nullptr && area->GetCityId() > 0 && area->GetCityId() == cityId) return true;
    }
    return false;
}

// The caller owns the returned label and has to wrap it at once, as AddGoal does when it hands it
// to a button.
CLabel* MakeGoalLabel(const char* id, const std::string& text, uint32_t colour) {
    auto label = std::make_unique<CLabel>();
    label->SetId(id);
    label->SetFont("font_text_2");
    label->SetHTextAlign(CElement::kAlignLeft);
    label->SetAdaptive(true);
    label->SetHAlign(CElement::kAlignLeft);
    label->SetVAlign(CElement::kAlignTop);
    label->SetHeight(CSceneProvinceBuff::kGoalHeight);
    label->SetString(text);
    label->SetTextColor(colour);
    return label.release();
}

}  // namespace

CSceneProvinceBuff::CSceneProvinceBuff() { m_name = kName; }

bool CSceneProvinceBuff::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_use", &GuiEvent_OnBtnUseClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_goal_city", &GuiEvent_OnBtnGoalClick);
    // The answers of message boxes arrive through the same event table as clicks, with the answer
    // number as text in place of an element id.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     &GuiEvent_OnMsgBoxOk);
    SubscribeSceneEvent("FinishCommand", [](CKernel*, const char*, void* data, void* userData) {
        const auto* command = static_cast<const IBattleCommand*>(data);
        if (command != nullptr && command->GetType() == CBattleManageProvinceCommand::kType)
            static_cast<CSceneProvinceBuff*>(userData)->RefreshItems();
    });
    return true;
}

// Counts entries of CityIds, so the result can be compared directly with its size: of cities 3, 7
// and 9 with 3 and 9 held, it is 2. Without a faction it is 0.
int CSceneProvinceBuff::HeldCount(const SProvinceSetting& province) const {
    int held = 0;
    for (int city : province.CityIds) held += m_faction != nullptr && HoldsCity(*m_faction, city) ? 1 : 0;
    return held;
}

// The order of the tests matters: an existing manager outranks the city count, so a province held
// whole but managed by another faction is kManagedByOther. With no manager and three cities, 3
// held gives kCanManage, 1 or 2 kPartlyHeld and 0 kNotHeld. An empty city list would count as held
// whole, which is why OnEntry leaves such provinces out.
CSceneProvinceBuff::EState CSceneProvinceBuff::GetState(const SProvinceSetting& province) const {
    CBattleInfo* battle = Battle(GetKernel());
    if (m_faction != nullptr && m_faction->GetProvinceManagers().count(province.Id) != 0)
        return kManagedBySelf;
    if (battle != nullptr && battle->FindFactionByProvince(province.Id) != nullptr) return kManagedByOther;
    const int held = HeldCount(province);
    if (held == static_cast<int>(province.CityIds.size())) return kCanManage;
    return held == 0 ? kNotHeld : kPartlyHeld;
}

bool CSceneProvinceBuff::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_province"));
    if (list != nullptr) list->SetItemCount(0, true);
    CKernel* kernel = GetKernel();
    CBattleGameController* controller = Controller(kernel);
    CBattleInfo* battle = Battle(kernel);
    if (controller == nullptr || battle == nullptr || kernel->GetDataSystem() == nullptr || list == nullptr)
        return true;
    // Must be set before the grouping below, since GetState reads it for each province.
    m_faction = battle->GetPlayerFaction();
    if (m_faction == nullptr) return true;
    const int conquestId = controller->GetStageConquestId();
    // Indexed directly by EState, whose values run from 1 to 5; slot 0 stays empty. A further
    // state needs a larger array.
    std::vector<const SProvinceSetting*> groups[6];
    for (const SProvinceSetting* province : GetDataTable<SProvinceTable>(*kernel->GetDataSystem()).List) {
        if (province == nullptr || province->ConquestId != conquestId || province->CityIds.empty()) continue;
        groups[GetState(*province)].push_back(province);
    }
    // Relies on the EState values being consecutive and in display order. Within one state the
    // provinces keep the order of the table.
    for (int state = kCanManage; state <= kManagedByOther; ++state) {
        for (const SProvinceSetting* province : groups[state]) {
            if (CElement* item = list->AddItems(1)) item->SetTag(province->Id);
        }
    }
    // The items hold nothing but their tags so far; this fills them.
    RefreshItems();
    return true;
}

// Makes the leading caption as well as the city names. The caption passes cityId 0, which the
// click handler ignores, and a blank sound name.
void CSceneProvinceBuff::AddGoal(CElement* goals, const std::string& text, int cityId, uint32_t colour,
                                 bool clickable, bool comma) {
    auto button = std::make_unique<GUI::CButton>();
    button->SetId("btn_goal_city");
    // The width is provisional: FlowGoals replaces it once the text can be measured.
    button->SetSize(kGoalWidth, kGoalHeight);
    button->SetSound(clickable ? "sfx_click.wav" : " ");
    button->SetTag(cityId);
    button->SetHAlign(CElement::kAlignLeft);
    button->SetVAlign(CElement::kAlignTop);
    button->AddChild(std::unique_ptr<CElement>(MakeGoalLabel("lbl_goal_desc", text, colour)), false);
    // The comma is a label of its own so that it keeps the held colour even after a city name in
    // the missing colour.
    if (comma) {
        CLabel* label =
            MakeGoalLabel("lbl_goal_comma", PublicMethod::Localise(GetKernel(), "sign_comma"), kHeldColour);
        button->AddChild(std::unique_ptr<CElement>(label), false);
    }
    goals->AddChild(std::move(button), false);
}

// Places the buttons from left to right and wraps them like words. In a box 300 wide, widths of
// 120, 110 and 90 put the first two at x 0 and 120; the third would end at 320, so it goes to x 0,
// y 24, and the box becomes 48 high.
void CSceneProvinceBuff::FlowGoals(CElement* goals) {
    if (m_form != nullptr) m_form->DoLayout();
    float x = 0.0f;
    int line = 1;
    // New children went in front: the creation order is the reverse of the child order.
    const auto& children = goals->GetChildren();
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        CElement* button = child->get();
        auto* desc = dynamic_cast<CLabel*>(button->FindElement("lbl_goal_desc"));
        auto* comma = dynamic_cast<CLabel*>(button->FindElement("lbl_goal_comma"));
        const float descWidth = desc != nullptr ? desc->GetTextWidth(true) + 5.0f : 5.0f;
        float width = descWidth;
        if (comma != nullptr) {
            // The comma as wide as its text, just after the name: inside its button.
            const float commaWidth = comma->GetTextWidth(true);
            comma->SetHTextAlign(CElement::kAlignLeft);
            comma->SetWidth(commaWidth);
            comma->SetX(descWidth);
            width += commaWidth;
        }
        if (desc != nullptr) desc->SetWidth(descWidth);
        button->SetWidth(width);
        // The test for x above 0 keeps a button wider than the whole box on the line it starts,
        // instead of leaving an empty line before it.
        if (x > 0.0f && x + width > goals->GetWidth()) {
            x = 0.0f;
            ++line;
        }
        button->SetX(x);
        button->SetY(static_cast<float>(line - 1) * kGoalHeight);
        x += width;
    }
    // The line count starts at 1, so the box is at least one line high.
    goals->SetHeight(kGoalHeight * static_cast<float>(line));
}

void CSceneProvinceBuff::RefreshItems() {
    CKernel* kernel = GetKernel();
    CBattleGameController* controller = Controller(kernel);
    CBattleInfo* battle = Battle(kernel);
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_province"));
    if (list == nullptr || m_faction == nullptr || controller == nullptr || battle == nullptr) return;
    for (int i = 0; i < list->GetItemCount(); ++i) {
        CElement* item = list->GetItem(i);
        const SProvinceSetting* province = item != nullptr ? FindProvince(kernel, item->GetTag()) : nullptr;
        if (province == nullptr) continue;
        const bool self = m_faction->GetProvinceManagers().count(province->Id) != 0;
        // Looked up only when the player is not the manager, so a result here means that another
        // faction is.
        CBattleFactionInfo* other = self ? nullptr : battle->FindFactionByProvince(province->Id);
        SetLabelKey(FindChild(item, "lbl_province"), Format("province_name_%d", province->ProvinceNameId));
        CElement* effect = FindChild(item, "lbl_effect_desc");
        SetLabelText(effect,
                     PublicMethod::FormatLocal(kernel, "buff_effect",
                                               {PublicMethod::JoinBuffNames(kernel, province->BuffIds)}));
        SetLabelColour(effect, self ? kHeldColour : kOtherColour);
        if (CElement* goals = FindChild(item, "gbox_goals")) {
            // Buttons get their colour only when made, so they are rebuilt on each refresh to
            // reflect cities won or lost.
            goals->DeleteAllChildren(true);
            AddGoal(goals, PublicMethod::Localise(kernel, "province_buff_goal_city"), 0, kHeldColour, false,
                    false);
            for (size_t c = 0; c < province->CityIds.size(); ++c) {
                const int city = province->CityIds[c];
                AddGoal(goals, PublicMethod::Localise(kernel, Format("city_name_%d", city)), city,
                        HoldsCity(*m_faction, city) ? kHeldColour : kMissingColour, true,
                        c + 1 < province->CityIds.size());
            }
            FlowGoals(goals);
        }
        // At most one of the three boxes is shown again below; a province without a manager that
        // is held in part or not at all shows none.
        for (const char* name : {"gbox_self_used", "gbox_other_used", "gbox_can_use"})
            SetShown(FindChild(item, name), false);
        if (self) {
            SetShown(FindChild(item, "gbox_self_used"), true);
        } else if (other != nullptr) {
            CElement* box = FindChild(item, "gbox_other_used");
            SetShown(box, true);
            PublicMethod::ShowCountryNameAndFlag(box, other, true);
        } else if (HeldCount(*province) == static_cast<int>(province->CityIds.size())) {
            SetShown(FindChild(item, "gbox_can_use"), true);
            const bool permitted = CBattleManageProvinceCommand::CanManageProvince(*m_faction, *province);
            // This command is built just to ask its price and is dropped without being pushed.
            const int cost = CBattleManageProvinceCommand(*controller, province->Id).GetCoinPrice();
            CElement* price = FindChild(item, "lbl_cost");
            SetLabelText(price, Format("%d", cost));
            SetLabelColour(price, m_faction->GetCoin() < cost ? kMissingColour : kPanelText);
            if (CElement* use = FindChild(item, "btn_use")) {
                // Both conditions are needed: the command's own rule must allow it and the coin
                // must cover the price, an exact match being enough.
                use->SetEnable(permitted && m_faction->GetCoin() >= cost);
                use->SetTag(province->Id);
            }
        }
    }
    // One layout after the loop settles all items, whose goal boxes may have changed height.
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneProvinceBuff::GuiEvent_OnBtnUseClick(CKernel* kernel, CElement* sender, CSceneBase* scene) {
    auto* dialog = dynamic_cast<CSceneProvinceBuff*>(scene);
    if (dialog == nullptr || sender == nullptr || dialog->m_faction == nullptr || sender->GetTag() <= 0)
        return;
    const SProvinceSetting* province = FindProvince(kernel, sender->GetTag());
    if (province == nullptr) return;
    // Kept in the dialog because the box's answer does not say which province it was about;
    // GuiEvent_OnMsgBoxOk reads it.
    dialog->m_selected = province->Id;
    CBattleGameController* controller = Controller(kernel);
    const int cost =
        controller != nullptr ? CBattleManageProvinceCommand(*controller, province->Id).GetCoinPrice() : 0;
    ShowMessageBoxText(dialog, kBoxManage, "remind",
                       PublicMethod::FormatLocal(kernel, "province_buff_use_tips", {cost}), false, true);
}

void CSceneProvinceBuff::GuiEvent_OnBtnGoalClick(CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
    CBattleInfo* battle = Battle(kernel);
    if (sender == nullptr || sender->GetTag() <= 0 || Controller(kernel) == nullptr || battle == nullptr)
        return;
    std::vector<CBattleAreaInfo*> areas;
    battle->GetCityAreas(sender->GetTag(), areas);
    // A city can have several areas; the view goes to the first. A city without areas raises no
    // event.
    if (!areas.empty() && areas.front() != nullptr) RaiseSceneEvent("SceneEvent_GoToArea", areas.front());
}

void CSceneProvinceBuff::GuiEvent_OnMsgBoxOk(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* dialog = dynamic_cast<CSceneProvinceBuff*>(scene);
    // The handler is bound to the OK answer and not to one box, so the MsgBoxId setting is
    // compared with kBoxManage to pass over the answers of others.
    CBattleGameController* controller = Controller(kernel);
    if (dialog == nullptr || controller == nullptr || kernel->GetSettings().GetInt("MsgBoxId") != kBoxManage)
        return;
    if (dialog->m_faction == nullptr || dialog->m_selected <= 0) return;
    controller->PushCommand(std::make_unique<CBattleManageProvinceCommand>(*controller, dialog->m_selected));
}
