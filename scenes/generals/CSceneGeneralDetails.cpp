/*
 * Drives a full view of one general: a left panel, arrows to the neighbouring generals, and a
 * strip of tabs whose bodies are base info, equipment and ranks. Init binds the button names and
 * scene events once; OnEntry then loads the form, takes the general and draws everything through
 * FillAll. Later clicks change m_general or m_tab and call the fill methods again, so what is on
 * screen follows from those two fields. Buttons carry their meaning in the tag a fill method gave
 * them (tab, slot, type or id), which the handlers from Init read back; the fills and the handlers
 * must therefore agree on the numbering.
 */
#include "generals/CSceneGeneralDetails.h"

#include <algorithm>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/GeneralBuilders.h"
#include "builders/GeneralDetailBuilders.h"
#include "builders/GeneralSort.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "builders/TroopBuilders.h"
#include "corps/CCorps.h"
#include "corps/GeneralUpgrades.h"
#include "daily/CEntityAchievement.h"
#include "data/CDataSystem.h"
#include "data/ItemTables.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneMessageBox.h"
#include "dialogs/CSceneTip.h"
#include "generals/GeneralScreens.h"
#include "ports/ISceneManager.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetImageOf;
using PublicMethod::SetRawText;
using PublicMethod::SetTextKey;
using PublicMethod::SetVisibleOf;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
// The four ordinary equipment slots are 0 to 3, so the rune takes the next index. It shares the
// "btn_equip" handler and GetEquipment with them, and is told apart by this value alone.
constexpr int kRuneSlot = 4;
// Troop types are numbered from 1, so the valid values run from 1 to 6 while the repeater's items
// run from 0 to 5.
constexpr int kTroopTypes = 6;
constexpr uint32_t kTabOnColour = 0xFFFDFDFDu;
constexpr uint32_t kTabOffColour = 0xFF0F0E11u;
constexpr float kTipWidth = 260.0f;

// The cast is unchecked: a handler that uses it may only be registered from this class's Init,
// where the scene handed back is this one.
CSceneGeneralDetails* Self(CSceneBase* scene) { return static_cast<CSceneGeneralDetails*>(scene); }

// Returns null for an id without a row; FillBaseInfo then draws the slot as empty.
const STroopSetting* TroopRow(const CDataSystem& data, int troopId) {
    const auto& rows = data.GetTroopTable().Map;
    const auto found = rows.find(troopId);
    return found != rows.end() ? found->second : nullptr;
}

// Does nothing when the scene has no manager. The arguments are read by position in the opened
// scene, so the order in which a caller adds them matters.
void OpenWith(CSceneBase* scene, const char* name, const CVarSet& arguments) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->OpenScene(name, arguments);
}

}  // namespace

// Handlers are bound by element name, not to an element, so one registration serves each repeated
// cell with that name, and the sender's tag tells which cell was clicked. The form isn't loaded
// yet at this point; OnEntry does that.
bool CSceneGeneralDetails::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_upgrade", [](CKernel*, CElement*, CSceneBase* scene) {
        if (Self(scene)->m_general == nullptr) return;
        CVarSet arguments;
        CVarSet::AddPointer(arguments, Self(scene)->m_general);
        OpenWith(scene, "SceneGeneralExpItem", arguments);
    });
    // Builds the handler for both troop buttons. The mode is captured by value because the
    // returned lambda outlives this call. The arguments go out as general, mode, slot: "change" on
    // the second cell sends mode 1 and slot 1.
    const auto troop = [](int mode) {
        return [mode](CKernel*, CElement* sender, CSceneBase* scene) {
            if (Self(scene)->m_general == nullptr || sender == nullptr) return;
            CVarSet arguments;
            CVarSet::AddPointer(arguments, Self(scene)->m_general);
            CVarSet::AddInt(arguments, mode);
            CVarSet::AddInt(arguments, sender->GetTag());
            OpenWith(scene, "SceneTroopSelect", arguments);
        };
    };
    RegisterGuiEvent(kClick, "btn_add_troop", troop(0));
    RegisterGuiEvent(kClick, "btn_change_troop", troop(1));
    RegisterGuiEvent(kClick, "btn_upgradeRank",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->UpgradeRank(); });
    RegisterGuiEvent(kClick, "btn_cost_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_advantage", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr)
            GeneralScreens::ShowTipAbove(scene, sender,
                                         Format("troop_advantage_type_%d_desc", sender->GetTag()), kTipWidth);
    });
    RegisterGuiEvent(kClick, "btn_general_fit_troop",
                     [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
                         GeneralScreens::ShowFitTroopTip(kernel, scene, sender, kTipWidth);
                     });
    RegisterGuiEvent(kClick, "btn_ele", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr)
            GeneralScreens::ShowTipAbove(scene, sender, Format("element_tips_%d", sender->GetTag()),
                                         kTipWidth);
    });
    RegisterGuiEvent(kClick, "btn_general_body_photo", [](CKernel*, CElement*, CSceneBase*) {});
    // FillEquipment tags these buttons 1 to 4, and the tag picks the text keys, so tag 2 shows
    // "ability_name_2" and "ability_desc_2". An untagged button (0) is ignored. The tip is placed
    // at the middle of the button's top edge.
    RegisterGuiEvent(kClick, "btn_prop", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender == nullptr || sender->GetTag() <= 0) return;
        ISceneManager* manager = scene->GetSceneManager();
        auto* tip = manager != nullptr
                        ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                        : nullptr;
        const SGuiRect bounds = sender->GetDesignBounds();
        if (tip != nullptr)
            tip->ShowNameDescTip(Format("ability_name_%d", sender->GetTag()),
                                 Format("ability_desc_%d", sender->GetTag()), bounds.x + bounds.w * 0.5f,
                                 bounds.y, true, true, 300.0f, 0.0f);
    });
    // The tag is the skill id, and a button with no skill (0 or less) shows nothing. The general's
    // title level goes along because the tip is drawn for that level.
    RegisterGuiEvent(kClick, "btn_skill", [](CKernel* kernel, CElement* sender, CSceneBase* scene) {
        const CBankGeneralInfo* general = Self(scene)->m_general;
        if (sender != nullptr && sender->GetTag() > 0 && general != nullptr)
            PublicMethod::ShowSkillTip(kernel, sender->GetParent(), sender->GetTag(), sender,
                                       general->GetTitleLevel());
    });
    // Serves the four equipment slots and the rune alike; OnEquipSlot sorts them out by tag.
    RegisterGuiEvent(kClick, "btn_equip",
                     [](CKernel*, CElement* sender, CSceneBase* scene) { Self(scene)->OnEquipSlot(sender); });
    RegisterGuiEvent(kClick, "btn_equip_tier", [](CKernel*, CElement* sender, CSceneBase* scene) {
        GeneralScreens::ShowTipAbove(scene, sender, "general_equip_tier_desc", 350.0f);
    });
    RegisterGuiEvent(kClick, "btn_skin_select", [](CKernel*, CElement*, CSceneBase* scene) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddPointer(arguments, Self(scene)->m_general);
        OpenWith(scene, "SceneGeneralSkinSelect", arguments);
    });
    RegisterGuiEvent(kClick, "btn_fetter_select", PublicMethod::OnFetterListTouched);
    RegisterGuiEvent(kClick, "btn_fetter_item", PublicMethod::OpenFetterScene);
    RegisterGuiEvent(kClick, "btn_fetter_content_close",
                     [](CKernel*, CElement*, CSceneBase* scene) { PublicMethod::HideFetterList(scene); });
    // The neighbour is passed by value, so it survives FindNeighbours clearing m_previous and
    // m_next inside ShowGeneral. A null neighbour is ignored there.
    RegisterGuiEvent(kClick, "btn_left", [](CKernel*, CElement*, CSceneBase* scene) {
        Self(scene)->ShowGeneral(Self(scene)->m_previous);
    });
    RegisterGuiEvent(kClick, "btn_right", [](CKernel*, CElement*, CSceneBase* scene) {
        Self(scene)->ShowGeneral(Self(scene)->m_next);
    });
    // Only the OK answer is bound. The id of the answered box is read from the "MsgBoxId" setting,
    // and any id but 17 is passed on to the resource prompt handling.
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase* scene) {
                         const int box = kernel != nullptr ? kernel->GetSettings().GetInt("MsgBoxId") : 0;
                         if (box != 17) PublicMethod::OnResourcePromptResult(kernel, scene, box);
                     });
    // Shared by three bank events. The scene comes back through the user pointer, and an event
    // that arrives with no form loaded or no general is dropped, since FillAll would have nothing
    // to draw.
    const auto redraw = [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneGeneralDetails*>(user);
        if (self->GetForm() != nullptr && self->m_general != nullptr) self->FillAll();
    };
    SubscribeSceneEvent("SceneEvent_BankGeneralChanged", redraw);
    SubscribeSceneEvent("SceneEvent_BankGeneralChangedSkin", redraw);
    SubscribeSceneEvent("SceneEvent_BankGeneralLevelChanged", redraw);
    // Experience changes touch the bar alone, which spares a full redraw of the panel and the open
    // tab.
    SubscribeSceneEvent("SceneEvent_BankGeneralExpChanged", [](CKernel*, const char*, void*, void* user) {
        auto* self = static_cast<CSceneGeneralDetails*>(user);
        if (self->m_general != nullptr)
            PublicMethod::ShowGeneralExpBar(self->FindElement("gbox_left"), self->m_general);
    });
    return true;
}

bool CSceneGeneralDetails::Exit(CKernel* /*kernel*/) { return true; }

// Returns false if the form can't be loaded. The tab buttons get their tags here, once, because
// SelectTab relies on them; the colours and bodies are left to FillAll.
bool CSceneGeneralDetails::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    if (auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"))) {
        tabs->SetItemCount(kTabs, true);
        for (int i = 0; i < kTabs; ++i) {
            CElement* item = tabs->GetItem(i);
            if (CElement* button = FindChild(item, "btn_tab")) button->SetTag(i);
            SetTextKey(FindChild(item, "lbl_tab"), Format("general_info_tab_%d", i));
        }
    }
    // Expects the browse flag first and the general second; with fewer than two arguments both
    // fields keep their values. The general is held as a plain pointer, not copied, so it must
    // stay alive while this scene uses it.
    if (arguments.GetCount() > 1) {
        m_noBrowse = arguments.GetInt(0);
        m_general = static_cast<CBankGeneralInfo*>(arguments.GetPointer(1));
    }
    // A non-zero flag skips the search, so the neighbours stay unset and FillAll hides the arrows.
    if (m_general != nullptr && m_noBrowse == 0) FindNeighbours();
    FillAll();
    return true;
}

void CSceneGeneralDetails::OnExit() { UnloadForm(); }

// The rank tab draws its costs only when it is filled, so it is filled again after a purchase to
// show the new holdings. The other tabs show no costs and are left alone.
void CSceneGeneralDetails::OnChildSceneClosed(const std::string& name) {
    if (name == "ScenePurchase" && m_tab == 2) FillTabBody();
}

// Sorts the bank's generals by the bank's current sort type and takes the entries on either side
// of the current one. With ids 12, 7, 30 and 7 shown, the previous is 12 and the next 30. At an
// end, that side stays null; if the general isn't in the bank's list, both do. The match is by id,
// so it doesn't depend on the pointer being the same object.
void CSceneGeneralDetails::FindNeighbours() {
    m_previous = m_next = nullptr;
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    if (corps == nullptr || m_general == nullptr) return;
    const CGeneralBank& bank = corps->GetBanks().GetGeneralBank();
    std::vector<CBankGeneralInfo*> generals;
    bank.GetGenerals(generals, false);
    PublicMethod::SortGenerals(generals, bank.GetGeneralSortType(), false, true);
    for (size_t i = 0; i < generals.size(); ++i) {
        if (generals[i]->GetGeneralId() != m_general->GetGeneralId()) continue;
        if (i > 0) m_previous = generals[i - 1];
        if (i + 1 < generals.size()) m_next = generals[i + 1];
    }
}

// The neighbours are searched anew on each step, so the arrows follow the bank's present contents
// and order. The selected tab is kept.
void CSceneGeneralDetails::ShowGeneral(CBankGeneralInfo* general) {
    if (general == nullptr) return;
    m_general = general;
    FindNeighbours();
    FillAll();
}

// The one full redraw. Without a general it hides the left panel and the three bodies and stops,
// which is what lets the fill methods below use m_general without a check of their own.
void CSceneGeneralDetails::FillAll() {
    CElement* left = FindElement("gbox_left");
    SetVisibleOf(GetForm(), "btn_left", m_previous != nullptr);
    SetVisibleOf(GetForm(), "btn_right", m_next != nullptr);
    if (left != nullptr) left->SetVisible(m_general != nullptr);
    if (m_general == nullptr) {
        for (const char* body : {"gbox_base_info", "gbox_extra_info", "gbox_rank_info"})
            SetVisibleOf(GetForm(), body, false);
        return;
    }
    PublicMethod::FillGeneralDetailPanel(m_kernel, left, m_general, true, nullptr);
    PublicMethod::ShowGeneralExpBar(left, m_general);
    PublicMethod::FillGeneralSkillButtons(m_kernel, FindElement("rpt_skills"), m_general);
    FillTabs();
    FillTabBody();
    FillSkinAndFetters();
}

// Picking the open tab again does nothing, so it can't serve as a redraw; call FillTabBody for
// that.
void CSceneGeneralDetails::SelectTab(int tab) {
    if (tab < 0 || tab >= kTabs || tab == m_tab) return;
    m_tab = tab;
    FillTabs();
    FillTabBody();
}

void CSceneGeneralDetails::FillTabs() {
    GeneralScreens::FillTabStrip(this, m_tab, "ui_bg_tab_3", "ui_ico_general_info_tab");
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        if (CElement* label = FindChild(tabs->GetItem(i), "lbl_tab"))
            label->SetColor(i == m_tab ? kTabOnColour : kTabOffColour);
    }
}

// Shows exactly one body for a tab from 0 to 2, then fills that one alone. Hidden bodies may hold
// old content, which is why a tab switch always comes through here. The null check must stay ahead
// of the fills, as they use m_general directly.
void CSceneGeneralDetails::FillTabBody() {
    SetVisibleOf(GetForm(), "gbox_base_info", m_tab == 0);
    SetVisibleOf(GetForm(), "gbox_extra_info", m_tab == 1);
    SetVisibleOf(GetForm(), "gbox_rank_info", m_tab == 2);
    if (m_general == nullptr) return;
    if (m_tab == 0) FillBaseInfo();
    if (m_tab == 1) FillEquipment();
    if (m_tab == 2) FillRanks();
}

// Needs a general. The advantage stars come first and don't depend on the data system; the troop
// cards do, and are skipped without it.
void CSceneGeneralDetails::FillBaseInfo() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (auto* advantages = dynamic_cast<CRepeater*>(FindElement("rpt_advantage"))) {
        advantages->SetItemCount(kTroopTypes, true);
        for (int type = 1; type <= kTroopTypes; ++type) {
            CElement* item = advantages->GetItem(type - 1);
            if (CElement* button = FindChild(item, "btn_advantage")) button->SetTag(type);
            SetImageOf(item, "img_troop_type", Format("ui_ico_troop_type_%d.png", type));
            auto* stars = FindChild<CRepeater>(item, "rpt_advantage_star");
            if (stars == nullptr) continue;
            stars->SetItemCount(CGeneralInfo::kMaxAdvantage, true);
            // The first stars up to the grade are lit: grade 2 lights stars 0 and 1, and grade 0
            // lights none.
            const int grade = m_general->GetAdvantage(type);
            for (int s = 0; s < CGeneralInfo::kMaxAdvantage; ++s)
                SetImageOf(stars->GetItem(s), "img_adv_star",
                           s < grade ? "ui_ico_star.png" : "ui_ico_star_1.png");
        }
    }
    auto* troops = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (troops == nullptr || data == nullptr) return;
    troops->SetItemCount(CGeneralInfo::kMaxTroops, true);
    const CCorps* corps = GeneralScreens::Corps(m_kernel);
    const CTroopBank* bank = corps != nullptr ? &corps->GetBanks().GetTroopBank() : nullptr;
    const std::vector<int>& ids = m_general->GetTroopIds();
    const int held = static_cast<int>(ids.size());
    for (int slot = 0; slot < CGeneralInfo::kMaxTroops; ++slot) {
        CElement* cell = troops->GetItem(slot);
        const bool filled = slot < held;
        // The id is read only for a filled slot, which keeps the index within the list. A filled
        // slot whose id has no row still gets the empty label, but keeps its change button.
        const STroopSetting* troop = filled ? TroopRow(*data, ids[static_cast<size_t>(slot)]) : nullptr;
        SetVisibleOf(cell, "gbox_troop_card", troop != nullptr);
        SetVisibleOf(cell, "lbl_troop_empty", troop == nullptr);
        if (troop != nullptr) {
            // The level comes from the player's troop bank, which is null without a corps. If no
            // level row is found, the card shows level 0.
            const STroopLevelSetting* level = GetUpgradedTroopSetting(*data, bank, troop->Id);
            CElement* card = FindChild(cell, "gbox_troop_card");
            SetImageOf(card, "img_troop_quality",
                       Format("general_quality_%d.png", std::max(1, troop->Quality)));
            SetImageOf(card, "img_troop_icon", troop->Icon);
            SetImageOf(
                card, "img_troop_type",
                Format("ui_ico_troop_type_%d.png", PublicMethod::GetTroopDisplayType(m_kernel, troop->Id)));
            SetTextKey(FindChild(card, "lbl_troop_name"), Format("troop_name_%d", troop->Id));
            SetRawText(FindChild(card, "lbl_troop_level"),
                       PublicMethod::FormatLocal(m_kernel, "general_troop_level",
                                                 {level != nullptr ? level->Level : 0}));
        }
        // Troops fill the slots from the front, so only the first free slot offers "add". With two
        // held, slots 0 and 1 show "change", slot 2 shows "add" and later ones show neither; when
        // all slots are full, no "add" appears.
        if (CElement* add = FindChild(cell, "btn_add_troop")) {
            add->SetVisible(held == slot);
            add->SetTag(slot);
        }
        if (CElement* change = FindChild(cell, "btn_change_troop")) {
            change->SetVisible(filled);
            change->SetTag(slot);
        }
    }
}

// Needs a general. The general's title decides how many of the four ordinary slots are open, and
// the rune slot is not bound by it.
void CSceneGeneralDetails::FillEquipment() {
    CElement* box = FindElement("gbox_general_attack_box");
    PublicMethod::FillGeneralAbilities(box, m_general);
    for (int i = 0; i < 4; ++i) {
        // Ability numbers start at 1, as the tip handler ignores tags of 0 and below.
        if (CElement* button = FindChild(FindChild(box, Format("gbox_prop_%d", i).c_str()), "btn_prop"))
            button->SetTag(i + 1);
    }
    const SGeneralTitleSetting* title = m_general->GetTitle();
    // With a count of 2, slots 0 and 1 are open and 2 and 3 locked. No title means that all four
    // are locked.
    const int open = title != nullptr ? title->EquipmentCount : 0;
    for (int slot = 0; slot < 4; ++slot) {
        CElement* cell = FindElement(Format("gbox_equip_%d", slot));
        CElement* button = FindChild(cell, "btn_equip");
        if (button != nullptr) button->SetTag(slot);
        const CEquipmentInfo* piece = m_general->GetEquipment(slot);
        const bool locked = slot >= open;
        SetVisibleOf(cell, "img_equip_lock", locked);
        // A piece in a locked slot stays hidden, so the lock and the icon are never shown
        // together.
        SetVisibleOf(cell, "img_equip_icon", piece != nullptr && !locked);
        if (piece != nullptr)
            SetImageOf(cell, "img_equip_icon", PublicMethod::GetItemIconName(piece->GetItemSetting()));
    }
    CElement* rune = FindElement("gbox_rune");
    if (CElement* button = FindChild(rune, "btn_equip")) button->SetTag(kRuneSlot);
    const CEquipmentInfo* runePiece = m_general->GetEquipment(kRuneSlot);
    SetVisibleOf(rune, "img_rune_icon", runePiece != nullptr);
    if (runePiece != nullptr)
        SetImageOf(rune, "img_rune_icon", PublicMethod::GetItemIconName(runePiece->GetItemSetting()));
}

// A locked slot explains which title opens it; an open one leads on to the piece it holds or, if
// empty, to the choice of one. The lock test must match FillEquipment, or the lock picture and the
// click would disagree.
void CSceneGeneralDetails::OnEquipSlot(CElement* sender) {
    if (m_general == nullptr || sender == nullptr || m_kernel == nullptr ||
        m_kernel->GetDataSystem() == nullptr)
        return;
    const int slot = sender->GetTag();
    const SGeneralTitleSetting* title = m_general->GetTitle();
    if (slot != kRuneSlot && (title == nullptr || slot >= title->EquipmentCount)) {
        for (const auto& [id, row] : m_kernel->GetDataSystem()->GetGeneralTitleTable().Map) {
            // Looks for the title whose count just reaches this slot: slot 2 needs a count of 3.
            // The first such row in the table's order gives the name, and if there is none the
            // click has no effect.
            if (row->EquipmentCount != slot + 1) continue;
            const std::string name = PublicMethod::Localise(m_kernel, Format("general_title_%d", row->Id));
            ISceneManager* manager = GetSceneManager();
            auto* tip = manager != nullptr
                            ? dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()))
                            : nullptr;
            const SGuiRect bounds = sender->GetDesignBounds();
            if (tip != nullptr)
                tip->ShowNameTip(GeneralScreens::FormatText(m_kernel, "unlock_need_title", name),
                                 bounds.x + bounds.w * 0.5f, bounds.y, false, 240.0f, 0.0f, 0xffffffffu);
            return;
        }
        return;
    }
    CVarSet arguments;
    CVarSet::AddPointer(arguments, m_general);
    CVarSet::AddInt(arguments, slot);
    OpenWith(this, m_general->GetEquipment(slot) != nullptr ? "SceneEquipInfo" : "SceneEquip", arguments);
}

// Needs a general. Lists the ranks of the general's rank type and marks the current one, then
// settles what the area below offers: a lock text, the cost with the upgrade button, or the top
// rank text. A general without a rank gets an empty list.
void CSceneGeneralDetails::FillRanks() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const SGeneralRankSetting* rank = m_general->GetRank();
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_rank"));
    if (data == nullptr || list == nullptr) return;
    std::vector<const SGeneralRankSetting*> rows;
    if (rank != nullptr) data->GetGeneralRanksOfType(rank->Type, rows);
    list->SetItemCount(static_cast<int>(rows.size()), true);
    const int nation = m_general->GetSetting() != nullptr ? m_general->GetSetting()->Nation : 0;
    int current = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        CElement* row = list->GetItem(static_cast<int>(i));
        SetImageOf(row, "img_rank_icon", Format("ui_general_rank_%d.png", rows[i]->Level));
        // The name depends on level and nation, so level 2 of nation 3 uses "general_rank_2_3".
        // Nation falls back to 0 when the general has no setting row.
        SetTextKey(FindChild(row, "lbl_rank_name"), Format("general_rank_%d_%d", rows[i]->Level, nation));
        SetTextKey(FindChild(row, "lbl_rank_desc"), Format("general_rank_desc%d", rows[i]->Id));
        const bool higher = rank != nullptr && rows[i]->Level > rank->Level;
        SetVisibleOf(row, "img_rank_mask", higher);
        SetVisibleOf(row, "img_rank_lock", higher);
        const bool here = rank != nullptr && rows[i]->Level == rank->Level;
        // Lights up only in the first fill after a successful upgrade, since the flag is cleared
        // at the end of this method.
        SetVisibleOf(row, "skel_anim_up_light", here && m_rankUpgraded);
        if (here) current = static_cast<int>(i);
    }
    const SGeneralRankSetting* next = GetNextRank(*data, *m_general);
    if (CElement* border = FindElement("gbox_rank_border"))
        border->SetHeight(next != nullptr ? kRankBorderHeight : kTopRankBorderHeight);
    // Scrolls to the current rank by its row index: index 3 lies three item heights down. Without
    // a match the index stays 0 and the top is shown.
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_rank"))) {
        viewer->ScrollToShow(1, list->GetItemHeight() * static_cast<float>(current), list->GetItemHeight());
    }
    // The cost, button and text are all reset first, because the form keeps its state from the
    // last fill and each branch below sets only what it needs.
    CElement* cost = FindElement("gbox_cost");
    CElement* button = FindElement("btn_upgradeRank");
    if (cost != nullptr) cost->SetVisible(false);
    if (button != nullptr) {
        button->SetVisible(false);
        button->SetEnable(false);
    }
    SetRawText(FindElement("lbl_rank_lock"), "");
    // The lock is tested before the next rank, so a locked general sees neither cost nor button
    // even when a higher rank exists.
    if (IsRankLocked(*m_general)) {
        SetTextKey(FindElement("lbl_rank_lock"), "general_rank_lock");
    } else if (next != nullptr) {
        if (cost != nullptr) {
            cost->SetVisible(true);
            PublicMethod::ShowFixedCostPanel(m_kernel, FindChild(cost, "gbox_cost_rows"), &next->UpCostNums);
        }
        if (button != nullptr) {
            button->SetVisible(true);
            button->SetEnable(true);
        }
    } else {
        SetTextKey(FindElement("lbl_rank_lock"), "general_rank_top");
    }
    // Cleared after the rows have read it, so a later redraw doesn't repeat the effect. The early
    // return above leaves it set.
    m_rankUpgraded = false;
}

// Needs a general, which FillAll has checked. The skin and fetter boxes appear only when the
// tables list something for this general. The fetter button is tagged with the general's id.
void CSceneGeneralDetails::FillSkinAndFetters() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return;
    std::vector<const SGeneralSetting*> skins;
    SetVisibleOf(GetForm(), "gbox_skin",
                 data->GetGeneralSkins(m_general->GetGeneralId(), skins) && !skins.empty());
    std::vector<const SFetterSetting*> fetters;
    data->GetFettersOfGeneral(m_general->GetGeneralId(), fetters);
    SetVisibleOf(GetForm(), "gbox_fetter", !fetters.empty());
    if (CElement* button = FindElement("btn_fetter_select")) button->SetTag(m_general->GetGeneralId());
}

// Repeats the conditions under which FillRanks shows the button, since the general may have
// changed after the last draw. The cost check comes before the upgrade, and a failure at either
// step leaves without saving, redrawing or sound.
void CSceneGeneralDetails::UpgradeRank() {
    CCorps* corps = GeneralScreens::Corps(m_kernel);
    if (m_general == nullptr || corps == nullptr || m_kernel->GetDataSystem() == nullptr) return;
    const SGeneralRankSetting* next = GetNextRank(*m_kernel->GetDataSystem(), *m_general);
    if (next == nullptr || IsRankLocked(*m_general)) return;
    const SBag& cost = next->UpCostNums;
    if (!PublicMethod::CheckCostAffordable(m_kernel, this, cost.GetCounter(1), cost.GetCounter(2), cost.Items,
                                           1))
        return;
    // The leading :: picks the free function; without it the name would resolve to this method,
    // which takes no arguments.
    if (!::UpgradeRank(m_kernel, *corps, *m_general)) return;
    GeneralScreens::SaveProfile(m_kernel);
    // Must be set before the redraw, as FillRanks reads it to light the new rank's row and then
    // clears it.
    m_rankUpgraded = true;
    FillTabBody();
    m_kernel->PlaySound("sfx_lvup3.wav");
}
