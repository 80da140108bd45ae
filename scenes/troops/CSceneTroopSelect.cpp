/*
 * Lets the player choose which troop kind a general leads in one slot, either by swapping the
 * slot's troop or by recruiting a new one. OnEntry reads the general, mode and slot, builds a
 * table of troops by type, and fills the cards from it. Clicks on tabs and cards change m_type and
 * m_selected, after which the card marks and the information panel are redrawn from those two
 * fields. The ok button leads to TakeTroop, which changes the general at once or, if the troop
 * already has a leader, asks first and leaves the change to TakeFromOwner. A completed change ends
 * in Done, which saves, raises the change event and closes the scene.
 */
#include "troops/CSceneTroopSelect.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "builders/TroopTabBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CTroopBank.h"
#include "troops/TroopScreens.h"
#include "util/IVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The mode comes in as the second entry argument. Recruiting appends a troop with AddTroop,
// changing replaces the one in m_slot with SetTroop; with another value the cards are shown but
// TakeTroop changes nothing.
constexpr int kRecruit = 0;
constexpr int kChange = 1;
// Slot 0 holds the land troop. Every other slot number is treated as a ship slot, which also picks
// the navy form.
constexpr int kLandSlot = 0;
constexpr int kLegionSize = 3;
constexpr float kTopMargin = 20.0f;
constexpr float kAttrTipWidth = 300.0f;

CSceneTroopSelect* Self(CSceneBase* scene) { return static_cast<CSceneTroopSelect*>(scene); }

const SGeneralSetting* GeneralRow(const CDataSystem* data, int id) {
    if (data == nullptr) return nullptr;
    const auto& rows = GetDataTable<SGeneralTable>(*data).Map;
    const auto found = rows.find(id);
    return found != rows.end() ? found->second : nullptr;
}

// Gives 0 for a slot the general has not filled: with one troop in the list, slot 1 yields 0,
// which the rest of the scene reads as nothing selected.
int TroopInSlot(const CBankGeneralInfo& general, int slot) {
    const auto& troops = general.GetTroopIds();
    return slot >= 0 && slot < static_cast<int>(troops.size()) ? troops[slot] : 0;
}

}  // namespace

bool CSceneTroopSelect::Init(CKernel* kernel) {
    CCorps* corps = TroopScreens::Corps(kernel);
    // The bank stays part of the corps and is only pointed to here. Without a corps it is null and
    // OnEntry refuses to open the scene.
    m_bank = corps != nullptr ? &corps->GetBanks().GetGeneralBank() : nullptr;
    m_store = TroopScreens::TroopStore(kernel);
    RegisterGuiEvent(kClick, "btn_troops_type", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectType(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_troop", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTroop(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_troop_info", [](CKernel*, CElement* sender, CSceneBase* scene) {
        ISceneManager* manager = scene->GetSceneManager();
        auto* tip = manager != nullptr ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                                       : nullptr;
        if (tip == nullptr || sender == nullptr) return;
        const SGuiRect bounds = sender->GetDesignBounds();
        // The tip is anchored at the middle of the button's top edge: a button at x 100 with width
        // 40 gives 120.
        tip->ShowNameTip(Format("troop_desc_%d", sender->GetTag()), bounds.x + bounds.w * 0.5f, bounds.y, true,
                         300.0f, 0.0f, 0xffffffffu);
    });
    RegisterGuiEvent(kClick, "btn_prop_tips", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        // The property index sits in the tag of the row around the button, not on the button
        // itself. Index 0 is a valid property, while the attribute handler below accepts tags from
        // 1 up.
        CElement* row = sender != nullptr ? sender->GetParent() : nullptr;
        if (row != nullptr && row->GetTag() >= 0) PublicMethod::ShowTroopPropertyTip(kernel, sender, row->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_attr", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        if (sender != nullptr && sender->GetTag() >= 1)
            PublicMethod::ShowTroopAttributeTip(kernel, sender, sender->GetTag(), kAttrTipWidth, 0.0f);
    });
    RegisterGuiEvent(kClick, "btn_ok", [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->TakeTroop(); });
    // Every message box answers through the same event, so the handler compares the stored box id
    // with kOwnerBox before it moves a troop.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kOwnerBox)
                             Self(scene)->TakeFromOwner();
                     });
    return true;
}

bool CSceneTroopSelect::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTroopSelect::OnEntry(const IVarSet& arguments) {
    if (arguments.GetCount() < 3 || m_bank == nullptr) return false;
    m_general = static_cast<CBankGeneralInfo*>(arguments.GetPointer(0));
    m_mode = arguments.GetInt(1);
    m_slot = arguments.GetInt(2);
    if (!LoadForm(m_slot == kLandSlot ? kForm : kNavyForm, true)) return false;
    MoveFormBy(0.0f, kTopMargin);
    // The form stays open but empty in this case. The table is not built, so SelectType finds no
    // type to switch to and FillCards, which uses m_store unchecked for each card, is not reached
    // from there.
    if (m_store == nullptr || m_general == nullptr) return true;
    BuildTable();
    CElement* tabs = FindElement("rpt_troops_type");
    PublicMethod::FillTroopTypeTabs(m_kernel, tabs, false);
    // Ships have their own form and slot, so their tab is hidden instead of being left as a choice
    // for the land slot.
    if (auto* strip = dynamic_cast<CRepeater*>(tabs)) {
        for (int i = 0; i < strip->GetItemCount(); ++i) {
            CElement* tab = strip->GetItem(i);
            if (tab != nullptr && tab->GetTag() == TroopScreens::kShipType) tab->SetVisible(false);
        }
    }
    m_type = 1;
    if (m_mode == kChange) {
        m_selected = TroopInSlot(*m_general, m_slot);
        const STroopSetting* troop = TroopScreens::TroopRow(TroopScreens::Data(m_kernel), m_selected);
        // Only the land slot follows the type of its present troop. For a ship slot GetListed
        // ignores m_type, so it can stay at 1.
        if (m_slot == kLandSlot && troop != nullptr) m_type = TroopScreens::DisplayType(*troop);
        PublicMethod::SelectTroopTypeTab(tabs, m_type);
        FillCards();
        const std::vector<int> listed = GetListed();
        const auto at = std::find(listed.begin(), listed.end(), m_selected);
        if (at != listed.end()) {
            if (auto* view = dynamic_cast<CScrollViewer*>(FindElement("sclv_troops"))) {
                // ScrollBy is relative, so the view is put back to its start first. The offset is
                // the number of cards before the chosen one times the card width: index 2 with
                // cards 150 wide scrolls by 300.
                view->ScrollToStart(0, true);
                auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troops"));
                const float width = cards != nullptr && cards->GetItemCount() > 0 ? cards->GetItem(0)->GetWidth() : 0;
                view->ScrollBy({width * static_cast<float>(at - listed.begin()), 0.0f}, true);
            }
            MarkSelection(false);
            FillInfo();
        }
        SetTitle("change_troop");
    } else if (m_mode == kRecruit) {
        PublicMethod::SelectTroopTypeTab(tabs, m_type);
        FillCards();
        const std::vector<int> listed = GetListed();
        // Recruiting has no present troop to start from, so the first card is preselected, or 0
        // when the list is empty.
        m_selected = listed.empty() ? 0 : listed.front();
        MarkSelection(false);
        FillInfo();
        SetTitle("recruit_troop");
    } else {
        FillCards();
    }
    return true;
}

void CSceneTroopSelect::OnExit() { UnloadForm(); }

void CSceneTroopSelect::OnUpdate(CKernel* /*kernel*/, float dt) {
    m_pose.Update(dt);
}

void CSceneTroopSelect::BuildTable() {
    m_table.clear();
    // Creates an empty list for each type up front. SelectType accepts only types found in the
    // table, so a tab without troops can still be opened, and troops whose display type lies
    // outside the range are dropped below.
    for (int type = 1; type <= TroopScreens::kTypes; ++type) m_table[type];
    for (const STroopSetting* troop : TroopScreens::ListedTroops(TroopScreens::Data(m_kernel), m_store, true)) {
        auto found = m_table.find(TroopScreens::DisplayType(*troop));
        if (found != m_table.end()) found->second.push_back(troop);
    }
}

std::vector<int> CSceneTroopSelect::GetListed() const {
    std::vector<int> ids;
    // A ship slot always lists the ship type, whatever tab m_type names.
    const int type = m_slot == kLandSlot ? m_type : TroopScreens::kShipType;
    const auto found = m_table.find(type);
    if (found == m_table.end()) return ids;
    for (const STroopSetting* troop : found->second) ids.push_back(troop->Id);
    return ids;
}

CBankGeneralInfo* CSceneTroopSelect::OwnerOf(int troopId) const {
    // The standard ship is not tied to one general, so it is reported as having no owner and its
    // card shows no owner box.
    if (m_bank == nullptr || troopId == TroopScreens::kStandardShip) return nullptr;
    return m_bank->FindGeneralByTroop(troopId);
}

bool CSceneTroopSelect::FitsSlot(int troopId) const {
    const STroopSetting* troop = TroopScreens::TroopRow(TroopScreens::Data(m_kernel), troopId);
    // Both sides must agree: a land troop in slot 0 compares false with false and fits, a ship in
    // slot 0 compares true with false and does not. An id without a row fits no slot.
    return troop != nullptr && TroopScreens::IsShip(*troop) == (m_slot != kLandSlot);
}

void CSceneTroopSelect::FillCards() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troops"));
    if (cards == nullptr || m_general == nullptr) return;
    // The old cards are removed first because the loop appends one card per troop; without this a
    // tab change would add to the previous list.
    cards->SetItemCount(0, true);
    if (auto* view = dynamic_cast<CScrollViewer*>(FindElement("sclv_troops"))) view->ScrollToStart(0, true);
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    const SGeneralSetting* setting = m_general->GetSetting();
    // A row found for the general's skin replaces the general's own row, so the fitting troop is
    // taken from the skin. If the skin has no row, the own row stays in use.
    if (const SGeneralSetting* skin = GeneralRow(data, m_general->GetSkin()); skin != nullptr) setting = skin;
    const int fit = setting != nullptr ? setting->FitTroopId : 0;
    for (int troopId : GetListed()) {
        const STroopSetting* troop = TroopScreens::TroopRow(data, troopId);
        CElement* card = cards->AddItems(1);
        if (card == nullptr || troop == nullptr) continue;
        // MarkSelection finds the selected card by this tag, and the click handlers read the same
        // id from the tags of the two buttons set below.
        card->SetTag(troopId);
        for (const char* name : {"btn_troop", "btn_troop_info"}) {
            if (CElement* button = FindChild(card, name)) button->SetTag(troopId);
        }
        PublicMethod::FillTroopCard(card, troop, "", TroopScreens::ReachedLevel(data, m_store, troopId), kLegionSize,
                                    nullptr, true);
        SetImageOf(card, "img_troop_icon", troop->Icon);
        // The land troop that suits the general gets special type icons. The file name is the
        // troop icon without its extension: "abc.png" becomes "battleres.abc_special.png".
        if (!TroopScreens::IsShip(*troop) && troopId == fit) {
            if (auto* icons = FindChild<CRepeater>(card, "rpt_troop_type_icon")) {
                for (int i = 0; i < icons->GetItemCount(); ++i)
                    SetImageOf(icons->GetItem(i), "img_troop_type_icon",
                               Format("battleres.%s_special.png", troop->Icon.substr(0, troop->Icon.rfind('.')).c_str()));
            }
        }
        const CBankGeneralInfo* owner = OwnerOf(troopId);
        SetVisibleOf(card, "gbox_owner_general", owner != nullptr);
        if (owner != nullptr && owner->GetSetting() != nullptr) {
            SetImageOf(card, "img_owner_back", Format("general_quality_%d.png", owner->GetSetting()->Quality));
            PublicMethod::SetTextureOf(FindChild(card, "img_owner_head"),
                                       PublicMethod::GeneralHeadFile(owner->GetSetting()->Icon));
            // The wording differs when the owner is the very general being edited, compared by
            // general id.
            SetTextKey(FindChild(card, "lbl_owner_tips"), owner->GetGeneralId() == m_general->GetGeneralId()
                                                              ? "troop_has_owner2"
                                                              : "troop_has_owner");
        }
        SetVisibleOf(card, "gbox_locked", !m_store->IsUnlocked(troopId));
        SetTextKey(FindChild(card, "lbl_lock_desc"), Format("troop_scr_%d", troopId));
        if (auto* skeleton = FindChild<CSkeletonAnimation>(card, "skel_troop"))
            PublicMethod::LoadTroopSkeleton(m_kernel, skeleton, troop, "", 0, nullptr, 1.0f);
    }
}

// Updates every card, so the mark of the former choice is cleared in the same pass. The attack
// pose and sound are asked for only by SelectTroop; opening the scene and changing tabs mark the
// card silently.
void CSceneTroopSelect::MarkSelection(bool attack) {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troops"));
    if (cards == nullptr) return;
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        if (card == nullptr) continue;
        // The test for a positive id keeps cards with tag 0 from being marked when nothing is
        // selected.
        const bool selected = m_selected > 0 && card->GetTag() == m_selected;
        SetVisibleOf(card, "gbox_sel", selected);
        if (!selected || !attack) continue;
        m_pose.Attack(FindChild<CSkeletonAnimation>(card, "skel_troop"));
        PublicMethod::PlayTroopSound(m_kernel, m_selected);
    }
}

void CSceneTroopSelect::FillInfo() {
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    const STroopSetting* troop = TroopScreens::TroopRow(data, m_selected);
    // Set before the early return, so the button is also disabled when no troop is selected.
    if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(IsOkEnabled());
    if (troop == nullptr || m_general == nullptr) return;
    const STroopLevelSetting* row = GetTroopSetting(*data, m_selected, TroopScreens::ReachedLevel(data, m_store, m_selected));
    PublicMethod::TroopPropertyValues values;
    values.TroopId = m_selected;
    PublicMethod::ComputeTroopProperties(m_kernel, troop, row, values, kLegionSize, m_general);
    // A ship is shown with the current strength of the general's land troop, taken from the front
    // of the list. Only that one value is replaced; the others remain the ship's own.
    if (TroopScreens::IsShip(*troop) && !m_general->GetTroopIds().empty()) {
        const int landId = m_general->GetTroopIds().front();
        if (const STroopSetting* land = TroopScreens::TroopRow(data, landId)) {
            PublicMethod::TroopPropertyValues landValues;
            landValues.TroopId = landId;
            PublicMethod::ComputeTroopProperties(
                m_kernel, land, GetTroopSetting(*data, landId, TroopScreens::ReachedLevel(data, m_store, landId)),
                landValues, kLegionSize, m_general);
            values.StrengthCurrent = landValues.StrengthCurrent;
        }
    }
    PublicMethod::FillTroopPropertyRows(m_kernel, GetForm(), values, true);
    PublicMethod::FillTroopAttributeIcons(m_kernel, GetForm(), row);
}

bool CSceneTroopSelect::IsOkEnabled() const {
    if (m_selected <= 0 || m_store == nullptr || m_general == nullptr || !m_store->IsUnlocked(m_selected) ||
        !FitsSlot(m_selected))
        return false;
    // A troop this general already leads, in whichever slot, cannot be confirmed again.
    const auto& troops = m_general->GetTroopIds();
    return std::find(troops.begin(), troops.end(), m_selected) == troops.end();
}

void CSceneTroopSelect::SelectType(int type) {
    // The pose was given a skeleton from one of the cards, and FillCards below removes those
    // cards, so it is put to rest before they go.
    m_pose.Rest();
    if (type == m_type || m_table.count(type) == 0) return;
    m_type = type;
    PublicMethod::SelectTroopTypeTab(FindElement("rpt_troops_type"), type);
    FillCards();
    const std::vector<int> listed = GetListed();
    m_selected = listed.empty() ? 0 : listed.front();
    MarkSelection(false);
    FillInfo();
}

void CSceneTroopSelect::SelectTroop(int troopId) {
    // A click on the card already selected is ignored, so it does not restart the attack pose or
    // the sound.
    if (troopId == m_selected || troopId <= 0) return;
    m_pose.Rest();
    m_selected = troopId;
    MarkSelection(true);
    FillInfo();
}

// Called only after the general has been changed. The data is saved before the event is raised,
// and closing the scene comes last, so nothing here uses the scene after that request.
void CSceneTroopSelect::Done() {
    if (m_kernel != nullptr) {
        m_kernel->PlaySound("sfx_occupy.wav");
        if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    }
    RaiseSceneEvent("SceneEvent_TroopChanged", nullptr);
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(kName);
}

void CSceneTroopSelect::TakeTroop() {
    if (m_selected <= 0 || m_general == nullptr || m_bank == nullptr || m_store == nullptr) return;
    if (!m_store->IsUnlocked(m_selected) || !FitsSlot(m_selected)) return;
    // Handled before the owner check because no general owns this ship. It can replace the troop
    // in a slot but cannot be recruited.
    if (m_selected == TroopScreens::kStandardShip) {
        if (m_mode == kChange && m_general->SetTroop(m_slot, m_selected)) Done();
        return;
    }
    // Nothing is changed yet. An ok answer comes back through the handler registered in Init,
    // which calls TakeFromOwner with m_selected as it then stands.
    if (OwnerOf(m_selected) != nullptr) {
        ShowMessageBox(this, kOwnerBox, "remind", "troop_has_owner_tips", false, true);
        return;
    }
    bool taken = false;
    if (m_mode == kChange) taken = m_general->SetTroop(m_slot, m_selected);
    if (m_mode == kRecruit) taken = m_general->AddTroop(m_selected);
    // If the general refuses the troop, the scene stays open and nothing is saved.
    if (taken) Done();
}

void CSceneTroopSelect::TakeFromOwner() {
    // The owner is looked up again because the confirmation arrives later than the click that
    // asked for it.
    CBankGeneralInfo* owner = OwnerOf(m_selected);
    if (owner == nullptr || m_general == nullptr) return;
    if (m_mode == kChange) {
        // The exchange uses the same slot number on both generals, so it must exist in the shorter
        // list: with one and two troops the count is 1 and slot 1 is turned down.
        const int count = static_cast<int>(std::min(owner->GetTroopIds().size(), m_general->GetTroopIds().size()));
        if (m_slot < 0 || m_slot >= count) return;
        // Remembered before the slot is overwritten. If this general leads 101 and the owner 205,
        // the owner ends with 101 and this general with 205.
        const int mine = m_general->GetTroopIds()[m_slot];
        owner->SetTroop(m_slot, mine);
        m_general->SetTroop(m_slot, m_selected);
        Done();
    } else if (m_mode == kRecruit && m_slot == kLandSlot) {
        // Recruiting takes over the owner's whole list, not just the selected troop. The ids are
        // copied first, since the owner's list is cleared before they are added here.
        const std::vector<int> theirs = owner->GetTroopIds();
        owner->ClearTroops();
        for (int troopId : theirs) m_general->AddTroop(troopId);
        Done();
    }
}
