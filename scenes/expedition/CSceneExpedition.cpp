/*
 * Runs the board of one city's expedition. Init finds the entity and registers the handlers, then
 * OnEntry loads the form, opens the expedition and builds the buttons once; after that
 * RefreshBoard only updates them from the entity's node states. A click goes through NodeClicked,
 * which enters the node and then opens a child screen, passes the node or starts its battle.
 * Changes made here are followed by a profile save and a redraw, and the update event redraws too.
 * Treasure hunt cities share the board but use other pictures, buttons and reset rules.
 */
#include "expedition/CSceneExpedition.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "controls/CLinesBox.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneConfirm.h"
#include "expedition/CEntityExpedition.h"
#include "player/CEntityMultiplayer.h"
#include "corps/CCorps.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CButton.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using namespace PublicMethod;
namespace pb = Game::ProtoBuf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kUpdateEvent = "SceneEvent_ExpeditionUpdate";
constexpr const char* kNodeButton = "btn_node";
constexpr const char* kEmpireScene = "SceneEmpireGame";
constexpr const char* kBattleScene = "SceneBattleGame";
constexpr const char* kSelectBuffScene = "SceneExpeditionSelectBuff";
constexpr const char* kEventScene = "SceneExpeditionEvent";
constexpr const char* kReviveScene = "SceneExpeditionReviveChoice";
constexpr const char* kBuffScene = "SceneExpeditionBuff";
constexpr int kBuffNode = 2;
constexpr int kEventNode = 3;
constexpr int kFinalBattleNode = 5;
constexpr int kFinalNode = 6;
constexpr int kReviveNode = 7;
constexpr int kLegendTypes[] = {2, 3, 4, 5, 7};
constexpr float kElementSize = 20.0f;
constexpr float kElementInset = 10.0f;
constexpr float kFinishSize = 48.0f;
constexpr int kPreviewLevel = 1;
constexpr int kPreviewCategory = 1;
constexpr int kPreviewPos = 4;

// The board offset kept across the battle.
float g_savedScroll = 0.0f;

// The cast is unchecked, so the handlers using it must be registered by this class alone.
CSceneExpedition* Self(CSceneBase* scene) { return static_cast<CSceneExpedition*>(scene); }

void SaveProfile(CKernel* kernel) {
    if (CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr) data->SaveAll();
}

std::unique_ptr<CImage> MakeImage(const char* id, float w, float h) {
    auto image = std::make_unique<CImage>();
    image->SetId(id);
    image->SetSize(w, h);
    image->SetDrawMode(kExtUniform, 0.0f, 0.0f, 0.0f, 0.0f);
    return image;
}

}  // namespace

// ---- Pure parts ----

int64_t CSceneExpedition::SecondsToWeekEnd(int64_t serverTime) {
    // The result runs from 1 to kWeekLength: exactly at a week's start the remainder is 0 and a
    // full week is returned, never 0.
    int64_t into = (serverTime - CEntityExpedition::kWeekOrigin) % CEntityExpedition::kWeekLength;
    // The remainder of a negative number is negative in C++. One second before the origin gives
    // -1, which becomes kWeekLength - 1, so 1 second is left.
    if (into < 0) into += CEntityExpedition::kWeekLength;
    return CEntityExpedition::kWeekLength - into;
}

float CSceneExpedition::GetSavedScroll() { return g_savedScroll; }
void CSceneExpedition::SetSavedScroll(float offset) { g_savedScroll = offset; }

// ---- Life ----

bool CSceneExpedition::Init(CKernel* kernel) {
    m_entity = kernel != nullptr
                   ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
                   : nullptr;
    RegisterGuiEvent(kClick, kNodeButton, &CSceneExpedition::OnNodeClick);
    RegisterGuiEvent(kClick, "btn_reset", &CSceneExpedition::OnResetClick);
    RegisterGuiEvent(kClick, "btn_buff", &CSceneExpedition::OnBuffClick);
    RegisterGuiEvent(kClick, "btn_test_stage", &CSceneExpedition::OnTestStageClick);
    RegisterGuiEvent(kClick, "btn_treasure_hunt_reset", &CSceneExpedition::OnTreasureResetClick);
    RegisterGuiEvent(kClick, "btn_reward_box", &CSceneExpedition::OnRewardBoxClick);
    SubscribeSceneEvent(kUpdateEvent, &CSceneExpedition::OnExpeditionUpdate);
    SetupTopBar();
    // Comes before OnEntry opens the expedition and reads its nodes.
    if (m_entity != nullptr) m_entity->RefreshWeek();
    return true;
}

bool CSceneExpedition::Exit(CKernel* kernel) {
    // A battle started here keeps its expedition for the battle's end. The
    // entity is looked up again: at shutdown the entities go before the screens.
    m_entity = kernel != nullptr ? dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName))
                                 : nullptr;
    if (m_entity != nullptr && !m_battleStarted) m_entity->SetCurrentExpeditionId(0);
    m_entity = nullptr;
    m_expedition = nullptr;
    return true;
}

bool CSceneExpedition::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    m_cityId = arguments.GetCount() > 0 ? arguments.GetInt(0) : 0;
    // The flag is the optional second argument; when only the city id is passed, the scroll is
    // left alone.
    const bool restore = arguments.GetCount() >= 2 && arguments.GetBool(1);
    m_expedition = m_entity != nullptr ? m_entity->OpenExpedition(m_cityId) : nullptr;
    if (m_expedition == nullptr)
        KN_LOG_WARNING("Expedition: city %d has no expedition; the board stays empty", m_cityId);
    // Exit clears this id again unless a battle was started; 0 stands for no current expedition.
    if (m_entity != nullptr) m_entity->SetCurrentExpeditionId(m_expedition != nullptr ? m_cityId : 0);
    // A city without an expedition keeps the screen's own title.
    if (m_expedition != nullptr) SetTitle(Format("expedition_%d", m_cityId));
    // Both elements are cached only once the form is loaded; BuildBoard and RefreshTimer do
    // nothing while theirs is null.
    m_nodeGroup = FindElement("group_nodes");
    m_timerLabel = FindElement("lbl_timer");
    // Depends on m_cityId, so it can only be asked after the arguments are read.
    const bool hunt = IsTreasureHunt();
    SetVisibleOf(m_form, "rpt_icon_intro", !hunt);
    SetVisibleOf(m_form, "gbox_legend_back", !hunt);
    SetVisibleOf(m_form, "btn_buff", !hunt);
    SetVisibleOf(m_form, "btn_reset", !hunt);
    SetVisibleOf(m_form, "btn_reward_box", hunt);
    SetVisibleOf(m_form, "btn_treasure_hunt_reset", hunt);
    if (hunt && m_timerLabel != nullptr) m_timerLabel->SetMargin({0.0f, 675.0f, 420.0f, 0.0f});
    // BuildBoard must run before RefreshBoard, which walks the buttons it made and gives them
    // their positions and pictures.
    BuildBoard();
    BuildLegend();
    RefreshBoard();
    RefreshResetButton();
    RefreshTimer();
    if (m_form != nullptr) m_form->DoLayout();
    if (restore) {
        if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_node"))) {
            // ScrollBy is relative while the saved offset counts from the start, so the view is
            // first taken back to the start.
            scroll->ScrollToStart(0, true);
            scroll->ScrollBy({g_savedScroll, 0.0f}, true);
        }
    }
    // A buff choice left open is offered again.
    pb::ExpeditionNodeArgs* last = m_expedition != nullptr ? m_expedition->GetLastNode() : nullptr;
    // Covers leaving the screen between entering a buff node and choosing: the offered list is
    // still stored in the unfinished node.
    if (last != nullptr && !last->finished() && last->listbuff_size() > 0) {
        if (const SExpeditionSetting* row = RowOf(last->id())) OpenWithRow(kSelectBuffScene, *row);
    }
    return true;
}

void CSceneExpedition::OnUpdate(CKernel* /*kernel*/, float dt) {
    // Frame times add up to about one refresh a second. Two frames of 0.6 give 1.2, and the extra
    // 0.2 is dropped; the countdown does not drift, because RefreshTimer reads the server time
    // afresh.
    m_tick += dt;
    if (m_tick < 1.0f) return;
    m_tick = 0.0f;
    RefreshTimer();
}

bool CSceneExpedition::OnBack(CKernel* kernel) {
    if (kernel == nullptr) kernel = m_kernel;
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene(kEmpireScene, CVarSet(), 0);
    return true;
}

// ---- The board ----

const SExpeditionSetting* CSceneExpedition::RowOf(int nodeId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    for (const SExpeditionSetting* row : data->GetExpeditionsOfCity(m_cityId))
        if (row != nullptr && row->Id == nodeId) return row;
    return nullptr;
}

bool CSceneExpedition::IsTreasureHunt() const {
    return m_entity != nullptr && m_entity->IsTreasureHuntCity(m_cityId);
}

// Creates one button per row, without positions or node pictures. It adds to the group without
// emptying it, so it must run once per loaded form; a second run would double the nodes.
void CSceneExpedition::BuildBoard() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_nodeGroup == nullptr || data == nullptr || m_expedition == nullptr) return;
    float right = 0.0f;
    for (const SExpeditionSetting* row : data->GetExpeditionsOfCity(m_cityId)) {
        if (row == nullptr) continue;
        const float size = NodeSizeOf(row->Type);
        auto button = std::make_unique<GUI::CButton>();
        button->SetId(kNodeButton);
        button->SetSize(size, size);
        // Every node button has the same id, so the tag is what links it back to its row in
        // OnNodeClick and RefreshBoard.
        button->SetTag(row->Id);
        button->SetHAlign(CElement::kAlignLeft);
        button->SetVAlign(CElement::kAlignTop);
        auto finished = MakeImage("img_finished", kFinishSize, kFinishSize);
        finished->SetImage("expedition_node_finish.png");
        finished->SetHAlign(CElement::kAlignCenter);
        finished->SetVAlign(CElement::kAlignMiddle);
        auto node = MakeImage("img_node", size, size);
        node->SetHAlign(CElement::kAlignCenter);
        node->SetVAlign(CElement::kAlignMiddle);
        auto element = MakeImage("img_ele", kElementSize, kElementSize);
        element->SetHAlign(CElement::kAlignRight);
        element->SetVAlign(CElement::kAlignTop);
        // The element badge sits in the top right corner: the final battle node has it lowered
        // only, other nodes have it lowered and moved inwards, and the final node has no inset.
        if (row->Type == kFinalBattleNode) {
            element->SetMargin({0.0f, kElementInset, 0.0f, 0.0f});
        } else if (row->Type != kFinalNode) {
            element->SetMargin({0.0f, kElementInset, kElementInset, 0.0f});
        }
        // The node picture lies under the passed mark.
        button->AddChild(std::move(node), false);
        button->AddChild(std::move(finished), false);
        button->AddChild(std::move(element), false);
        m_nodeGroup->AddChild(std::move(button), false);
        right = std::max(right, row->PosA);
    }
    // PosA is a node's centre. With the rightmost centre at 1000 the width becomes 1110, enough
    // for the 55 points that a final node reaches beyond its centre. For other cities the group
    // keeps the form's width.
    if (IsTreasureHunt()) m_nodeGroup->SetWidth(right + kFinalNodeSize);
}

void CSceneExpedition::BuildLegend() {
    auto* legend = dynamic_cast<CRepeater*>(FindElement("rpt_icon_intro"));
    if (legend == nullptr) return;
    const int count = static_cast<int>(std::size(kLegendTypes));
    legend->SetItemCount(count, true);
    for (int i = 0; i < count; ++i) {
        CElement* item = legend->GetItem(i);
        if (item == nullptr) continue;
        // The suffix 1 is the lit variant, the same picture RefreshBoard gives an unlocked node of
        // that type.
        SetImageOf(item, "img_icon", Format("expedition_node_%d_1.png", kLegendTypes[i]));
        SetTextKey(FindChild(item, "lbl_icon_desc"), Format("expedition_type_%d", kLegendTypes[i]));
    }
}

// Reuses the existing buttons and collects the roads in the same pass, so it can be called after
// any change of state. It returns early until the group, the expedition and the entity are all
// there.
void CSceneExpedition::RefreshBoard() {
    if (m_nodeGroup == nullptr || m_expedition == nullptr || m_entity == nullptr) return;
    const bool hunt = IsTreasureHunt();
    std::vector<CLinesBox::SPath> lines;
    for (const auto& child : m_nodeGroup->GetChildren()) {
        CElement* button = child.get();
        // The group may hold other children; only node buttons carry a row id in their tag.
        if (button == nullptr || button->GetId() != kNodeButton) continue;
        const SExpeditionSetting* row = RowOf(button->GetTag());
        if (row == nullptr) continue;
        const float size = NodeSizeOf(row->Type);
        // Turns the row's centre into a top left margin: a node of size 80 at (200, 120) gets
        // (160, 80).
        button->SetMargin({row->PosA - size * 0.5f, row->PosB - size * 0.5f, 0.0f, 0.0f});
        const int state = m_entity->GetNodeStatus(*m_expedition, row->Id);
        // The final node is drawn lit even while locked.
        const int lit = state != CEntityExpedition::kLocked || row->Type == kFinalNode ? 1 : 0;
        if (hunt) {
            // Only the final battle and final nodes have hunt pictures of their own. The rest
            // share number 4, so a locked node of type 2 shows expedition_node_special_4_0.png.
            const bool own = row->Type == kFinalBattleNode || row->Type == kFinalNode;
            SetImageOf(button, "img_node",
                       own ? Format("expedition_node_special_%d_%d.png", row->Type, lit)
                           : Format("expedition_node_special_4_%d.png", lit));
            const int element = m_entity->GetNodeElement(*m_expedition, row->Id);
            SetImageOf(button, "img_ele", element > 0 ? Format("ui_ico_element_%d.png", element) : "");
            SetVisibleOf(button, "img_ele", element > 0);
        } else {
            SetImageOf(button, "img_node", Format("expedition_node_%d_%d.png", row->Type, lit));
            SetImageOf(button, "img_ele", "");
            SetVisibleOf(button, "img_ele", false);
        }
        // The final node never gets the passed mark.
        SetVisibleOf(button, "img_finished", row->Type != kFinalNode && state == CEntityExpedition::kPassed);
        for (const SExpeditionNext& next : row->NextIds) {
            const SExpeditionSetting* to = RowOf(next.NextId);
            // A link to a row that this city lacks is left out instead of being drawn to nowhere.
            if (to == nullptr) continue;
            CLinesBox::SPath path;
            path.state = CLinesBox::kSteady;
            path.bend = next.NextValue;
            path.from = {row->PosA, row->PosB};
            path.to = {to->PosA, to->PosB};
            // Colour needs the state of both ends: from state 3 to a non-zero state the road is
            // lit, while from 3 to 0, or from any other state, it is dim.
            path.color = LineColour(state, m_entity->GetNodeStatus(*m_expedition, to->Id));
            lines.push_back(path);
        }
    }
    // The whole list is replaced, so roads from an earlier refresh do not pile up.
    if (auto* box = dynamic_cast<CLinesBox*>(FindElement("line_box"))) box->SetLines(lines);
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneExpedition::RefreshResetButton() {
    // The hunt can be reset only once it has been started, hence the refresh after each reset and
    // update event.
    if (CElement* reset = FindElement("btn_treasure_hunt_reset"))
        reset->SetEnable(m_entity != nullptr && m_entity->IsStarted(m_cityId));
}

void CSceneExpedition::RefreshTimer() {
    if (m_timerLabel == nullptr || m_kernel == nullptr) return;
    // The narrowing is harmless, since the value is at most one week in seconds.
    const int left = static_cast<int>(SecondsToWeekEnd(m_kernel->GetServerTime()));
    const char* key = IsTreasureHunt() ? "next_treasure_hunt_reset_time" : "reset_expedition";
    SetRawText(m_timerLabel, m_kernel->FormatText(key, FormatClock(left)));
}

// Only the horizontal offset is kept, matching the ScrollBy call in OnEntry; without a viewer it
// is 0.
float CSceneExpedition::ScrollOffset() const {
    const auto* scroll = dynamic_cast<const CScrollViewer*>(FindElement("sclv_node"));
    return scroll != nullptr ? scroll->GetScrollOffset().x : 0.0f;
}

// ---- Nodes ----

void CSceneExpedition::OpenWithRow(const char* sceneName, const SExpeditionSetting& row) {
    CVarSet arguments;
    // The child receives the row's address, not a copy, so the row must live as long as that
    // screen. The const_cast is there only to fit the pointer argument; the row is not meant to be
    // written.
    CVarSet::AddPointer(arguments, const_cast<SExpeditionSetting*>(&row));
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene(sceneName, arguments);
}

// The entity is asked for a stage first; with none, nothing is saved and the screen stays.
bool CSceneExpedition::StartBattle(int nodeId) {
    const int stage = m_entity != nullptr ? m_entity->StartNodeBattle(m_cityId, nodeId) : 0;
    ISceneManager* manager = GetSceneManager();
    if (stage <= 0 || manager == nullptr) return false;
    g_savedScroll = ScrollOffset();
    // Must be set before the scene changes: Exit reads it and would otherwise reset the current
    // expedition id, which the battle's end still needs.
    m_battleStarted = true;
    SaveProfile(m_kernel);
    if (auto* guide = dynamic_cast<CGuideSystem*>(m_kernel != nullptr ? m_kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    CVarSet arguments;
    // The stage travels twice, as the battle file's name and as the number itself.
    CVarSet::AddString(arguments, CEntityExpedition::GetBattleFile(stage).c_str());
    CVarSet::AddInt(arguments, stage);
    manager->ChangeScene(kBattleScene, arguments, kBattleThroughLoading);
    return true;
}

// Decides what a click does, in a fixed order: state first, then an offered buff choice, then the
// node's type, and a battle last.
void CSceneExpedition::NodeClicked(const SExpeditionSetting& row) {
    if (m_entity == nullptr) return;
    CExpedition* expedition = m_entity->GetExpedition(row.CityId);
    if (expedition == nullptr) return;
    const int state = m_entity->GetNodeStatus(*expedition, row.Id);
    if (state == CEntityExpedition::kLocked || state == CEntityExpedition::kPassed) return;
    if (state == CEntityExpedition::kOpen) {
        // An open node is entered once and saved at once. In any later click its state is no
        // longer open, so it skips this step and resumes where it was left.
        if (!m_entity->EnterNode(row.CityId, row.Id)) return;
        SaveProfile(m_kernel);
        RefreshBoard();
    }
    // Looked up after EnterNode, so that a node entered by this very click is found as well.
    const pb::ExpeditionNodeArgs* node = expedition->FindNode(row.Id);
    if (node == nullptr) return;
    // Checked before the type, so a pending choice wins even on a node that also has a battle.
    if (node->listbuff_size() > 0) {
        OpenWithRow(kSelectBuffScene, row);
        return;
    }
    // Without a campaign the type decides. A buff node with no list does nothing, a revive node
    // opens its screen, and an event node opens its event until it has a stage. With eventstage 5,
    // for example, it falls through to the battle below.
    if (row.CampainId.empty()) {
        if (row.Type == kBuffNode) return;
        if (row.Type == kReviveNode) {
            OpenWithRow(kReviveScene, row);
            return;
        }
        if (row.Type == kEventNode && node->eventstage() <= 0) {
            OpenWithRow(kEventScene, row);
            return;
        }
        // Types with nothing to show or fight, such as a final node without a campaign, are passed
        // by the click itself.
        if (row.Type != kEventNode) {
            m_entity->PassNode(*expedition, row.Id);
            SaveProfile(m_kernel);
            RefreshBoard();
            return;
        }
    }
    // Reached by nodes with a campaign and by event nodes whose event has set a stage.
    StartBattle(row.Id);
}

// ---- Treasure hunt ----

void CSceneExpedition::TreasureResetAsked() {
    // ManualReset has the last word: if it refuses, nothing is saved or redrawn.
    if (m_entity == nullptr || !m_entity->ManualReset(m_cityId)) return;
    SaveProfile(m_kernel);
    RefreshBoard();
    RefreshResetButton();
}

// The leading :: selects the free function; the bare name would find this method first.
void CSceneExpedition::OpenPurchasePage() {
    ::OpenPurchasePage(m_kernel, CEntityExpedition::kResetItem);
}

// ---- Events ----

void CSceneExpedition::OnNodeClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    CSceneExpedition* self = Self(scene);
    const SExpeditionSetting* row = sender != nullptr ? self->RowOf(sender->GetTag()) : nullptr;
    if (row != nullptr) self->NodeClicked(*row);
}

// Ordinary expeditions are reset directly, with no question and no item check, unlike the treasure
// hunt.
void CSceneExpedition::OnResetClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneExpedition* self = Self(scene);
    if (self->m_expedition == nullptr) return;
    self->m_expedition->Reset();
    SaveProfile(self->m_kernel);
    self->RefreshBoard();
    self->RefreshResetButton();
}

void CSceneExpedition::OnBuffClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneExpedition* self = Self(scene);
    if (self->m_expedition == nullptr) return;
    CVarSet arguments;
    // The buff screen gets the expedition itself, not a copy, so it sees the live state.
    CVarSet::AddPointer(arguments, self->m_expedition);
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene(kBuffScene, arguments);
}

// Goes straight to the last node's battle, skipping the type checks of NodeClicked. It does
// nothing when there is no last node or it is finished.
void CSceneExpedition::OnTestStageClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneExpedition* self = Self(scene);
    pb::ExpeditionNodeArgs* last = self->m_expedition != nullptr ? self->m_expedition->GetLastNode() : nullptr;
    if (last == nullptr || last->finished()) return;
    self->StartBattle(last->id());
}

void CSceneExpedition::OnTreasureResetClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneExpedition* self = Self(scene);
    if (self->m_expedition == nullptr || self->m_kernel == nullptr) return;
    // A free reset takes priority over the item in the text shown: with 1 free reset and 3 items
    // the first tip appears, with 0 and 3 the second, with 0 and 0 the third.
    const bool free = self->m_expedition->GetArgs().leftresetcount() > 0;
    const CCorps* corps = GetCurrentCorps(self->m_kernel);
    const bool owned = corps != nullptr && corps->GetItemCount(CEntityExpedition::kResetItem) > 0;
    ISceneManager* manager = scene->GetSceneManager();
    auto* confirm = manager != nullptr
                        ? dynamic_cast<CSceneConfirm*>(manager->OpenScene("SceneConfirm", CVarSet()))
                        : nullptr;
    if (confirm == nullptr) return;
    SetTextKey(confirm->GetInfoLabel(), free    ? "reset_treasure_hunt_tips1"
                                        : owned ? "reset_treasure_hunt_tips2"
                                                : "reset_treasure_hunt_tips3");
    // Fixed when the dialog opens and captured by value, so the button does what the tip
    // announced.
    const bool pay = free || owned;
    confirm->SetApplyAction(
        [alive = self->GetAliveHandle(), pay]() {
            CSceneBase* held = alive.Get();
            if (held == nullptr) return;
            if (pay) {
                Self(held)->TreasureResetAsked();
            } else {
                Self(held)->OpenPurchasePage();
            }
        },
        "");
}

void CSceneExpedition::OnRewardBoxClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    CSceneExpedition* self = Self(scene);
    const CDataSystem* data = self->m_kernel != nullptr ? self->m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    // Static because the reward screen gets only its address and stays open after this function
    // returns.
    static SBag preview;
    // Empties the bag first, or each click would add the same items again.
    preview = SBag();
    const auto& equipments = GetDataTable<SEquipmentTable>(*data).Map;
    std::vector<const SItemSetting*> items;
    data->GetItemsOfCategory(items, kPreviewCategory);
    for (const SItemSetting* item : items) {
        // Keeps level 1 items that are also equipment for position 4, one of each; items without
        // an equipment row are left out.
        if (item == nullptr || item->Level != kPreviewLevel) continue;
        const auto equipment = equipments.find(item->Id);
        if (equipment != equipments.end() && equipment->second != nullptr && equipment->second->Pos == kPreviewPos)
            preview.Items.emplace_back(item->Id, 1);
    }
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &preview);
    CVarSet::AddString(arguments, "treasure_hunt_tips");
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneRewardInfo", arguments);
}

void CSceneExpedition::OnExpeditionUpdate(CKernel* /*kernel*/, const char* /*name*/, void* /*data*/,
                                          void* userData) {
    // The scene arrives through userData, as this callback has no scene parameter.
    auto* self = static_cast<CSceneExpedition*>(userData);
    if (self == nullptr) return;
    self->RefreshBoard();
    self->RefreshResetButton();
}
