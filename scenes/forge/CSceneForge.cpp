/*
 * Runs the forge screen: its tabs make pieces from blueprints, split pieces into materials, raise
 * a piece's level and open the infusion of a piece. A tab or position change rebuilds the list for
 * m_mode and m_position, picks a default selection, then redraws the marks and the information
 * panel, and that order matters because the later steps read what the earlier ones set. Grid
 * clicks travel as button tags, which are indices into m_gridEntries, so the entries and the cells
 * must be rebuilt together. The rules and table work sit in the Forge functions, while this code
 * checks the selection and cost, calls them, refreshes the screen and saves. m_busy blocks most
 * input while the level-change fade runs.
 */
#include "forge/CSceneForge.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/InfoRowBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "builders/RewardBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TipBuilders.h"
#include "controls/CGroupRepeater.h"
#include "corps/CCorps.h"
#include "corps/ForgeUpgrades.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "forge/ForgeScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kBlueprintCategory = 4;
// Doubles as the last index of kPositionIcons. RefreshPositionHighlight uses it as the upper bound
// before reading that table, so a further position needs a new icon row as well.
constexpr int kRunePos = 4;
// Indexes SBag::Counters and is also the type given to AddByType, so gold added to a cost is read
// back with the same number.
constexpr int kGoldType = 2;
constexpr int kCostType = 5;
// Reported both for forging a blueprint and for raising a level; the last argument of
// PostCostAction then holds 1 or the tier reached.
constexpr int kDoMake = 1;
constexpr int kDoRecycle = 2;
constexpr float kCostWidth = 576.0f;
constexpr float kTipWidth = 260.0f;
// GUI action kinds.
constexpr int kFadeAction = 6;
// The kind must be one for which the action manager creates a CUICallFunc, and kFadeAction one for
// a CUIFade. PlayLevelChangeFade casts the created action statically, with no check at run time.
constexpr int kCallAction = 36;

// Colours (packed ABGR, lowest byte red).
constexpr uint32_t kSelectedTabText = 0xfffdfdfdu;
constexpr uint32_t kOtherTabText = 0xff0f0e11u;
// Read by the byte order above, 0xff096602 has blue 0x09, green 0x66 and red 0x02, a dark green.
// The refused colour below, 0xff041ba9, has red 0xa9 as its largest colour byte and so shows red.
constexpr uint32_t kStateReady = 0xff096602u;
constexpr uint32_t kStateRefused = 0xff041ba9u;
constexpr uint32_t kStateSource = 0xff554c3au;
constexpr uint32_t kImproved = 0xff138f17u;
constexpr const char* kTitleFont = "font_text_3";

// Position icons by position: plain and selected.
const char* const kPositionIcons[][2] = {
    {"ui_ico_troop_type_1.png", "ui_ico_troop_type_1_sel.png"},
    {"ui_ico_equip_pos_1.png", "ui_ico_equip_pos_1_sel.png"},
    {"ui_ico_troop_type_2.png", "ui_ico_troop_type_2_sel.png"},
    {"ui_ico_item_tab_0.png", "ui_ico_item_tab_0_sel.png"},
    {"ui_ico_item_tab_1.png", "ui_ico_item_tab_1_sel.png"},
};

// The cast is unchecked. It holds because Init registers these handlers on the forge scene itself,
// so the scene handed back to them has this type.
CSceneForge* Self(CSceneBase* scene) { return static_cast<CSceneForge*>(scene); }

// Gives the id shared by the levels of one item. With BaseId 1200 and Id 1203 the result is 1200;
// with BaseId 0 the item is its own base and the result is its Id. The item must not be null.
int BaseOf(const SItemSetting* item) { return item->BaseId > 0 ? item->BaseId : item->Id; }

// A null element or one that is not a CVGroupRepeater fails the dynamic_cast and is left alone, so
// callers can pass the result of FindChild straight in.
void EmptyRows(CElement* list) {
    if (auto* rows = dynamic_cast<CVGroupRepeater*>(list)) rows->ClearItems();
}

// Adds up the heights of the rows now in the list, so it has to run after the last row was added.
// A null or different element gives 0.
float RowsHeight(const CElement* list) {
    float height = 0.0f;
    if (const auto* rows = dynamic_cast<const CVGroupRepeater*>(list)) {
        for (const CGroupRepeaterItem* row : rows->GetItems()) height += row->GetHeight();
    }
    return height;
}

// The effect list's height, its scroll at the start and the top fade.
void FinishEffects(CElement* panel) {
    // The list takes the full height of its rows and the viewer around it does the clipping. Rows
    // adding up to 480 in a viewer 400 high turn the mask on; 400 or less leave it off.
    CElement* list = FindChild(panel, "rpt_effect");
    if (list == nullptr) return;
    const float height = RowsHeight(list);
    list->SetHeight(height);
    auto* viewer = FindChild<CScrollViewer>(panel, "sclv_effect_info");
    if (viewer != nullptr) viewer->ScrollToStart(1, true);
    SetVisibleOf(panel, "bg_mask_up", viewer != nullptr && height > viewer->GetHeight());
}

// Reads a missing entry as 0, so lists of different lengths can be compared index by index.
int ValueAt(const std::vector<int>& values, size_t i) { return i < values.size() ? values[i] : 0; }

}  // namespace

// ---- Set-up ----

bool CSceneForge::Init(CKernel* kernel) {
    SetupTopBar();
    m_corps = GetCurrentCorps(kernel);
    // The scene borrows plain pointers into the current corps and owns none of them. Without a
    // corps they are not assigned here, which is why the list builders and the actions test them
    // for null before use.
    if (m_corps != nullptr) {
        m_itemBank = &m_corps->GetItemBank();
        m_itemStorage = &m_itemBank->GetBag();
        m_generalBank = &m_corps->GetBanks().GetGeneralBank();
    }
    // One element name serves a whole row of buttons, and the tag tells them apart. It holds the
    // mode for btn_tab, the position for btn_tab_pos, the index into m_gridEntries for btn_grid
    // and the item id for btn_blueprint. The builders that set the tags have to keep to this.
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SwitchTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_tab_pos", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SwitchPosition(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_grid", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectGridEntry(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_blueprint", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectBlueprint(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_create",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnCreate(); });
    RegisterGuiEvent(kClick, "btn_upgrade",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OnUpgrade(); });
    RegisterGuiEvent(kClick, "btn_split",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->AskSplit(); });
    RegisterGuiEvent(kClick, "btn_infusion",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenInfusion(); });
    RegisterGuiEvent(kClick, "btn_gem_stones",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenGemStones(); });
    RegisterGuiEvent(kClick, "btn_infusion_prop_info",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->OpenInfusionPropInfo(); });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    // In split mode the cell with tag 0 is the unknown-item cell that ShowSplitPanel appends. It
    // stands for several possible items, so it opens a list of names instead of the tip of one
    // item.
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        if (Self(scene)->GetMode() == kSplit && sender != nullptr && sender->GetTag() == 0)
            Self(scene)->ShowRandomItemsTip(sender);
        else
            PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_left",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->LowerTarget(); });
    RegisterGuiEvent(kClick, "btn_right",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->RaiseTarget(); });
    // Registered for the OK answer, so another answer starts nothing through this handler. The
    // event itself does not say which box was answered; that id is read from the MsgBoxId setting
    // and sorted out in OnBoxAnswer.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr)
                             Self(scene)->OnBoxAnswer(kernel->GetSettings().GetInt("MsgBoxId"));
                     });
    // Lets the infusion scene report its result without knowing this class: the event ends in
    // OnInfused, which redraws the piece and plays the light.
    SubscribeSceneEvent("SceneEvent_Infusion", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneForge*>(user)->OnInfused();
    });
    return true;
}

bool CSceneForge::Exit(CKernel* /*kernel*/) { return true; }

// Accepts either no piece, which opens the blueprint tab, or a mode followed by a piece pointer,
// which opens that tab on the piece's position. Both ways build the bars and the list before they
// settle the selection, and meet again for the marks and the panel.
bool CSceneForge::OnEntry(const IVarSet& arguments) {
    // A loaded form means the scene is already open, so a second entry keeps the present tab and
    // selection and ignores its arguments. OnExit unloads the form, which makes the next entry
    // build everything afresh.
    if (GetForm() != nullptr) return true;
    if (!LoadForm(kForm, true)) return false;
    PublicMethod::FitElementToScreen(m_kernel, FindElement("img_back"), 1620.0f, 750.0f);
    // Fills what is left below the top margin: with a margin of 60 the tab box becomes 690 high.
    if (CElement* tabs = FindElement("gbox_tabs")) tabs->SetHeight(750.0f - tabs->GetMarginRect().top);
    // The two light animations stay hidden until PlayLight shows them after an upgrade or an
    // infusion.
    SetVisibleOf(m_form, "skel_anim_up_light", false);
    SetVisibleOf(m_form, "skel_anim_infusion_light", false);
    // Tags and captions are the same for the life of the form, so they are set once here.
    // BuildTabBar later changes the images and colours that depend on the selected tab.
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(kModes, true);
        for (int i = 0; i < kModes; ++i) {
            CElement* item = tabs->GetItem(i);
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_tab"), Format("forge_tab_%d", i));
        }
    }
    if (arguments.GetCount() < 2) {
        m_mode = kBlueprints;
        m_position = 0;
        BuildTabBar();
        BuildPositionBar();
        BuildList();
        SelectDefault();
    } else {
        m_mode = arguments.GetInt(0);
        if (m_mode < kSplit || m_mode > kInfusion) return true;
        // Only a piece of the player's is read; any other pointer opens the mode plainly.
        const CEquipmentInfo* piece = ForgeScreens::FindOwnedPiece(m_kernel, arguments.GetPointer(1));
        if (piece != nullptr && piece->GetEquipmentSetting() != nullptr)
            m_position = piece->GetEquipmentSetting()->Pos;
        // Only the offered positions: a piece elsewhere opens on the first.
        const std::vector<int> offered = GetOfferedPositions(m_mode);
        // For example, infusion offers 0 to 3, so a piece at position 4 opens that tab on position
        // 0. Without this step the bar would have no highlighted button, and the list would show a
        // position the tab does not offer.
        if (std::find(offered.begin(), offered.end(), m_position) == offered.end())
            m_position = offered.front();
        BuildTabBar();
        BuildPositionBar();
        BuildList();
        // Found by address, which works because the grid entries hold the same pointers as the
        // banks. The list must therefore already be built for the piece's position; a piece that
        // the list left out gives -1 and nothing is selected.
        int found = -1;
        for (size_t i = 0; i < m_gridEntries.size(); ++i) {
            if (piece != nullptr && m_gridEntries[i].piece == piece) found = static_cast<int>(i);
        }
        // The members outlive the form, so a selection from an earlier visit could still be here.
        // Its indices would belong to an old list and must go before the new one is marked.
        m_splitSelection.clear();
        m_gridIndex = -1;
        if (m_mode == kSplit && found >= 0) m_splitSelection.insert(found);
        // The first target is one above the present tier: a piece at tier 3 opens with target 4.
        if (m_mode == kUpgrade && found >= 0) {
            m_gridIndex = found;
            m_targetLevel = piece->GetTierLevel() + 1;
        }
    }
    RefreshMarks();
    RefreshPanel();
    RefreshPurchaseDot(this);
    return true;
}

// Unloading the form is also what tells the later callbacks to do nothing, since OnInfused and
// OnChildSceneClosed test GetForm before touching an element.
void CSceneForge::OnExit() { UnloadForm(); }

// A scene opened on top may have changed what the player holds, so the panel and the blueprint
// states are worked out again. The blueprint rows are not sorted anew, so they keep their places
// even if a state has changed.
void CSceneForge::OnChildSceneClosed(const std::string& /*name*/) {
    if (GetForm() == nullptr) return;
    RefreshPanel();
    if (m_mode == kBlueprints) RefreshBlueprintStates(true);
}

void CSceneForge::Save() { ForgeScreens::SaveProfile(m_kernel); }

// Each result is non-empty and contains 0. BuildPositionBar divides by its size, OnEntry takes its
// front, and SwitchTab falls back to position 0, so a new mode has to keep both properties.
std::vector<int> CSceneForge::GetOfferedPositions(int mode) {
    switch (mode) {
        case kBlueprints:
            return {0, 1};
        case kInfusion:
            return {0, 1, 2, 3};
        default:
            return {0, 1, 2, 3, 4};
    }
}

// ---- Bars ----

void CSceneForge::BuildTabBar() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    // The index of a tab is its mode number, so the comparison with m_mode and the image names
    // built from i both depend on the order of the modes.
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const bool selected = i == m_mode;
        SetImageOf(item, "img_general_tab_back", selected ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3.png");
        SetImageOf(item, "img_general_tab_icon",
                   Format(selected ? "ui_ico_forge_tab_%d_sel.png" : "ui_ico_forge_tab_%d.png", i));
        if (CElement* label = FindChild(item, "lbl_tab"))
            label->SetColor(selected ? kSelectedTabText : kOtherTabText);
    }
}

// The number of positions differs between tabs, so the bar is emptied and filled again instead of
// being recoloured. The width is shared out evenly: a bar 400 wide gives two items of 200 with
// buttons of 196, or four items of 100 with buttons of 96.
void CSceneForge::BuildPositionBar() {
    auto* bar = dynamic_cast<CRepeater*>(FindElement("rpt_tab_pos"));
    if (bar == nullptr) return;
    const std::vector<int> positions = GetOfferedPositions(m_mode);
    bar->SetItemCount(0, true);
    const float width = bar->GetWidth() / static_cast<float>(positions.size());
    bar->SetItemWidth(width);
    for (int position : positions) {
        CElement* item = bar->AddItems(1);
        if (item == nullptr) continue;
        item->SetWidth(width);
        if (CElement* button = FindChild(item, "btn_tab_pos")) {
            // The position goes into the tag, not the index of the item. SwitchPosition and the
            // highlight read it back from there, so they work for any selection of positions.
            button->SetTag(position);
            button->SetWidth(width - 4.0f);
        }
    }
    RefreshPositionHighlight();
}

// Changes images only and leaves the items in place, which is enough when another position is
// chosen on the same tab. It must run after BuildPositionBar has set the tags.
void CSceneForge::RefreshPositionHighlight() {
    auto* bar = dynamic_cast<CRepeater*>(FindElement("rpt_tab_pos"));
    if (bar == nullptr) return;
    for (int i = 0; i < bar->GetItemCount(); ++i) {
        auto* button = FindChild<GUI::CButton>(bar->GetItem(i), "btn_tab_pos");
        if (button == nullptr) continue;
        const int position = button->GetTag();
        const bool selected = position == m_position;
        button->SetNormalImage(selected ? "ui_bg_tab_1_sel.png" : "ui_bg_tab_1.png");
        // kPositionIcons has five rows, 0 to 4, so a tag outside that range leaves the icon as it
        // was instead of reading past the table.
        if (position >= 0 && position <= kRunePos)
            SetImageOf(button, "img_tab_pos_icon", kPositionIcons[position][selected ? 1 : 0]);
    }
}

// Ignores the tab already shown, a number outside the tabs and clicks during the fade. The
// position returns to 0 because the old one may not be offered here, as with 4 when going from
// split to infusion. Mode and position have to be set first, since the bars and BuildList read
// them.
void CSceneForge::SwitchTab(int mode) {
    if (m_busy || mode == m_mode || mode < 0 || mode >= kModes) return;
    m_mode = mode;
    m_position = 0;
    BuildTabBar();
    BuildPositionBar();
    BuildList();
    SelectDefault();
    RefreshMarks();
    RefreshPanel();
}

// The tab and its set of positions stay the same, so the bar only needs a new highlight. The list
// must be rebuilt before SelectDefault, which takes its first entry.
void CSceneForge::SwitchPosition(int position) {
    if (m_busy || position == m_position) return;
    m_position = position;
    RefreshPositionHighlight();
    BuildList();
    SelectDefault();
    RefreshMarks();
    RefreshPanel();
}

// ---- Lists ----

void CSceneForge::BuildList() {
    // Blueprints have a row list of their own and return early. The other modes only gather
    // m_gridEntries here and share FillGrid, which hides the blueprint list and draws the cells.
    switch (m_mode) {
        case kBlueprints:
            BuildBlueprintList();
            return;
        case kSplit:
            BuildSplitList();
            break;
        case kUpgrade:
            BuildUpgradeList();
            break;
        default:
            BuildInfusionList();
            break;
    }
    FillGrid();
}

// A blueprint's NextId names the item it makes. Null comes back when the kernel, the data, the
// blueprint or that item is not there, and callers treat this as having nothing to show or forge.
const SItemSetting* CSceneForge::Product(int blueprintId) const {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* blueprint = data != nullptr ? data->GetItemSetting(blueprintId) : nullptr;
    return blueprint != nullptr ? data->GetItemSetting(blueprint->NextId) : nullptr;
}

// Without data the answer is kNotHeld, the state in which OnCreate refuses to forge.
int CSceneForge::GetBlueprintState(int blueprintId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return Forge::kNotHeld;
    return Forge::GetBlueprintState(m_corps, *data, blueprintId);
}

// Gathers the blueprints whose product is equipment for the chosen position, orders them and makes
// one row for each. m_blueprints gets the ids even if the row list is missing, because
// SelectDefault takes its first entry as the new selection.
void CSceneForge::BuildBlueprintList() {
    SetVisibleOf(m_form, "sclv_items", false);
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_blueprints"))) {
        scroll->ScrollToStart(1, true);
        scroll->SetVisible(true);
    }
    m_blueprints.clear();
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_blueprints"));
    if (rows != nullptr) rows->SetItemCount(0, true);
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    std::vector<const SItemSetting*> blueprints;
    for (const auto& [id, item] : GetDataTable<SItemTable>(*data).Map) {
        if (item == nullptr || item->Category != kBlueprintCategory) continue;
        // The position belongs to the piece that is made, not to the blueprint, so the product
        // must be looked up and must have an equipment row. Blueprints for anything else are left
        // out.
        const SItemSetting* product = data->GetItemSetting(item->NextId);
        const SEquipmentSetting* equipment =
            product != nullptr ? PublicMethod::FindEquipmentSetting(m_kernel, product->Id) : nullptr;
        if (equipment != nullptr && equipment->Pos == m_position) blueprints.push_back(item);
    }
    // The order needs both passes: the first puts the ids in order, the second is stable and keeps
    // it within a state. Ids 5 and 9 in state 2 and id 7 in state 0 come out as 7, 5, 9.
    std::sort(blueprints.begin(), blueprints.end(),
              [](const SItemSetting* a, const SItemSetting* b) { return a->Id < b->Id; });
    // Grouped by state 0, 1, 2, 3, the ids in order within each.
    std::stable_sort(blueprints.begin(), blueprints.end(),
                     [this](const SItemSetting* a, const SItemSetting* b) {
                         return GetBlueprintState(a->Id) < GetBlueprintState(b->Id);
                     });
    for (const SItemSetting* blueprint : blueprints) {
        m_blueprints.push_back(blueprint->Id);
        CElement* row = rows != nullptr ? rows->AddItems(1) : nullptr;
        if (row == nullptr) continue;
        if (CElement* button = FindChild(row, "btn_blueprint")) button->SetTag(blueprint->Id);
        PublicMethod::SetItemIcon(FindChild(row, "img_blueprint_icon"), blueprint);
        SetRawText(FindChild(row, "lbl_blueprint_name"),
                   PublicMethod::GetItemDisplayName(m_kernel, blueprint));
        const SItemSetting* product = data->GetItemSetting(blueprint->NextId);
        // The product needs no null test here, since the filter above let through only blueprints
        // whose product exists.
        SetImageOf(row, "img_blueprint_icon_back", Format("ui_ico_equip_back_%d.png", product->Quality));
    }
    RefreshBlueprintStates(true);
    if (m_form != nullptr) m_form->DoLayout();
}

// Brings the state texts of the rows up to date without moving them. With withMasks false the lock
// and the mask are left as they are, which ForgeEquipment uses when the blueprint is still held
// and below its limit.
void CSceneForge::RefreshBlueprintStates(bool withMasks) {
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_blueprints"));
    if (rows == nullptr) return;
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        CElement* row = rows->GetItem(i);
        CElement* button = FindChild(row, "btn_blueprint");
        if (button == nullptr) continue;
        const int id = button->GetTag();
        const int state = GetBlueprintState(id);
        CElement* label = FindChild(row, "lbl_blueprint_state");
        // A blueprint that is not held shows where to get it, under a text key with its own id, in
        // place of a state text.
        if (state == Forge::kNotHeld) {
            SetTextKey(label, Format("item_src_%d", id));
            if (label != nullptr) label->SetColor(kStateSource);
        } else {
            SetTextKey(label, Format("forge_state_tips_%d", state));
            if (label != nullptr) label->SetColor(state == Forge::kForgeable ? kStateReady : kStateRefused);
        }
        if (!withMasks) continue;
        // The lock marks a blueprint that is not held. The mask covers that case and also one at
        // its limit, which is dimmed without a lock.
        SetVisibleOf(row, "img_lock", state == Forge::kNotHeld);
        SetVisibleOf(row, "img_mask", state == Forge::kNotHeld || state == Forge::kAtLimit);
    }
}

// Offers pieces from the bag only, so a worn piece has to be taken off before it can be split. A
// piece also needs a fixed split reward; one with nothing in SplitRewardNums does not appear. The
// entries are cleared before the null test, so without a bag the grid comes out with no pieces.
void CSceneForge::BuildSplitList() {
    m_gridEntries.clear();
    if (m_itemStorage == nullptr) return;
    std::vector<const CEquipmentInfo*> pieces;
    m_itemStorage->GetSortedItems(pieces);
    for (const CEquipmentInfo* piece : pieces) {
        const SEquipmentSetting* equipment = piece->GetEquipmentSetting();
        const SItemSetting* item = piece->GetItemSetting();
        if (equipment == nullptr || item == nullptr || equipment->Pos != m_position) continue;
        if (item->SplitRewardNums.IsEmpty()) continue;
        // The bag owns its pieces; the forge changes them through it.
        m_gridEntries.push_back({nullptr, const_cast<CEquipmentInfo*>(piece)});
    }
}

// Lists pieces from the bag, with a null general, and pieces the generals wear, each with its
// wearer, so both can be upgraded without being taken off. A piece with no further level stays in
// the list, sorted to the end.
void CSceneForge::BuildUpgradeList() {
    m_gridEntries.clear();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    // Letting through only pieces with both settings is what allows the sort below and
    // ShowUpgradePanel to use those pointers without testing them again.
    const auto fits = [this, data](const CEquipmentInfo* piece) {
        const SEquipmentSetting* equipment = piece->GetEquipmentSetting();
        const SItemSetting* item = piece->GetItemSetting();
        return equipment != nullptr && item != nullptr && equipment->Pos == m_position &&
               IsLeveledItem(*data, item->Id);
    };
    if (m_itemStorage != nullptr) {
        std::vector<const CEquipmentInfo*> pieces;
        m_itemStorage->GetSortedItems(pieces);
        for (const CEquipmentInfo* piece : pieces) {
            if (fits(piece)) m_gridEntries.push_back({nullptr, const_cast<CEquipmentInfo*>(piece)});
        }
    }
    if (m_generalBank != nullptr) {
        std::vector<CBankGeneralInfo*> generals;
        m_generalBank->GetGenerals(generals, false);
        for (CBankGeneralInfo* general : generals) {
            std::vector<const CEquipmentInfo*> worn;
            general->GetEquipments(worn);
            for (const CEquipmentInfo* piece : worn) {
                if (fits(piece)) m_gridEntries.push_back({general, const_cast<CEquipmentInfo*>(piece)});
            }
        }
    }
    // A next level counts only if the equipment table has a row for it, the same condition
    // ShowUpgradePanel uses to choose between the upgrade and the maximum box.
    const auto hasNext = [data](const CEquipmentInfo* piece) {
        const SItemSetting* item = piece->GetItemSetting();
        return item->NextId > 0 && GetDataTable<SEquipmentTable>(*data).Map.count(item->NextId) > 0;
    };
    // Upgradable pieces come first, then higher quality, then lower level. Upgradable pieces of
    // quality 3 at levels 5 and 2, with a finished one of quality 5, come out as level 2, level 5,
    // finished. Pieces equal in all three may land in either order, as std::sort is not stable.
    std::sort(m_gridEntries.begin(), m_gridEntries.end(),
              [&hasNext](const SGridEntry& a, const SGridEntry& b) {
                  const bool nextA = hasNext(a.piece);
                  const bool nextB = hasNext(b.piece);
                  if (nextA != nextB) return nextA;
                  const SItemSetting* itemA = a.piece->GetItemSetting();
                  const SItemSetting* itemB = b.piece->GetItemSetting();
                  if (itemA->Quality != itemB->Quality) return itemA->Quality > itemB->Quality;
                  return itemA->Level < itemB->Level;
              });
}

// Takes bag and worn pieces that already carry an infusion; an id of 0 keeps a piece out. Quality
// alone decides the order, and the stable sort keeps equal pieces as gathered, those from the bag
// before the worn ones.
void CSceneForge::BuildInfusionList() {
    m_gridEntries.clear();
    const auto fits = [this](const CEquipmentInfo* piece) {
        const SEquipmentSetting* equipment = piece->GetEquipmentSetting();
        return equipment != nullptr && piece->GetItemSetting() != nullptr && equipment->Pos == m_position &&
               piece->GetInfusionId() > 0;
    };
    if (m_itemStorage != nullptr) {
        std::vector<const CEquipmentInfo*> pieces;
        m_itemStorage->GetSortedItems(pieces);
        for (const CEquipmentInfo* piece : pieces) {
            if (fits(piece)) m_gridEntries.push_back({nullptr, const_cast<CEquipmentInfo*>(piece)});
        }
    }
    if (m_generalBank != nullptr) {
        std::vector<CBankGeneralInfo*> generals;
        m_generalBank->GetGenerals(generals, false);
        for (CBankGeneralInfo* general : generals) {
            std::vector<const CEquipmentInfo*> worn;
            general->GetEquipments(worn);
            for (const CEquipmentInfo* piece : worn) {
                if (fits(piece)) m_gridEntries.push_back({general, const_cast<CEquipmentInfo*>(piece)});
            }
        }
    }
    std::stable_sort(m_gridEntries.begin(), m_gridEntries.end(),
                     [](const SGridEntry& a, const SGridEntry& b) {
                         return a.piece->GetItemSetting()->Quality > b.piece->GetItemSetting()->Quality;
                     });
}

// Turns m_gridEntries into cells, one for each entry and in the same order, then adds empty cells
// to fill out the grid. It also swaps the visible list from blueprints to items.
void CSceneForge::FillGrid() {
    if (auto* scroll = dynamic_cast<CScrollViewer*>(FindElement("sclv_items"))) {
        scroll->ScrollToStart(1, true);
        scroll->SetVisible(true);
    }
    SetVisibleOf(m_form, "sclv_blueprints", false);
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    grid->SetItemCount(0, true);
    const int entries = static_cast<int>(m_gridEntries.size());
    for (int i = 0; i < entries; ++i) {
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        const SGridEntry& entry = m_gridEntries[static_cast<size_t>(i)];
        for (const char* part : {"img_icon_back", "img_icon", "lbl_grid_item_name"})
            SetVisibleOf(cell, part, true);
        SetImageOf(cell, "img_grid_back", "ui_bg_grid.png");
        PublicMethod::SItemGridEntry fill;
        fill.general = entry.general;
        fill.record = entry.piece;
        fill.count = 1;
        PublicMethod::FillItemGridCell(m_kernel, cell, fill);
        SetVisibleOf(cell, "lbl_count", false);
        // The level has its own label on the cell.
        SetRawText(FindChild(cell, "lbl_grid_item_name"),
                   PublicMethod::GetItemName(m_kernel, entry.piece->GetItemSetting()));
        if (CElement* button = FindChild(cell, "btn_grid")) {
            button->SetVisible(true);
            // The tag is the index into m_gridEntries that SelectGridEntry expects. It is valid
            // until the entries are rebuilt, so a change to them has to be followed by this
            // method.
            button->SetTag(i);
        }
    }
    // Padding cells go behind the real ones, which lets RefreshMarks tell them apart by index
    // alone. Their button is hidden, so they cannot be clicked or carry a tag that points to no
    // entry.
    const int padding = Forge::GetGridPadding(entries);
    for (int i = 0; i < padding; ++i) {
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        for (const char* part : {"img_icon_back", "img_icon", "img_count_back", "lbl_count", "lbl_level",
                                 "lbl_grid_item_name", "gbox_general_info", "img_sel", "img_split_sel"})
            SetVisibleOf(cell, part, false);
        SetImageOf(cell, "img_grid_back", "ui_bg_grid.png");
        SetVisibleOf(cell, "btn_grid", false);
    }
    if (m_form != nullptr) m_form->DoLayout();
}

// Needs the freshly built list. Upgrade and infusion start on the first piece, or -1 if there is
// none; split starts empty, so nothing is chosen for destruction unasked. A first piece at tier 2
// sets the upgrade target to 3, and an empty list sets it to 0.
void CSceneForge::SelectDefault() {
    switch (m_mode) {
        case kBlueprints:
            m_blueprintId = m_blueprints.empty() ? 0 : m_blueprints.front();
            break;
        case kSplit:
            m_splitSelection.clear();
            break;
        case kUpgrade:
            m_targetLevel = 0;
            m_gridIndex = m_gridEntries.empty() ? -1 : 0;
            if (m_gridIndex == 0) m_targetLevel = m_gridEntries.front().piece->GetTierLevel() + 1;
            break;
        default:
            m_gridIndex = m_gridEntries.empty() ? -1 : 0;
            break;
    }
}

// In split mode a click toggles a piece in a set; in upgrade and infusion it moves the single
// selection. Choosing another piece to upgrade also drops the target level picked for the previous
// one and starts again at its tier plus one.
void CSceneForge::SelectGridEntry(int index) {
    if (m_busy) return;
    const int count = static_cast<int>(m_gridEntries.size());
    switch (m_mode) {
        case kSplit:
            if (index < 0 || index >= count) return;
            // erase returns 0 when the piece was not chosen, so only then is it added. Because
            // removal is tried first, a chosen piece can still be clicked off when the selection
            // is full; a further piece is then ignored.
            if (m_splitSelection.erase(index) == 0) {
                if (static_cast<int>(m_splitSelection.size()) >= kMaxSplitSelection) return;
                m_splitSelection.insert(index);
            }
            break;
        case kUpgrade:
            if (index == m_gridIndex) return;
            m_gridIndex = index;
            if (index >= 0 && index < count && m_gridEntries[static_cast<size_t>(index)].piece != nullptr)
                m_targetLevel = m_gridEntries[static_cast<size_t>(index)].piece->GetTierLevel() + 1;
            break;
        case kInfusion:
            if (index == m_gridIndex) return;
            m_gridIndex = index;
            break;
        default:
            return;
    }
    RefreshMarks();
    RefreshPanel();
}

void CSceneForge::SelectBlueprint(int blueprintId) {
    if (m_busy || blueprintId == m_blueprintId) return;
    m_blueprintId = blueprintId;
    RefreshMarks();
    RefreshPanel();
}

// Draws the selection from the members and changes none of them, so it can be called after any
// change. Blueprints are matched by the id in the tag, grid cells by their index.
void CSceneForge::RefreshMarks() {
    if (m_mode == kBlueprints) {
        if (auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_blueprints"))) {
            for (int i = 0; i < rows->GetItemCount(); ++i) {
                const CElement* button = FindChild(rows->GetItem(i), "btn_blueprint");
                SetVisibleOf(rows->GetItem(i), "img_sel",
                             button != nullptr && button->GetTag() == m_blueprintId);
            }
        }
        return;
    }
    auto* grid = dynamic_cast<CRepeater*>(FindElement("rpt_grids"));
    if (grid == nullptr) return;
    const int entries = static_cast<int>(m_gridEntries.size());
    for (int i = 0; i < grid->GetItemCount(); ++i) {
        CElement* cell = grid->GetItem(i);
        // Cells past the entries are padding and lose both marks, even if a stale index happens to
        // equal theirs.
        const bool real = i < entries;
        SetVisibleOf(cell, "img_sel", real && m_mode != kSplit && i == m_gridIndex);
        SetVisibleOf(cell, "img_split_sel", real && m_mode == kSplit && m_splitSelection.count(i) > 0);
    }
}

// The result points into m_gridEntries and becomes invalid when BuildList runs; callers that
// rebuild the list copy the piece pointer out first. Null means no selection, an index outside the
// list or a piece whose count has dropped to 0.
const CSceneForge::SGridEntry* CSceneForge::SelectedEntry() const {
    if (m_gridIndex < 0 || m_gridIndex >= static_cast<int>(m_gridEntries.size())) return nullptr;
    const SGridEntry& entry = m_gridEntries[static_cast<size_t>(m_gridIndex)];
    return entry.piece != nullptr && entry.piece->GetCount() > 0 ? &entry : nullptr;
}

// ---- The information panel ----

void CSceneForge::RefreshPanel() {
    CElement* info = FindElement("gbox_info");
    if (info == nullptr) return;
    // The panels share one box, so they are all hidden first and the branch below shows the one
    // that fits. Leaving one out of this list would let it show through on another tab.
    for (const char* panel : {"gbox_pack_empty", "gbox_create_equip_info", "gbox_split_equip_info",
                              "gbox_upgrade_equip_info", "gbox_infusion_equip_info"})
        SetVisibleOf(info, panel, false);
    switch (m_mode) {
        case kBlueprints:
            if (Product(m_blueprintId) != nullptr) {
                ShowCreatePanel();
                break;
            }
            SetVisibleOf(info, "gbox_pack_empty", true);
            SetVisibleOf(info, "img_info_back", false);
            break;
        case kSplit:
            ShowSplitPanel();
            break;
        default:
            // The Show methods for upgrade and infusion rely on a selected entry, so the empty
            // panel takes over here when there is none.
            if (SelectedEntry() == nullptr) {
                SetVisibleOf(info, "gbox_pack_empty", true);
                SetVisibleOf(info, "img_info_back", false);
            } else if (m_mode == kUpgrade) {
                ShowUpgradePanel();
            } else {
                ShowInfusionPanel();
            }
            break;
    }
    if (m_form != nullptr) m_form->DoLayout();
}

// Clears both cost lists and fills them from the bag, with gold drawn as a value of its own. The
// caller's bag is left unchanged because the work is done on a copy.
void CSceneForge::ShowCost(CElement* panel, const SBag& cost) {
    CElement* box = FindChild(panel, "gbox_cost");
    if (box == nullptr) return;
    for (const char* list : {"rpt_cost_value", "rpt_cost_item"}) {
        if (auto* rows = FindChild<CRepeater>(box, list)) rows->SetItemCount(0, true);
    }
    SBag items = cost;
    const int gold = cost.GetCounter(kGoldType);
    // Gold is passed as a separate argument, so its counter is cleared in the copy; otherwise the
    // same amount would be handed over twice.
    items.Counters[kGoldType] = 0;
    const float width = PublicMethod::ShowCostPanel(m_kernel, box, gold, 0, &items, true);
    auto* scroll = FindChild<CScrollViewer>(panel, "sclv_cost");
    if (scroll == nullptr) return;
    // A short row of costs shrinks the viewer to its own width, so 300 gives 300. A width of 0, or
    // one of 576 and more, leaves the viewer as it is and the rest can be scrolled.
    if (width > 0.0f && width < kCostWidth) scroll->SetWidth(width);
    scroll->ScrollToStart(0, true);
}

// Shows the product of the chosen blueprint, the price of making it and whether the button can be
// used. Missing materials do not disable the button; they are checked in OnCreate when it is
// clicked.
void CSceneForge::ShowCreatePanel() {
    CElement* panel = FindElement("gbox_create_equip_info");
    const SItemSetting* product = Product(m_blueprintId);
    if (panel == nullptr || product == nullptr) return;
    panel->SetVisible(true);
    SetVisibleOf(m_form, "img_info_back", true);
    const SEquipmentSetting* equipment = PublicMethod::FindEquipmentSetting(m_kernel, product->Id);
    std::vector<int> owned;
    if (equipment != nullptr) PublicMethod::CollectOwnedEquipTeamPieces(m_kernel, equipment->TeamId, owned);
    PublicMethod::ShowEquipmentSettingInfo(m_kernel, m_form, panel, product, owned, {});
    SBag cost;
    cost.Add(product->UpCostNums);
    if (product->UpCostGold > 0) cost.AddByType(kGoldType, product->UpCostGold);
    ShowCost(panel, cost);
    const bool held = m_corps != nullptr && m_corps->GetItemCount(m_blueprintId) > 0;
    // Counted under the base id, and compared with the product's StackSize. With a StackSize of 1
    // and one such piece counted, the button is disabled.
    const bool below = m_corps != nullptr && m_corps->GetItemTotalCount(BaseOf(product)) < product->StackSize;
    if (CElement* button = FindChild(panel, "btn_create")) button->SetEnable(held && below);
}

// Adds up the fixed rewards of the selected pieces for display and changes nothing. Indices
// outside the list are skipped.
SBag CSceneForge::GetSplitPreview() const {
    SBag bag;
    for (int index : m_splitSelection) {
        if (index < 0 || index >= static_cast<int>(m_gridEntries.size())) continue;
        const SItemSetting* item = m_gridEntries[static_cast<size_t>(index)].piece->GetItemSetting();
        if (item != nullptr) bag.Add(item->SplitRewardNums);
    }
    // One entry per item, its counts summed.
    std::vector<SIntTriple> summed;
    // Entries are merged by id in order of first appearance. Two pieces giving 5 and 3 of item 10
    // leave one entry of 8, so the panel shows one cell for it instead of two.
    for (const SIntTriple& entry : bag.Items) {
        auto same = std::find_if(summed.begin(), summed.end(),
                                 [&entry](const SIntTriple& s) { return s.Id == entry.Id; });
        if (same != summed.end())
            same->Count += entry.Count;
        else
            summed.push_back(entry);
    }
    bag.Items = std::move(summed);
    return bag;
}

// Gathers the items a split may give by chance. The set removes duplicates and sorts the ids, so
// two pieces that can both give item 12 list it once. An entry with a count of 0 or less is not a
// possible reward.
std::vector<int> CSceneForge::GetSplitRandomItems() const {
    std::set<int> ids;
    for (int index : m_splitSelection) {
        if (index < 0 || index >= static_cast<int>(m_gridEntries.size())) continue;
        const SItemSetting* item = m_gridEntries[static_cast<size_t>(index)].piece->GetItemSetting();
        if (item == nullptr) continue;
        for (const SIntTriple& entry : item->SplitRndRewardNums.Items) {
            if (entry.Count > 0) ids.insert(entry.Id);
        }
    }
    return {ids.begin(), ids.end()};
}

// Works with an empty selection too: the panel stays visible, the counter shows 0 and the button
// is disabled. The fixed rewards come first, and one extra cell stands for the random ones.
void CSceneForge::ShowSplitPanel() {
    CElement* panel = FindElement("gbox_split_equip_info");
    if (panel == nullptr) return;
    panel->SetVisible(true);
    SetVisibleOf(m_form, "img_info_back", false);
    if (CElement* button = FindChild(panel, "btn_split")) button->SetEnable(!m_splitSelection.empty());
    SetRawText(FindChild(panel, "lbl_split_count"),
               PublicMethod::FillLocal(
                   m_kernel, "select_count",
                   {std::to_string(m_splitSelection.size()), std::to_string(kMaxSplitSelection)}));
    auto* list = FindChild<CRepeater>(panel, "rpt_get_items");
    if (list == nullptr) return;
    list->SetItemCount(0, true);
    if (m_itemBank != nullptr) {
        const SBag preview = GetSplitPreview();
        PublicMethod::FillRewardList(m_kernel, panel, &preview);
    }
    if (GetSplitRandomItems().empty()) return;
    CElement* cell = list->AddItems(1);
    if (cell == nullptr) return;
    SetVisibleOf(cell, "gbox_item", true);
    // The count on the unknown cell is the number of selected pieces, not of possible items: three
    // pieces that may give five different items show 3.
    SetRawText(FindChild(cell, "lbl_count"), Format("%d", static_cast<int>(m_splitSelection.size())));
    SetImageOf(cell, "img_icon", "ui_ico_item_unknow.png");
    SetImageOf(cell, "img_icon_back", "ui_ico_equip_back_0.png");
    SetRawText(FindChild(cell, "lbl_level"), "");
    // Tag 0 is the sign by which the btn_get_item handler recognises this cell and calls
    // ShowRandomItemsTip.
    if (CElement* button = FindChild(cell, "btn_get_item")) button->SetTag(0);
}

// Joins the localised names with the language's own comma, placed before every name but the first.
// With no possible item the tip is not opened at all.
void CSceneForge::ShowRandomItemsTip(CElement* element) {
    const std::vector<int> ids = GetSplitRandomItems();
    if (ids.empty() || element == nullptr) return;
    std::string names;
    const std::string comma = PublicMethod::Localise(m_kernel, "sign_comma");
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i > 0) names += comma;
        names += PublicMethod::Localise(m_kernel, Format("item_%d", ids[i]));
    }
    ISceneManager* manager = GetSceneManager();
    auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                   : nullptr;
    if (tip == nullptr) return;
    // The tip is anchored to the middle of the cell's top edge: a cell at x 100 and 60 wide gives
    // 130.
    const SGuiRect bounds = element->GetDesignBounds();
    tip->ShowNameTip(PublicMethod::FillLocal(m_kernel, "forge_split_tips_2", {names}),
                     bounds.x + bounds.w * 0.5f, bounds.y, false, kTipWidth, 0.0f, 0xffffffffu);
}

const SEquipmentSetting* CSceneForge::FindEquipmentAtLevel(const CEquipmentInfo& piece, int level) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr ? Forge::FindEquipmentAtLevel(*data, piece, level) : nullptr;
}

// Without data the result is an empty bag, which shows as no cost.
SBag CSceneForge::SumUpgradeCost(const CEquipmentInfo& piece, int targetLevel) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr ? Forge::SumUpgradeCost(*data, piece, targetLevel) : SBag();
}

// Chooses between four boxes, for a rune or other equipment and for a piece with or without a next
// level. It also keeps the target within reach: the arrows appear only where another target level
// exists, since LowerTarget and RaiseTarget do not look at the table themselves.
void CSceneForge::ShowUpgradePanel() {
    CElement* panel = FindElement("gbox_upgrade_equip_info");
    const SGridEntry* entry = SelectedEntry();
    if (panel == nullptr || entry == nullptr) return;
    panel->SetVisible(true);
    SetVisibleOf(m_form, "img_info_back", true);
    // Everything optional is hidden first, because the previous piece may have used a different
    // box and different arrows.
    for (const char* hidden : {"gbox_equip_max", "gbox_equip_upgrade", "gbox_rune_max", "gbox_rune_upgrade",
                               "btn_left", "btn_right"})
        SetVisibleOf(panel, hidden, false);
    CElement* upgrade = FindChild(panel, "btn_upgrade");
    if (upgrade != nullptr) {
        upgrade->SetEnable(false);
        upgrade->SetVisible(false);
    }
    const CEquipmentInfo& piece = *entry->piece;
    const SEquipmentSetting* equipment = piece.GetEquipmentSetting();
    const SItemSetting* item = piece.GetItemSetting();
    const bool rune = equipment->Pos == kRunePos;
    std::vector<int> owned;
    PublicMethod::CollectOwnedEquipTeamPieces(m_kernel, equipment->TeamId, owned);
    const bool hasNext =
        item->NextId > 0 && PublicMethod::FindEquipmentSetting(m_kernel, item->NextId) != nullptr;
    if (hasNext) {
        const SEquipmentSetting* target = FindEquipmentAtLevel(piece, m_targetLevel);
        CElement* box = FindChild(panel, rune ? "gbox_rune_upgrade" : "gbox_equip_upgrade");
        if (box != nullptr) box->SetVisible(true);
        if (rune)
            FillRuneUpgradeInfo(box, piece, target);
        else
            FillEquipmentUpgradeInfo(box, piece, target);
        if (upgrade != nullptr) {
            upgrade->SetVisible(true);
            // With a piece at tier 2 and target 3 the button is enabled; a target equal to the
            // present tier would disable it. As with forging, the cost is tested on the click.
            upgrade->SetEnable(m_corps != nullptr && piece.GetTierLevel() < m_targetLevel);
        }
        const SEquipmentSetting* below = FindEquipmentAtLevel(piece, m_targetLevel - 1);
        // The target may not sink to the present tier. At tier 2 with target 3 the left arrow is
        // hidden, as 2 is not above 2; with target 4 it appears, as 3 is. The right arrow needs an
        // equipment row one level above the target.
        SetVisibleOf(panel, "btn_left", below != nullptr && m_targetLevel - 1 > piece.GetTierLevel());
        SetVisibleOf(panel, "btn_right", FindEquipmentAtLevel(piece, m_targetLevel + 1) != nullptr);
    } else {
        CElement* box = FindChild(panel, rune ? "gbox_rune_max" : "gbox_equip_max");
        if (box != nullptr) box->SetVisible(true);
        PublicMethod::SEffectCodes codes;
        if (rune)
            PublicMethod::ShowRuneInfo(m_kernel, m_form, box, &piece, codes);
        else
            PublicMethod::ShowOwnedEquipmentInfo(m_kernel, m_form, box, &piece, owned, {}, codes);
        // At the highest level there is no second level to compare with, so the level pair and its
        // arrow are hidden after the info has been filled.
        SetVisibleOf(box, "lbl_item_cur_level", false);
        SetVisibleOf(box, "img_level_arrow", false);
        SetVisibleOf(box, "lbl_item_to_level", false);
    }
    ShowCost(panel, SumUpgradeCost(piece, m_targetLevel));
}

// The header both upgrade panels share: the name, the two levels and the
// target's photo on its quality back.
void CSceneForge::FillUpgradeHeader(CElement* panel, const SItemSetting& item, const SItemSetting& target) {
    // Both settings must be valid, as they arrive by reference. The name comes from the present
    // piece, the photo and its back from the target.
    SetRawText(FindChild(panel, "lbl_item_name"), PublicMethod::GetItemName(m_kernel, &item));
    SetVisibleOf(panel, "lbl_item_cur_level", true);
    SetVisibleOf(panel, "img_level_arrow", true);
    SetVisibleOf(panel, "lbl_item_to_level", true);
    SetRawText(FindChild(panel, "lbl_item_cur_level"), Format("Lv%d", item.Level));
    SetRawText(FindChild(panel, "lbl_item_to_level"), Format("Lv%d", target.Level));
    PublicMethod::SetItemPhoto(FindChild(panel, "img_sel_item_icon"), &target);
    SetImageOf(panel, "img_item_quality", "ui_bg_equip_1.png");
    PublicMethod::SetEquipBackBig(FindChild(panel, "img_item_quality"), &target);
}

// Shows the piece as it would be at the target level and marks what changes on the way. Both lists
// are emptied, then filled from the top down, so the order of the calls is the order on screen.
// FinishEffects has to come last, because it measures the rows.
void CSceneForge::FillEquipmentUpgradeInfo(CElement* panel, const CEquipmentInfo& piece,
                                           const SEquipmentSetting* target) {
    if (panel == nullptr) return;
    const SEquipmentSetting* current = piece.GetEquipmentSetting();
    const SItemSetting* item = piece.GetItemSetting();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* targetItem =
        target != nullptr && data != nullptr ? data->GetItemSetting(target->Id) : item;
    // Without a target row the piece is compared with itself, so the rows show its present values
    // and none is marked as improved.
    if (target == nullptr) target = current;
    CElement* props = FindChild(panel, "rpt_prop");
    CElement* effects = FindChild(panel, "rpt_effect");
    EmptyRows(props);
    EmptyRows(effects);
    FillUpgradeHeader(panel, *item, *targetItem);

    // Properties, with the gain against the current row.
    float height = 0.0f;
    // One row for each ability the target raises; values of 0 or less get none. Index 0 stands for
    // ability 1 in the icon and name keys. A rise from 5 to 8 in the first list shows +8% in the
    // improved colour, while 8 to 8 keeps the normal one. The added heights size the property list
    // below.
    const auto abilityRows = [&](const std::vector<int>& now, const std::vector<int>& then,
                                 const char* format) {
        for (size_t i = 0; i < then.size(); ++i) {
            if (then[i] <= 0) continue;
            const int ability = static_cast<int>(i) + 1;
            const bool improved = i < now.size() && now[i] < then[i];
            height +=
                PublicMethod::AddPropRow(m_form, props, Format("ui_ico_general_ability_%d.png", ability),
                                         Format("ability_name_%d", ability), Format(format, then[i]),
                                         improved ? kImproved : PublicMethod::kEquipTextColour, improved,
                                         PublicMethod::kEquipPropRowHeight);
        }
    };
    abilityRows(current->RiseAbilities, target->RiseAbilities, "+%d%%");
    abilityRows(current->PlusAbilities, target->PlusAbilities, "+%d");
    // Buffs are compared slot by slot, up to the end of the shorter list, and a different id in
    // the same slot counts as an improvement.
    for (size_t i = 0; i < target->BuffIds.size() && i < current->BuffIds.size(); ++i) {
        const bool improved = current->BuffIds[i] != target->BuffIds[i];
        height += PublicMethod::AddPropRow(m_form, props, "", Format("buff_name_%d", target->BuffIds[i]), "",
                                           improved ? kImproved : PublicMethod::kEquipTextColour, improved,
                                           PublicMethod::kEquipPropRowHeight);
    }
    if (props != nullptr) props->SetHeight(height);

    // Level effects, the infusion, the set and the description.
    const PublicMethod::SEffectCodes codes;
    if (data != nullptr) {
        std::vector<const SItemSetting*> levels;
        data->GetItemsOfBase(levels, BaseOf(item));
        std::stable_sort(levels.begin(), levels.end(),
                         [](const SItemSetting* a, const SItemSetting* b) { return a->Level < b->Level; });
        for (const SItemSetting* level : levels) {
            const SEquipmentSetting* row = PublicMethod::FindEquipmentSetting(m_kernel, level->Id);
            if (row == nullptr || row->BuffIds.empty()) continue;
            const std::string text =
                PublicMethod::FillLocal(m_kernel, "need_level", {std::to_string(level->Level)}) +
                PublicMethod::JoinBuffNames(m_kernel, row->BuffIds);
            // Three cases by level. With the piece at level 3 and target 5, effects of levels 1 to
            // 3 are normal, 4 and 5 are highlighted as gained by this upgrade, and 6 and above are
            // inactive.
            if (level->Level <= item->Level) {
                PublicMethod::AddEffectRow(m_form, effects, text, codes.normal, codes.highlight, false,
                                           false);
            } else if (level->Level > targetItem->Level) {
                PublicMethod::AddEffectRow(m_form, effects, text, codes.inactive, codes.inactive, false,
                                           false);
            } else {
                PublicMethod::AddEffectRow(m_form, effects, text, codes.highlight, codes.highlight, true,
                                           false);
            }
        }
        PublicMethod::AddEmptyRow(effects);
        const SEquipmentInfusionSetting* infusion = nullptr;
        if (piece.GetInfusionId() > 0) {
            const auto& rows = GetDataTable<SEquipmentInfusionTable>(*data).Map;
            if (const auto found = rows.find(piece.GetInfusionId()); found != rows.end())
                infusion = found->second;
        }
        // A piece with an infusion shows its effect. One without shows a hint instead if the
        // infusion type changes between the present and the target row. An infusion id with no
        // table row counts as none.
        if (infusion != nullptr) {
            PublicMethod::AddTitleRow(m_form, effects, "infusion_title", PublicMethod::kEquipTitleColour,
                                      kTitleFont);
            PublicMethod::AddEffectRow(m_form, effects,
                                       PublicMethod::JoinBuffNames(m_kernel, infusion->BuffIds), codes.normal,
                                       codes.highlight, false, false);
            PublicMethod::AddEmptyRow(effects);
        } else if (current->InfusionType != target->InfusionType) {
            PublicMethod::AddTitleRow(m_form, effects, "infusion_title", PublicMethod::kEquipTitleColour,
                                      kTitleFont);
            PublicMethod::AddEffectRow(m_form, effects, PublicMethod::Localise(m_kernel, "add_infusion"),
                                       codes.highlight, codes.highlight, true, false);
            PublicMethod::AddEmptyRow(effects);
        }
        if (current->TeamId > 0) {
            PublicMethod::AddTitleRow(m_form, effects, Format("equip_team_%d", current->TeamId),
                                      PublicMethod::kEquipTitleColour, kTitleFont);
            std::vector<int> owned;
            PublicMethod::CollectOwnedEquipTeamPieces(m_kernel, current->TeamId, owned);
            std::vector<const SEquipmentTeamSetting*> bonuses;
            GetEquipmentTeamBonuses(*data, current->TeamId, bonuses);
            for (const SEquipmentTeamSetting* bonus : bonuses) {
                // A bonus is active once the player owns at least NeedCount pieces of the set.
                // With two owned, the bonus for 2 is drawn as normal and the one for 4 as
                // inactive.
                const bool active = static_cast<int>(owned.size()) >= bonus->NeedCount;
                for (size_t i = 0; i < bonus->BuffIds.size(); ++i) {
                    const std::string name =
                        PublicMethod::Localise(m_kernel, Format("buff_name_%d", bonus->BuffIds[i]));
                    // The needed count is written in front of the first buff only. A bonus with
                    // two buffs gives two rows, the second with just the name, so they read as one
                    // group.
                    const std::string text =
                        i == 0 ? PublicMethod::FillLocal(m_kernel, "equip_team_effect",
                                                         {std::to_string(bonus->NeedCount), name})
                               : name;
                    PublicMethod::AddEffectRow(m_form, effects, text, active ? codes.normal : codes.inactive,
                                               active ? codes.normal : codes.inactive, false, false);
                }
            }
            PublicMethod::AddLineRow(effects);
            std::vector<const SEquipmentSetting*> parts;
            GetTeamEquipments(*data, current->TeamId, 1, parts);
            for (const SEquipmentSetting* part : parts) {
                const SItemSetting* partItem = data->GetItemSetting(part->Id);
                bool has = false;
                for (int id : owned) {
                    const SItemSetting* ownedItem = data->GetItemSetting(id);
                    // Compared by base id, so a set part counts as owned at whatever level the
                    // player has it. An owned 1203 with base 1200 matches the part 1201 with the
                    // same base.
                    has = has || (ownedItem != nullptr && partItem != nullptr &&
                                  BaseOf(ownedItem) == BaseOf(partItem));
                }
                const std::string text = PublicMethod::FillLocal(
                    m_kernel, "equip_team_part",
                    {PublicMethod::Localise(m_kernel, Format("equip_pos_%d", part->Pos)),
                     PublicMethod::GetItemNameById(m_kernel, part->Id)});
                PublicMethod::AddEffectRow(m_form, effects, text, has ? codes.normal : codes.inactive,
                                           has ? codes.normal : codes.inactive, false, false);
            }
            PublicMethod::AddEmptyRow(effects);
        }
    }
    PublicMethod::AddLineRow(effects);
    PublicMethod::AddTextRow(m_form, effects,
                             PublicMethod::Localise(m_kernel, Format("item_desc_%d", BaseOf(targetItem))),
                             PublicMethod::kEquipTextColour);
    FinishEffects(panel);
}

// The counterpart of FillEquipmentUpgradeInfo for runes: properties are the buffs themselves, and
// there are no rows for abilities, level effects or sets. It follows the same rule that a missing
// target shows the piece as it is.
void CSceneForge::FillRuneUpgradeInfo(CElement* panel, const CEquipmentInfo& piece,
                                      const SEquipmentSetting* target) {
    if (panel == nullptr) return;
    const SEquipmentSetting* current = piece.GetEquipmentSetting();
    const SItemSetting* item = piece.GetItemSetting();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SItemSetting* targetItem =
        target != nullptr && data != nullptr ? data->GetItemSetting(target->Id) : item;
    if (target == nullptr) target = current;
    CElement* props = FindChild(panel, "rpt_prop");
    CElement* effects = FindChild(panel, "rpt_effect");
    EmptyRows(props);
    EmptyRows(effects);
    FillUpgradeHeader(panel, *item, *targetItem);
    float height = 0.0f;
    for (size_t i = 0; i < target->BuffIds.size(); ++i) {
        std::string name = PublicMethod::Localise(m_kernel, Format("buff_name_%d", target->BuffIds[i]));
        int element = 0;
        // The icon tag goes in front of the text and is drawn by the label, so element 3 gives a
        // name starting with [ICON#element_3].
        if (PublicMethod::GetBuffElementType(m_kernel, target->BuffIds[i], element))
            name = Format("[ICON#element_%d]", element) + name;
        // A slot the present level lacks reads as 0, so a buff that the upgrade adds is marked
        // too. From {11} to {12, 30}, both rows are improved.
        const bool improved = ValueAt(current->BuffIds, i) != target->BuffIds[i];
        height += PublicMethod::AddPropRow(m_form, props, "", name, "",
                                           improved ? kImproved : PublicMethod::kEquipTextColour, improved,
                                           PublicMethod::kEquipPropRowHeight);
    }
    if (props != nullptr) props->SetHeight(height);
    const PublicMethod::SEffectCodes codes;
    if (piece.GetInfusionId() > 0 && data != nullptr) {
        const auto& rows = GetDataTable<SEquipmentInfusionTable>(*data).Map;
        if (const auto found = rows.find(piece.GetInfusionId()); found != rows.end()) {
            const SEquipmentInfusionSetting* infusion = found->second;
            PublicMethod::AddTitleRow(m_form, effects, "rune_infusion_title", PublicMethod::kEquipTitleColour,
                                      kTitleFont);
            const std::string need =
                PublicMethod::FillLocal(m_kernel, "need_level", {std::to_string(infusion->NeedLevel)});
            for (int buffId : infusion->BuffIds) {
                const std::string text = need + PublicMethod::DescribeBuffEffect(m_kernel, buffId);
                // The need is compared with both levels. With the rune at level 2 and target 4, a
                // need of 2 is already met, 3 or 4 is highlighted as reached by this upgrade, and
                // 5 stays inactive.
                if (infusion->NeedLevel <= item->Level)
                    PublicMethod::AddEffectRow(m_form, effects, text, codes.normal, codes.highlight, false,
                                               false);
                else if (infusion->NeedLevel > targetItem->Level)
                    PublicMethod::AddEffectRow(m_form, effects, text, codes.inactive, codes.inactive, false,
                                               false);
                else
                    PublicMethod::AddEffectRow(m_form, effects, text, codes.highlight, codes.highlight, true,
                                               false);
            }
        }
    }
    PublicMethod::AddLineRow(effects);
    PublicMethod::AddTextRow(m_form, effects,
                             PublicMethod::Localise(m_kernel, Format("item_desc_%d", BaseOf(targetItem))),
                             PublicMethod::kEquipTextColour);
    FinishEffects(panel);
}

// Shows no cost in this panel, so both lists are cleared. The button merely opens the infusion
// scene and is therefore enabled whenever a piece is selected.
void CSceneForge::ShowInfusionPanel() {
    CElement* panel = FindElement("gbox_infusion_equip_info");
    const SGridEntry* entry = SelectedEntry();
    if (panel == nullptr || entry == nullptr) return;
    panel->SetVisible(true);
    SetVisibleOf(m_form, "img_info_back", true);
    if (CElement* box = FindChild(panel, "gbox_cost")) {
        for (const char* list : {"rpt_cost_value", "rpt_cost_item"}) {
            if (auto* rows = FindChild<CRepeater>(box, list)) rows->SetItemCount(0, true);
        }
    }
    if (CElement* button = FindChild(panel, "btn_infusion")) button->SetEnable(true);
    FillInfusionInfo(FindChild(panel, "gbox_equip_infusion"), *entry->piece);
}

// Describes the piece at its present level only, so the arrow and the second level are hidden and
// an effect is either reached or inactive. Both settings are used without a test, as
// BuildInfusionList lets through only pieces that have them.
void CSceneForge::FillInfusionInfo(CElement* panel, const CEquipmentInfo& piece) {
    if (panel == nullptr) return;
    const SItemSetting* item = piece.GetItemSetting();
    const SEquipmentSetting* equipment = piece.GetEquipmentSetting();
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    SetRawText(FindChild(panel, "lbl_item_name"), PublicMethod::GetItemName(m_kernel, item));
    PublicMethod::SetItemPhoto(FindChild(panel, "img_sel_item_icon"), item);
    SetImageOf(panel, "img_item_quality", "ui_bg_equip_1.png");
    PublicMethod::SetEquipBackBig(FindChild(panel, "img_item_quality"), item);
    SetRawText(FindChild(panel, "lbl_item_cur_level"), Format("Lv%d", item->Level));
    SetVisibleOf(panel, "lbl_item_cur_level", item->Level > 0);
    SetVisibleOf(panel, "img_level_arrow", false);
    SetVisibleOf(panel, "lbl_item_to_level", false);
    PublicMethod::FillEquipmentPropRows(m_kernel, m_form, panel, equipment->RiseAbilities,
                                        equipment->PlusAbilities, piece.GetEffects());
    CElement* effects = FindChild(panel, "rpt_effect");
    EmptyRows(effects);
    const PublicMethod::SEffectCodes codes;
    if (data != nullptr) {
        std::vector<const SItemSetting*> levels;
        data->GetItemsOfBase(levels, BaseOf(item));
        std::stable_sort(levels.begin(), levels.end(),
                         [](const SItemSetting* a, const SItemSetting* b) { return a->Level < b->Level; });
        for (const SItemSetting* level : levels) {
            const SEquipmentSetting* row = PublicMethod::FindEquipmentSetting(m_kernel, level->Id);
            if (row == nullptr || row->BuffIds.empty()) continue;
            const bool reached = level->Level <= item->Level;
            PublicMethod::AddEffectRow(
                m_form, effects,
                PublicMethod::FillLocal(m_kernel, "need_level", {std::to_string(level->Level)}) +
                    PublicMethod::JoinBuffNames(m_kernel, row->BuffIds),
                reached ? codes.normal : codes.inactive, reached ? codes.highlight : codes.inactive, false,
                false);
        }
        const auto& rows = GetDataTable<SEquipmentInfusionTable>(*data).Map;
        // The infusion part appears only if the table knows the id. Without it the list goes on to
        // the description.
        if (const auto found = rows.find(piece.GetInfusionId()); found != rows.end()) {
            PublicMethod::AddEmptyRow(effects);
            // The title row carries the button of the possible infusions.
            PublicMethod::AddInfusionTitleRow(m_form, effects, "infusion_title",
                                              PublicMethod::kEquipTitleColour, kTitleFont);
            PublicMethod::AddInfusionEffectRow(
                m_form, effects, PublicMethod::JoinBuffNames(m_kernel, found->second->BuffIds),
                found->second->Quality, codes.highlight, codes.highlight, false, false);
        }
    }
    PublicMethod::AddLineRow(effects);
    PublicMethod::AddTextRow(m_form, effects,
                             PublicMethod::Localise(m_kernel, Format("item_desc_%d", BaseOf(item))),
                             PublicMethod::kEquipTextColour);
    FinishEffects(panel);
}

// ---- Forging ----

void CSceneForge::OnCreate() {
    // Refuses a blueprint that is not held or at its limit, but lets one with missing materials
    // through to the cost check. That check is given the scene, and answers to boxes not known
    // here go back to PublicMethod through OnBoxAnswer.
    if (m_busy || m_blueprintId <= 0) return;
    const int state = GetBlueprintState(m_blueprintId);
    if (state == Forge::kNotHeld || state == Forge::kAtLimit) return;
    const SItemSetting* product = Product(m_blueprintId);
    if (product == nullptr) return;
    // A negative gold cost is raised to 0 before the check, in line with ShowCreatePanel, which
    // shows gold only above 0.
    if (!PublicMethod::CheckCostAffordable(m_kernel, this, 0, std::max(product->UpCostGold, 0),
                                           product->UpCostNums.Items, 1))
        return;
    ForgeEquipment();
}

// Does the forging without asking again, so the caller has to have checked the cost. On failure it
// returns before the sound, the report, the reward window and the save.
bool CSceneForge::ForgeEquipment() {
    if (m_corps == nullptr || m_itemStorage == nullptr) return false;
    // Copied because SelectDefault below may change m_blueprintId, while the state still has to be
    // read for the blueprint just used.
    const int blueprintId = m_blueprintId;
    const SItemSetting* product = Product(blueprintId);
    if (product == nullptr || !Forge::ForgeEquipment(m_kernel, *m_corps, blueprintId)) return false;
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_StrikeIron.wav");
    const int state = GetBlueprintState(blueprintId);
    // A blueprint now used up or at its limit moves to another group, so the list is built anew
    // and its first row selected. Otherwise the rows stay where they are and the player can go on
    // forging the same one.
    if (state == Forge::kNotHeld || state == Forge::kAtLimit) {
        BuildBlueprintList();
        SelectDefault();
        RefreshMarks();
    } else {
        RefreshBlueprintStates(false);
    }
    RefreshPanel();
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostCostAction(kCostType, product->Id, kDoMake, 1);
    SBag bag;
    bag.Items.emplace_back(product->Id, 1);
    m_corps->ShowReward("obtain_title", bag);
    // Saved last, when the forging and the reward window are done.
    Save();
    return true;
}

// ---- Upgrading ----

void CSceneForge::OnUpgrade() {
    // Checks the selection and the cost of the whole jump, then upgrades and redraws. The price
    // covers every step up to the target: from tier 2 to 5 it is the sum SumUpgradeCost returns,
    // the same one the panel shows.
    if (m_busy || m_itemBank == nullptr || m_corps == nullptr) return;
    const SGridEntry* entry = SelectedEntry();
    if (entry == nullptr || entry->piece->GetTierLevel() >= m_targetLevel) return;
    // Copied out of the entry, because FinishUpgrade rebuilds m_gridEntries and the entry pointer
    // is dead from then on. The piece itself belongs to the bank and is still used for the report
    // below.
    CEquipmentInfo* piece = entry->piece;
    const SBag cost = SumUpgradeCost(*piece, m_targetLevel);
    if (!PublicMethod::CheckCostAffordable(m_kernel, this, 0, cost.GetCounter(kGoldType), cost.Items, 1))
        return;
    UpgradeEquipment(piece, m_targetLevel);
    FinishUpgrade(piece);
    if (IUserActions* actions = GetUserActions(m_kernel)) {
        const SItemSetting* item = piece->GetItemSetting();
        if (item != nullptr) actions->PostCostAction(kCostType, BaseOf(item), kDoMake, piece->GetTierLevel());
    }
}

// Changes the piece and saves, but leaves the screen to FinishUpgrade. A target at or below the
// present tier is refused. The wearer is refreshed after the change, so that it is worked out from
// the new level, and before the save.
bool CSceneForge::UpgradeEquipment(CEquipmentInfo* piece, int targetLevel) {
    if (piece == nullptr || m_corps == nullptr || m_itemStorage == nullptr) return false;
    if (targetLevel <= piece->GetTierLevel()) return false;
    if (!Forge::UpgradeEquipment(m_kernel, *m_corps, *piece, targetLevel)) return false;
    ForgeScreens::RefreshWearer(m_kernel, piece);
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_StrikeIron.wav");
    Save();
    return true;
}

// The new level can change the piece's place in the sorted list, so its old index is useless and
// it is found again by address. If it moves from index 0 to 3, the selection follows it, and the
// target becomes its new tier plus one.
void CSceneForge::FinishUpgrade(CEquipmentInfo* piece) {
    m_gridIndex = -1;
    BuildList();
    for (size_t i = 0; i < m_gridEntries.size(); ++i) {
        if (m_gridEntries[i].piece != piece) continue;
        m_gridIndex = static_cast<int>(i);
        m_targetLevel = piece->GetTierLevel() + 1;
    }
    RefreshMarks();
    RefreshPanel();
    PlayLight("skel_anim_up_light");
}

// Target 2 is the floor, the first step above tier 1. The limit for a piece of a higher tier comes
// from ShowUpgradePanel, which hides the left arrow once the next lower target would not be above
// its tier.
void CSceneForge::LowerTarget() {
    if (m_busy || m_targetLevel <= 2) return;
    --m_targetLevel;
    PlayLevelChangeFade();
}

// Has no upper test of its own: ShowUpgradePanel hides the right arrow when no equipment row
// exists one level up.
void CSceneForge::RaiseTarget() {
    if (m_busy) return;
    ++m_targetLevel;
    PlayLevelChangeFade();
}

// Fades the panel almost out, changes its content while it can hardly be seen, and fades it back
// in. With no action manager or panel the content changes at once.
void CSceneForge::PlayLevelChangeFade() {
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    CElement* panel = FindElement("gbox_upgrade_equip_info");
    if (actions == nullptr || panel == nullptr) {
        RefreshPanel();
        m_busy = false;
        return;
    }
    // Set before the sequence starts, to keep clicks from changing the selection or the target in
    // mid-fade. The last step clears it about 0.7 seconds later; if it stayed set, the tabs, lists
    // and actions that test it would stop responding.
    m_busy = true;
    actions->StopActionsOf(panel);
    const auto fade = [actions](int from, int to, float seconds) {
        auto* step = static_cast<CUIFade*>(actions->CreateAction(kFadeAction));
        step->Prepare(seconds);
        step->from = from;
        step->to = to;
        // Signed difference over the whole step: fading out from 255 to 10 gives -245, fading in
        // gives 245.
        step->delta = to - from;
        return step;
    };
    const auto call = [actions](std::function<void()> callback) {
        auto* step = static_cast<CUICallFunc*>(actions->CreateAction(kCallAction));
        step->callback = std::move(callback);
        return step;
    };
    // The order is the effect: refreshing before the first fade would show the new values too
    // early, and clearing m_busy before the last would let a click in. The callbacks hold this, so
    // the scene has to outlive the running sequence.
    CVarSet steps;
    CVarSet::AddPointer(steps, fade(255, 10, 0.2f));
    CVarSet::AddPointer(steps, call([this] { RefreshPanel(); }));
    CVarSet::AddPointer(steps, fade(10, 255, 0.5f));
    CVarSet::AddPointer(steps, call([this] { m_busy = false; }));
    if (CUIAction* run = actions->CreateSequence(steps)) {
        run->Run(panel);
    } else {
        // Without a sequence no callback will run, so its two jobs are done here: show the new
        // target and release the input.
        RefreshPanel();
        m_busy = false;
    }
}

// Makes the light visible, hidden since OnEntry, and starts its effect. A missing element or
// kernel means no light and nothing else, so callers need not test for it.
void CSceneForge::PlayLight(const char* name) {
    auto* light = dynamic_cast<CSkeletonAnimation*>(FindElement(name));
    if (light == nullptr || m_kernel == nullptr) return;
    light->SetVisible(true);
    PublicMethod::ShowSkeletonEffect(m_kernel, light, "effect_ui8", "default", 0, nullptr);
}

// ---- Splitting ----

void CSceneForge::AskSplit() {
    // Only asks. The split follows when the box comes back as kSplitBox with OK, and
    // m_splitSelection carries the choice until then.
    if (m_busy || m_splitSelection.empty()) return;
    ShowMessageBox(this, kSplitBox, "remind", "forge_split_tips", false, true);
}

// Turns the chosen indices into pieces and has the bank split them. The bank fills the bag with
// what is gained and recycled with the ids to report. If it refuses, the method returns with the
// selection kept and nothing granted.
void CSceneForge::SplitSelection() {
    if (m_itemBank == nullptr || m_corps == nullptr || m_splitSelection.empty()) return;
    std::vector<const CEquipmentInfo*> pieces;
    for (int index : m_splitSelection) {
        if (index >= 0 && index < static_cast<int>(m_gridEntries.size()))
            pieces.push_back(m_gridEntries[static_cast<size_t>(index)].piece);
    }
    SBag bag;
    std::vector<int> recycled;
    if (!m_itemBank->SplitEquipment(pieces, bag, &recycled)) return;
    if (IUserActions* actions = GetUserActions(m_kernel)) {
        for (int id : recycled) actions->PostCostAction(kCostType, id, kDoRecycle, 1);
    }
    // The gain is credited before the list and panel are redrawn. The same bag then feeds the
    // reward window, so what is shown is what was applied.
    m_corps->ApplyBag(bag);
    // The indices belong to the list before the split. They must be dropped before BuildList, or
    // they would mark other pieces that have moved up into those places.
    m_splitSelection.clear();
    BuildList();
    RefreshMarks();
    RefreshPanel();
    m_corps->ShowReward("obtain_title", bag);
    Save();
}

// ---- Infusion ----

void CSceneForge::OpenInfusion() {
    // Hands over the piece itself, not a copy, so the infusion scene works on the one selected
    // here. The result comes back through the SceneEvent_Infusion event and not as a return value.
    if (m_busy || m_corps == nullptr) return;
    const SGridEntry* entry = SelectedEntry();
    ISceneManager* manager = GetSceneManager();
    if (entry == nullptr || manager == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, entry->piece);
    manager->OpenScene("SceneInfusion", arguments);
}

// Passes the item's table entry instead of the piece, so the opened scene learns the kind of item
// but not which piece was selected.
void CSceneForge::OpenGemStones() {
    if (m_busy) return;
    const SGridEntry* entry = SelectedEntry();
    ISceneManager* manager = GetSceneManager();
    if (entry == nullptr || entry->piece == nullptr || manager == nullptr) return;
    CVarSet arguments;
    CVarSet::AddPointer(arguments, const_cast<SItemSetting*>(entry->piece->GetItemSetting()));
    manager->OpenScene("SceneOpGemStone", arguments);
}

void CSceneForge::OpenInfusionPropInfo() {
    ISceneManager* manager = GetSceneManager();
    if (m_position < 0 || manager == nullptr) return;
    CVarSet arguments;
    // That scene is given positions counted from 1, so position 0 is sent as 1 and position 3 as
    // 4.
    CVarSet::AddInt(arguments, m_position + 1);
    manager->OpenScene("SceneInfusionPropInfo", arguments);
}

// The event may arrive when the form is gone, and then there is nothing to redraw. The list is
// left alone: the selected piece is the same object, so redrawing the panel is enough to show its
// new infusion.
void CSceneForge::OnInfused() {
    if (GetForm() == nullptr) return;
    if (m_kernel != nullptr) m_kernel->PlaySound("sfx_StrikeIron.wav");
    RefreshPanel();
    PlayLight("skel_anim_infusion_light");
}

// ---- Message boxes ----

void CSceneForge::OnBoxAnswer(int boxId) {
    // Continues the action that was waiting for the box. kMedalCoverBox is shared by forging and
    // upgrading, so the current tab decides which one goes on. An id not handled here is passed on
    // to the resource prompt.
    if (boxId == kSplitBox) {
        SplitSelection();
        return;
    }
    if (boxId == kMedalCoverBox && m_mode == kBlueprints) {
        ForgeEquipment();
        return;
    }
    if (boxId == kMedalCoverBox && m_mode == kUpgrade) {
        const SGridEntry* entry = SelectedEntry();
        if (entry == nullptr) return;
        // As in OnUpgrade, the piece is taken out of the entry before FinishUpgrade rebuilds the
        // list it lies in.
        CEquipmentInfo* piece = entry->piece;
        UpgradeEquipment(piece, m_targetLevel);
        FinishUpgrade(piece);
        return;
    }
    PublicMethod::OnResourcePromptResult(m_kernel, this, boxId);
}
