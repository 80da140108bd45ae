/*
 * Runs the troop screen: tabs by type and nation group, a list of cards, one selected troop, and
 * dots that point to news. BuildTable sorts the troops into m_table on entry, and the card list
 * and tab dots are read from it. A choice of tab changes m_type or m_group, drops the selection
 * and rebuilds the cards, while a choice of card changes only m_selected and what depends on it.
 * When a troop changes elsewhere, RefreshCards rewrites the cards in place. The Refresh methods
 * read the current fields, so those must be set first.
 */
#include "troops/CSceneTroopMain.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "builders/TroopTabBuilders.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "ports/IProgress.h"
#include "ports/ISceneManager.h"
#include "profile/CTroopBank.h"
#include "troops/TroopScreens.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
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
constexpr int kAllGroupsType = 6;

CSceneTroopMain* Self(CSceneBase* scene) { return static_cast<CSceneTroopMain*>(scene); }

// Null without a kernel or a progress entity; the callers then act as if no tip were set.
IProgress* Progress(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<IProgress*>(kernel->GetEntity("Progress")) : nullptr;
}

// Troop 12 gives "unlockTroop12". The test for a tip and its clearing must use this same key, or a
// dot would never go out.
std::string TipName(int troopId) { return Format("unlockTroop%d", troopId); }

// Types 3 and 6 list every nation group together.
bool ListsAllGroups(int type) { return type == TroopScreens::kShipType || type == kAllGroupsType; }

}  // namespace

bool CSceneTroopMain::Init(CKernel* kernel) {
    m_store = TroopScreens::TroopStore(kernel);
    // The troop pieces are had for seals at the item exchange.
    RegisterGuiEvent(kClick, "btn_item_exchange", [](CKernel*, CElement*, CSceneBase* scene) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene("SceneItemExchange", CVarSet());
    });
    // The tabs of one list share a handler, and the tag of the clicked tab says which type or
    // group it stands for. The card buttons work the same way with the troop id.
    RegisterGuiEvent(kClick, "btn_troops_type", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectType(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_troops_type_c", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectGroup(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_troop", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTroop(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_troop_info", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        // The button has no say in which troop is shown; the selected one is used. The arguments
        // are mode 1, the troop id, size 1 and the reached level, with no general, so no bonuses
        // are added.
        const int troopId = Self(scene)->m_selected;
        ISceneManager* manager = scene->GetSceneManager();
        if (troopId <= 0 || manager == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments, troopId);
        CVarSet::AddInt(arguments, 1);
        CVarSet::AddInt(arguments,
                        TroopScreens::ReachedLevel(TroopScreens::Data(kernel), Self(scene)->m_store, troopId));
        manager->OpenScene("SceneTroopInfo", arguments);
    });
    RegisterGuiEvent(kClick, "btn_troops_upgrade", [](CKernel*, CElement*, CSceneBase* scene) {
        ISceneManager* manager = scene->GetSceneManager();
        if (Self(scene)->m_selected <= 0 || manager == nullptr) return;
        CVarSet arguments;
        CVarSet::AddInt(arguments, Self(scene)->m_selected);
        manager->OpenScene("SceneTroopUpgradeDetails", arguments);
    });
    // Refreshes in place rather than calling FillCards, which would scroll the list back to its
    // start and load the skeletons again.
    SubscribeSceneEvent("SceneEvent_TroopChanged", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneTroopMain*>(user)->RefreshCards();
    });
    return true;
}

bool CSceneTroopMain::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneTroopMain::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    // Set directly, because SelectType and SelectGroup return early when the value is unchanged
    // and would then fill nothing.
    m_type = 1;
    m_group = 0;
    // Must come before FillCards and RefreshDots, which both read the table.
    BuildTable();
    CElement* types = FindElement("rpt_troops_type");
    PublicMethod::FillTroopTypeTabs(m_kernel, types, false);
    PublicMethod::SelectTroopTypeTab(types, m_type);
    CElement* groups = FindElement("rpt_troops_type_c");
    PublicMethod::FillTroopSubTypeTabs(m_kernel, groups, m_type, false);
    PublicMethod::SelectTroopSubTypeTab(groups, m_group);
    RefreshGroupTabs();
    FillCards();
    RefreshSelection();
    RefreshUpgradeButton();
    RefreshDots();
    return true;
}

void CSceneTroopMain::OnExit() { UnloadForm(); }

void CSceneTroopMain::OnUpdate(CKernel* /*kernel*/, float dt) {
    m_pose.Update(dt);
}

// A closed child may have changed what an upgrade needs, so the tab dots are worked out again. The
// cards are left to SceneEvent_TroopChanged.
void CSceneTroopMain::OnChildSceneClosed(const std::string& /*name*/) { RefreshDots(); }

// Each type from 1 to kTypes starts with empty groups 0 and 1, so a type without troops still has
// a valid, empty list and its tab can be chosen.
void CSceneTroopMain::BuildTable() {
    m_table.clear();
    for (int type = 1; type <= TroopScreens::kTypes; ++type) m_table[type] = {{0, {}}, {1, {}}};
    for (const STroopSetting* troop : TroopScreens::ListedTroops(TroopScreens::Data(m_kernel), m_store, false)) {
        auto found = m_table.find(TroopScreens::DisplayType(*troop));
        // A troop whose display type has no tab is left out of the screen.
        if (found == m_table.end()) continue;
        if (ListsAllGroups(found->first)) {
            // The troop goes into both groups because m_group is kept when the type changes.
            // Whichever group was chosen last, the same full list is found.
            found->second[0].push_back(troop);
            found->second[1].push_back(troop);
        } else {
            found->second[TroopScreens::NationGroup(*troop)].push_back(troop);
        }
    }
}

// Ids come in the order of the cards. An unknown type or group gives an empty list.
std::vector<int> CSceneTroopMain::GetListed(int type, int group) const {
    std::vector<int> ids;
    const auto byType = m_table.find(type);
    if (byType == m_table.end()) return ids;
    const auto byGroup = byType->second.find(group);
    if (byGroup == byType->second.end()) return ids;
    for (const STroopSetting* troop : byGroup->second) ids.push_back(troop->Id);
    return ids;
}

// Two things earn a dot: an unlock the player has not looked at yet, or an upgrade that can be
// made now.
bool CSceneTroopMain::TroopHasDot(int troopId) const {
    const IProgress* progress = Progress(m_kernel);
    return (progress != nullptr && progress->HasProgressTip(TipName(troopId))) ||
           TroopScreens::IsUpgradableNow(m_kernel, troopId);
}

// A negative group means all groups of the type. Types that list a troop in both groups may test
// it twice, which does not change the answer.
bool CSceneTroopMain::TabHasDot(int type, int group) const {
    const auto byType = m_table.find(type);
    if (byType == m_table.end()) return false;
    for (const auto& [own, troops] : byType->second) {
        if (group >= 0 && own != group) continue;
        for (const STroopSetting* troop : troops) {
            if (TroopHasDot(troop->Id)) return true;
        }
    }
    return false;
}

// Used for new cards and for cards already on screen, so each mark is set both on and off; a lock
// shown earlier has to vanish once the troop is unlocked. The skeleton is left alone.
void CSceneTroopMain::FillCard(CElement* card, const STroopSetting& troop) {
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    const int level = TroopScreens::ReachedLevel(data, m_store, troop.Id);
    PublicMethod::FillTroopCard(card, &troop, "", level, 1, nullptr, true);
    SetImageOf(card, "img_troop_icon", troop.Icon);
    const bool unlocked = m_store != nullptr && m_store->IsUnlocked(troop.Id);
    SetVisibleOf(card, "img_lock", !unlocked);
    SetTextKey(FindChild(card, "lbl_lock_desc"), Format("troop_scr_%d", troop.Id));
    const IProgress* progress = Progress(m_kernel);
    // The card's dot stands for the unlock tip alone, since an upgrade has its own mark in
    // gbox_can_up. The tab dots cover both.
    SetVisibleOf(card, "img_troop_dot", progress != nullptr && progress->HasProgressTip(TipName(troop.Id)));
    CElement* canUp = FindChild(card, "gbox_can_up");
    if (canUp == nullptr) return;
    canUp->SetVisible(TroopScreens::IsUpgradableNow(m_kernel, troop.Id));
    const CElement* levelBack = FindChild(card, "img_troop_level_back");
    auto* levelText = FindChild<CLabel>(card, "lbl_troop_level");
    if (levelBack != nullptr && levelBack->IsVisible() && levelText != nullptr) {
        // Places the mark 2 units after the level text: text at x 10 and 24 wide puts it at 36.
        // The width is read after FillTroopCard has been given the level.
        canUp->SetPosition(levelText->GetTextWidth(false) + levelText->GetX() + 2.0f, canUp->GetY());
    } else {
        // With no level shown, the middle of the mark lies at x 4: a mark 30 wide is placed at 4 -
        // 15 = -11.
        canUp->SetPosition(4.0f - canUp->GetWidth() * 0.5f, canUp->GetY());
    }
}

void CSceneTroopMain::FillCards() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (cards == nullptr) return;
    // The list is emptied and rewound before the lookups, so a type or group without an entry
    // leaves an empty list and not the cards of the tab before.
    cards->SetItemCount(0, true);
    if (auto* view = dynamic_cast<CScrollViewer*>(FindElement("sclv_troops"))) view->ScrollToStart(0, true);
    const auto byType = m_table.find(m_type);
    if (byType == m_table.end()) return;
    const auto byGroup = byType->second.find(m_group);
    if (byGroup == byType->second.end()) return;
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    for (const STroopSetting* troop : byGroup->second) {
        CElement* card = cards->AddItems(1);
        if (card == nullptr) continue;
        // The card's tag lets RefreshCards, RefreshSelection and SelectTroop find its troop again;
        // the button's tag is what the click handler passes on.
        card->SetTag(troop->Id);
        for (const char* name : {"btn_troop", "btn_troop_info"}) {
            if (CElement* button = FindChild(card, name)) button->SetTag(troop->Id);
        }
        FillCard(card, *troop);
        if (auto* skeleton = FindChild<CSkeletonAnimation>(card, "skel_troop"))
            PublicMethod::LoadTroopSkeleton(m_kernel, skeleton, troop, "", 0, nullptr, 1.0f);
        (void)data;
    }
}

// Finds each card's troop by its tag and rewrites the card, keeping the cards, their order and the
// scroll position. The table is not rebuilt, so no card is added or removed.
void CSceneTroopMain::RefreshCards() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (cards == nullptr || m_store == nullptr || TroopScreens::Data(m_kernel) == nullptr) return;
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        const STroopSetting* troop =
            card != nullptr ? TroopScreens::TroopRow(TroopScreens::Data(m_kernel), card->GetTag()) : nullptr;
        if (troop != nullptr) FillCard(card, *troop);
    }
    RefreshSelection();
    RefreshUpgradeButton();
}

// Must run before FillCards empties the list, since m_pose was last given a skeleton that belongs
// to one of those cards.
void CSceneTroopMain::ClearSelection() {
    m_pose.Rest();
    m_selected = 0;
}

void CSceneTroopMain::RefreshSelection() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (cards == nullptr) return;
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        if (card == nullptr) continue;
        // An m_selected of 0 means no selection, so then no card is marked, whatever its tag.
        const bool selected = m_selected > 0 && card->GetTag() == m_selected;
        SetVisibleOf(card, "img_sel", selected);
        SetVisibleOf(card, "btn_troop_info", selected);
        if (!selected) continue;
        // Starts again on each call with a selected card on screen, also when RefreshCards leads
        // here.
        m_pose.Attack(FindChild<CSkeletonAnimation>(card, "skel_troop"));
    }
}

// Showing and enabling are separate. A locked troop with a next level keeps a visible but disabled
// button, while a ship, a troop with no next level or no selected troop hides it.
void CSceneTroopMain::RefreshUpgradeButton() {
    CElement* button = FindElement("btn_troops_upgrade");
    if (button == nullptr) return;
    const CDataSystem* data = TroopScreens::Data(m_kernel);
    const STroopSetting* troop = TroopScreens::TroopRow(data, m_selected);
    button->SetEnable(troop != nullptr && m_store != nullptr && m_store->IsUnlocked(m_selected));
    button->SetVisible(m_type != TroopScreens::kShipType && troop != nullptr &&
                       TroopScreens::DisplayType(*troop) != TroopScreens::kShipType &&
                       TroopScreens::GetNextTroopLevel(data, m_store, m_selected) != nullptr);
}

// Where both nation groups are listed together there is nothing to choose, so an image takes the
// place of the group tabs.
void CSceneTroopMain::RefreshGroupTabs() {
    const bool all = ListsAllGroups(m_type);
    SetVisibleOf(GetForm(), "img_all_type_sub", all);
    SetVisibleOf(GetForm(), "rpt_troops_type_c", !all);
}

void CSceneTroopMain::RefreshDots() {
    if (auto* types = dynamic_cast<CRepeater*>(FindElement("rpt_troops_type"))) {
        for (int i = 0; i < types->GetItemCount(); ++i) {
            CElement* tab = types->GetItem(i);
            // The -1 makes a type tab light up for either group. The group tabs below look only at
            // the current type, so their dots must be redone when m_type changes.
            if (tab != nullptr) SetVisibleOf(tab, "img_tab_type_dot", TabHasDot(tab->GetTag(), -1));
        }
    }
    if (auto* groups = dynamic_cast<CRepeater*>(FindElement("rpt_troops_type_c"))) {
        for (int i = 0; i < groups->GetItemCount(); ++i) {
            CElement* tab = groups->GetItem(i);
            if (tab != nullptr) SetVisibleOf(tab, "img_tab_type_c_dot", TabHasDot(m_type, tab->GetTag()));
        }
    }
}

// Ignores the current type and types without a table entry. The group stays as it was.
// ClearSelection comes before FillCards, and RefreshGroupTabs shows or hides the group tabs for
// the new type.
void CSceneTroopMain::SelectType(int type) {
    if (type == m_type || m_table.count(type) == 0) return;
    m_type = type;
    PublicMethod::SelectTroopTypeTab(FindElement("rpt_troops_type"), type);
    ClearSelection();
    FillCards();
    RefreshSelection();
    RefreshUpgradeButton();
    RefreshDots();
    RefreshGroupTabs();
}

// Leaves the dots alone, since none of them depends on the chosen group.
void CSceneTroopMain::SelectGroup(int group) {
    if (group == m_group || group < 0 || group > 1) return;
    m_group = group;
    PublicMethod::SelectTroopSubTypeTab(FindElement("rpt_troops_type_c"), group);
    ClearSelection();
    FillCards();
    RefreshSelection();
    RefreshUpgradeButton();
}

void CSceneTroopMain::SelectTroop(int troopId) {
    if (troopId == m_selected || troopId <= 0) return;
    // The troop selected before goes back to rest before RefreshSelection starts the attack pose
    // on the new one.
    m_pose.Rest();
    m_selected = troopId;
    RefreshSelection();
    RefreshUpgradeButton();
    PublicMethod::PlayTroopSound(m_kernel, troopId);
    if (IProgress* progress = Progress(m_kernel); progress != nullptr && progress->HasProgressTip(TipName(troopId))) {
        // Selecting a troop counts as having seen its unlock, so the tip is cleared. Its dot is
        // then hidden directly on the card, which saves refilling the list and leaves the upgrade
        // mark as it is.
        progress->ClearProgressFlag(TipName(troopId));
        if (auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"))) {
            for (int i = 0; i < cards->GetItemCount(); ++i) {
                if (CElement* card = cards->GetItem(i); card != nullptr && card->GetTag() == troopId)
                    SetVisibleOf(card, "img_troop_dot", false);
            }
        }
    }
    // Comes after the tip is cleared, so that a tab whose last reason for a dot was this troop
    // loses it now.
    RefreshDots();
}
