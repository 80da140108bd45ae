/*
 * Shows a catalogue of generals by quality and marks which of them the player owns. OnEntry builds
 * the catalogue from the data tables, sets up one tab per entry of kTabQualities and fills the
 * first; SelectTab then moves between qualities without building it again. The quality value ties
 * the parts together, as it is the tab button's tag, the value of m_tab and the key into
 * m_catalogue. The bank is consulted only for the lock marks, and a click on a head opens the
 * information screen from the table row.
 */
#include "generals/CSceneGeneralHandbook.h"

#include <algorithm>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/LabelBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "generals/GeneralScreens.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The general information screen's mode for a general shown from its row.
constexpr int kInfoFromSetting = 5;

CSceneGeneralHandbook* Self(CSceneBase* scene) { return static_cast<CSceneGeneralHandbook*>(scene); }

}  // namespace

// Groups two sources by quality, the luck pool first and then the generals of the catalogue
// source. If one quality has pool ids 7, 3 and source ids 9, 2, its list reads 7, 3, 2, 9: the
// pool keeps its given order and only the second part is sorted.
CSceneGeneralHandbook::TCatalogue CSceneGeneralHandbook::BuildCatalogue(const CDataSystem& data) {
    TCatalogue catalogue;
    std::vector<const SGeneralSetting*> pool;
    data.GetLuckPoolGenerals(kCataloguePool, pool);
    std::vector<const SGeneralSetting*> sourced;
    data.GetGeneralsOfSource(kCatalogueSource, sourced);
    // The lookup table keeps no order of its own: by id, so that the list stays put.
    std::sort(sourced.begin(), sourced.end(),
              [](const SGeneralSetting* a, const SGeneralSetting* b) { return a->Id < b->Id; });
    for (const auto* list : {&pool, &sourced}) {
        for (const SGeneralSetting* general : *list) {
            // Indexing creates a quality's entry only when there is a general to put in it, so a
            // quality missing from the map means an empty tab.
            if (general != nullptr) catalogue[general->Quality].push_back(general);
        }
    }
    return catalogue;
}

bool CSceneGeneralHandbook::Init(CKernel* kernel) {
    SetupTopBar();
    // Taken once here and kept as a pointer into the corps. Without a corps it stays unset, and
    // FillList treats a null bank as an empty handbook.
    if (CCorps* corps = GetCurrentCorps(kernel)) m_bank = &corps->GetBanks().GetGeneralBank();
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->OpenGeneral(sender->GetTag());
    });
    return true;
}

bool CSceneGeneralHandbook::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralHandbook::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PublicMethod::FitElementToScreen(m_kernel, FindElement("img_back"), 1620.0f, 750.0f);
    if (CElement* tabs = FindElement("gbox_tabs")) {
        // The tab column reaches from its top margin to the bottom of the design area: a height of
        // 750 and a margin of 100 give 650. The fallback applies when there is no kernel or no
        // positive design height.
        const int height = m_kernel != nullptr && m_kernel->GetScreen().designHeight > 0
                               ? m_kernel->GetScreen().designHeight
                               : 750;
        tabs->SetHeight(static_cast<float>(height) - tabs->GetMarginRect().top);
    }
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(static_cast<int>(std::size(kTabQualities)), true);
        for (int i = 0; i < tabs->GetItemCount(); ++i) {
            CElement* item = tabs->GetItem(i);
            const int quality = kTabQualities[i];
            // The tag holds the quality, not the tab's index, because SelectTab and FillTabs both
            // compare it with m_tab.
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(quality);
            SetImageOf(item, "img_general_tab_icon", Format("ui_ico_general_quality_%d.png", quality));
            SetTextKey(FindChild(item, "lbl_general_tab"), Format("general_handbook_quality_%d", quality));
        }
    }
    // Set directly rather than through SelectTab, which returns early when the quality is already
    // current. The fills below therefore have to be called here, after the catalogue is built.
    m_tab = kTabQualities[0];
    if (m_kernel != nullptr && m_kernel->GetDataSystem() != nullptr)
        m_catalogue = BuildCatalogue(*m_kernel->GetDataSystem());
    FillTabs();
    FillList();
    RefreshPurchaseDot(this);
    return true;
}

void CSceneGeneralHandbook::OnExit() { UnloadForm(); }

void CSceneGeneralHandbook::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {}

bool CSceneGeneralHandbook::OnBack(CKernel* /*kernel*/) { return CloseAtOnce(); }

// Ignores the current tab, sparing a rebuild and a jump of the scroll position, and any quality
// that is not in kTabQualities.
void CSceneGeneralHandbook::SelectTab(int quality) {
    if (quality == m_tab ||
        std::find(std::begin(kTabQualities), std::end(kTabQualities), quality) == std::end(kTabQualities))
        return;
    m_tab = quality;
    FillTabs();
    FillList();
}

// Changes only the tab backgrounds; the icons and captions set on entry stay as they are.
void CSceneGeneralHandbook::FillTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* item = tabs->GetItem(i);
        const CElement* button = FindChild(item, "btn_tab");
        const bool current = button != nullptr && button->GetTag() == m_tab;
        SetImageOf(item, "img_general_tab_back", current ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3_unsel.png");
    }
}

// Rebuilds the cards for m_tab. The old cells are dropped and the view returned to its start
// first, so an empty tab does not keep the cards of the previous one.
void CSceneGeneralHandbook::FillList() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    if (list == nullptr) return;
    list->SetItemCount(0, true);
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_item"))) viewer->ScrollToStart(1, true);
    const auto found = m_catalogue.find(m_tab);
    const bool empty = m_bank == nullptr || found == m_catalogue.end();
    SetVisibleOf(m_form, "lbl_handbook_empty", empty);
    if (empty) return;
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    list->SetItemCount(static_cast<int>(found->second.size()), true);
    for (int i = 0; i < list->GetItemCount(); ++i) {
        // The cell count was just set from this same vector, so the cell index also serves as the
        // index into it.
        const SGeneralSetting* general = found->second[static_cast<size_t>(i)];
        CElement* cell = list->GetItem(i);
        SetVisibleOf(cell, "btn_general_head", true);
        PublicMethod::FillGeneralSettingCard(m_kernel, cell, general);
        const CBankGeneralInfo* owned = m_bank->GetGeneral(general->Id);
        // The lock shows in two cases: the bank has no such general, or it has one that is itself
        // locked.
        SetVisibleOf(cell, "img_lock", owned == nullptr || owned->IsLocked());
        // The vector only receives the skins the call finds; the card uses just the returned yes
        // or no.
        std::vector<const SGeneralSetting*> skins;
        SetVisibleOf(cell, "img_has_skin", data != nullptr && data->GetGeneralSkins(general->Id, skins));
    }
}

// Finds the row again by id, since a button can carry only a number. An id without a row, or a
// missing scene manager, opens nothing.
void CSceneGeneralHandbook::OpenGeneral(int generalId) {
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SGeneralSetting* general =
        data != nullptr ? FindRow(data->GetGeneralTable().Map, generalId) : nullptr;
    ISceneManager* manager = GetSceneManager();
    if (general == nullptr || manager == nullptr) return;
    CVarSet arguments;
    // Arguments are positional, with the mode first and the row second.
    CVarSet::AddInt(arguments, kInfoFromSetting);
    // The const_cast is there to pass a const row as a plain pointer argument; nothing is written
    // to the row here.
    CVarSet::AddPointer(arguments, const_cast<SGeneralSetting*>(general));
    manager->OpenScene("SceneGeneralBattleInfo", arguments);
}
