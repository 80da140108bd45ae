/*
 * Shows the equipment sets of one tab as cards, pays out a set's top reward and builds the tip
 * that explains a set. FillCards is the centre: it gathers the held pieces into m_pieces, which
 * the counts, the claim and the tip then read, so the cards must be filled before the other two
 * have anything to work on. Set ids travel as element tags, from the card's buttons to the click
 * handlers. A claim grants and saves at once, while its popup waits in m_pending until the light
 * has played; m_busy blocks a second claim meanwhile.
 */
#include "empire/CSceneCollectionRoom.h"

#include <set>
#include <string>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/CostBuilders.h"
#include "builders/EquipInfoBuilders.h"
#include "builders/GridBuilders.h"
#include "builders/InfoRowBuilders.h"
#include "builders/ItemBuilders.h"
#include "builders/LocalText.h"
#include "builders/SkeletonBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/ItemTables.h"
#include "data/TableLoad.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "ports/IScheduler.h"
#include "profile/CEquipmentInfo.h"
#include "profile/CGeneralBank.h"
#include "profile/CItemBank.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr const char* kLight = "effect_set_light";
constexpr const char* kTitleCode = "[#F1DAA8#";
constexpr const char* kOnCode = "[#CDDBDE#";
constexpr const char* kOffCode = "[#787878#";
constexpr float kTitleGap = 10.0f;
// The grid row and the plate's frame below it.
constexpr float kGridHeight = 115.0f;
constexpr float kFrameBottom = 20.0f;

// The cast is unchecked, so it belongs only in handlers that this screen registers for itself.
CSceneCollectionRoom* Self(CSceneBase* scene) { return static_cast<CSceneCollectionRoom*>(scene); }

// The set's bonus step with the largest NeedCount among the rows that pass
// the test (the earlier row on a tie), by set id.
std::map<int, const SEquipmentTeamSetting*> TopRows(const CDataSystem& data,
                                                    bool (*keep)(const SEquipmentTeamSetting&, int),
                                                    int tab) {
    // emplace leaves an existing entry alone and returns it, which lets one pass both insert and
    // compare. For a set with NeedCount 2, 4 and 4, the first row goes in, the second replaces it,
    // and the third fails the strict comparison, so the second stays.
    std::map<int, const SEquipmentTeamSetting*> tops;
    for (const SEquipmentTeamSetting* row : GetDataTable<SEquipmentTeamTable>(data).List) {
        if (row == nullptr || !keep(*row, tab)) continue;
        auto [found, added] = tops.emplace(row->TeamId, row);
        if (!added && row->NeedCount > found->second->NeedCount) found->second = row;
    }
    return tops;
}

// Tests a single step, not the whole set: a set appears on a tab when at least one of its steps is
// marked NeedShow there, and its card uses the largest of those steps.
bool ShownOnTab(const SEquipmentTeamSetting& row, int tab) { return row.NeedShow && row.TabIndex == tab; }

}  // namespace

bool CSceneCollectionRoom::Init(CKernel* kernel) {
    RegisterGuiEvent(kClick, "btn_tab", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectTab(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_info", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->ShowSetTip(sender->GetTag(), sender);
    });
    RegisterGuiEvent(kClick, "btn_get_reward", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->OnClickBtnGetRewardClick(sender->GetTag());
    });
    // Without a current corps the three links stay null. FillCards then shows no cards, a claim
    // returns early, and the tip searches neither the storage nor the generals.
    if (CCorps* corps = GetCurrentCorps(kernel)) {
        m_itemBank = &corps->GetItemBank();
        m_generals = &corps->GetBanks().GetGeneralBank();
        m_storage = &corps->GetItemStorage();
    }
    return true;
}

// The tabs must exist before their backs are set, because RefreshTabBacks recognises the selected
// tab by the tag that FillTabs gives it.
bool CSceneCollectionRoom::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    FillTabs();
    RefreshTabBacks();
    FillCards();
    return true;
}

// Counts filled slots, not owned pieces: the inner map has one entry for each slot, so two pieces
// for the same slot count once. A set without an entry counts 0.
int CSceneCollectionRoom::CountCollected(int teamId) const {
    const auto found = m_pieces.find(teamId);
    return found != m_pieces.end() ? static_cast<int>(found->second.size()) : 0;
}

// ---- Tabs ----

void CSceneCollectionRoom::FillTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (tabs == nullptr || data == nullptr) return;
    tabs->SetItemCount(0, true);
    // The set drops repeated tab indices and sorts them, so many rows of one tab give one button
    // and the buttons run in rising order whatever the order of the table.
    std::set<int> indices;
    for (const SEquipmentTeamSetting* row : GetDataTable<SEquipmentTeamTable>(*data).List) {
        if (row != nullptr) indices.insert(row->TabIndex);
    }
    for (int index : indices) {
        CElement* tab = tabs->AddItems(1);
        if (tab == nullptr) continue;
        // The index goes on both the item and its button: RefreshTabBacks reads the item's tag,
        // the click handler reads the tag of the button that was tapped.
        tab->SetTag(index);
        if (CElement* button = FindChild(tab, "btn_tab")) button->SetTag(index);
        // Icon files count from 1 and tabs from 0, so tab 0 takes "ui_ico_vesk_1.png".
        SetImageOf(tab, "img_tab_icon", Format("ui_ico_vesk_%d.png", index + 1));
    }
}

void CSceneCollectionRoom::RefreshTabBacks() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_tab"));
    if (tabs == nullptr) return;
    for (int i = 0; i < tabs->GetItemCount(); ++i) {
        CElement* tab = tabs->GetItem(i);
        if (tab != nullptr)
            SetImageOf(tab, "img_tab_back",
                       tab->GetTag() == m_tab ? "ui_bg_tab_3_sel.png" : "ui_bg_tab_3.png");
    }
}

void CSceneCollectionRoom::SelectTab(int tab) {
    // A tap on the open tab does nothing, which keeps its scroll position and spares a rebuild of
    // the cards.
    if (tab < 0 || tab == m_tab) return;
    // Stored first, because both RefreshTabBacks and FillCards read m_tab to know what to show.
    m_tab = tab;
    RefreshTabBacks();
    if (auto* view = dynamic_cast<CScrollViewer*>(FindElement("sclv_equip_team")))
        view->ScrollToStart(0, true);
    FillCards();
}

// ---- Cards ----

void CSceneCollectionRoom::FillCards() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_equip_team"));
    if (cards == nullptr) return;
    // Emptied before the bank and data are checked, so a screen without them shows an empty list
    // and not old cards.
    cards->SetItemCount(0, true);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_itemBank == nullptr || data == nullptr) return;
    const std::map<int, const SEquipmentTeamSetting*> shown = TopRows(*data, &ShownOnTab, m_tab);
    // Must come before the loop, as CountCollected reads m_pieces for each card. The entries are
    // plain pointers to pieces, so the map is gathered again whenever the cards are.
    CollectEquipTeamPieces(m_kernel, m_pieces);
    for (const auto& [teamId, row] : shown) {
        CElement* card = cards->AddItems(1);
        if (card == nullptr) continue;
        card->SetTag(teamId);
        const int collected = CountCollected(teamId);
        // Three states follow from these two flags. With NeedCount 6, a set holding 4 shows
        // "(4/6)" under the mask; one holding 6 loses the mask, and while its reward is untaken it
        // also waits, which enables the button and plays the light; once taken, only the missing
        // mask remains.
        const bool reached = collected >= row->NeedCount;
        const bool waiting = reached && !m_itemBank->HasTakenEquipTeamReward(teamId, row->NeedCount);
        for (const char* name : {"btn_info", "btn_get_reward"}) {
            if (CElement* button = FindChild(card, name)) button->SetTag(teamId);
        }
        // Only a reward that waits can be claimed.
        if (CElement* claim = FindChild(card, "btn_get_reward"))
            claim->SetEnable(waiting && !row->RewardNums.IsEmpty());
        SetTextureOf(FindChild(card, "img_equip_team"),
                     Format("image/collection_room/equip_team_%d.png", teamId));
        SetTextKey(FindChild(card, "lbl_name"), Format("equip_team_%d", teamId));
        SetRawText(FindChild(card, "lbl_count"), Format("(%d/%d)", collected, row->NeedCount));
        SetVisibleOf(card, "img_mask", !reached);
        auto* light = FindChild<CSkeletonAnimation>(card, "skel_anim_light");
        // The light is the last step of a card, so a card without one skips nothing else.
        if (light == nullptr) continue;
        // Hidden until the effect has loaded. The claim relies on this: it takes a visible light
        // as one that is ready to play.
        light->SetVisible(false);
        if (waiting && ShowSkeletonEffect(m_kernel, light, kLight, "default", 0, nullptr)) {
            light->SetVisible(true);
            light->SetAnimation("Wait", true);
        }
    }
    if (m_form != nullptr) m_form->DoLayout();
}

// Finds cards of the shown tab only, since FillCards makes no others; a set from another tab gives
// null.
CElement* CSceneCollectionRoom::FindCard(int teamId) const {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_equip_team"));
    for (int i = 0; cards != nullptr && i < cards->GetItemCount(); ++i) {
        if (CElement* card = cards->GetItem(i); card != nullptr && card->GetTag() == teamId) return card;
    }
    return nullptr;
}

// ---- Claim ----

void CSceneCollectionRoom::OnClickBtnGetRewardClick(int teamId) {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // The click is tested again here and does not rely on the button's state: a claim in progress,
    // a closing screen or a set without collected pieces ends it before anything is granted.
    if (m_busy || m_itemBank == nullptr || data == nullptr || IsClosing() || m_pieces.count(teamId) == 0)
        return;
    // The top step is looked up afresh by set id, and its count and taken mark are checked against
    // the banks' present state before the reward is paid.
    std::map<int, const SEquipmentTeamSetting*> tops;
    GetTopEquipmentTeamBonuses(*data, tops);
    const auto top = tops.find(teamId);
    if (top == tops.end() || top->second == nullptr) return;
    const SEquipmentTeamSetting& row = *top->second;
    if (row.NeedCount <= 0 || CountCollected(teamId) < row.NeedCount ||
        m_itemBank->HasTakenEquipTeamReward(teamId, row.NeedCount) || row.RewardNums.IsEmpty())
        return;
    // Emptied first, so that nothing left from an earlier attempt is granted along with this
    // reward.
    m_pending.Clear();
    m_pending.Add(row.RewardNums);
    // The order matters: a failed grant returns before the reward is marked as taken, so it can be
    // claimed again, and the save follows both changes so that it holds the goods together with
    // the mark.
    if (!GrantBag(m_kernel, &m_pending, false)) return;
    m_itemBank->SetEquipTeamRewardTaken(teamId, row.NeedCount);
    if (CDataSystem* save = m_kernel->GetDataSystem()) save->SaveAll();
    CElement* card = FindCard(teamId);
    if (CElement* claim = FindChild(card, "btn_get_reward")) claim->SetEnable(false);
    auto* light = FindChild<CSkeletonAnimation>(card, "skel_anim_light");
    // Stays 0 when the card has no light or the effect fails to load; the popup is then scheduled
    // with no delay.
    float duration = 0.0f;
    // The waiting light is loaded already; a light not yet shown is loaded now.
    if (light != nullptr &&
        (light->IsVisible() || ShowSkeletonEffect(m_kernel, light, kLight, "default", 0, nullptr))) {
        light->SetVisible(true);
        light->SetAnimation("Cast", false);
        duration = GetSkeletonAnimationDuration(light, "Cast");
    }
    // Set before the finish is scheduled or run. FinishClaim clears it, so setting it after a
    // direct call would leave the screen busy for good.
    m_busy = true;
    m_kernel->PlaySound("sfx_unlock.wav");
    CKernel* kernel = m_kernel;
    auto* scheduler = dynamic_cast<IScheduler*>(kernel->GetEntity("Scheduler"));
    // The callback holds a handle and not the bare pointer, as the screen may be closed before the
    // light ends. In that case only the popup is lost; the reward was already granted and saved.
    const auto finish = [alive = GetAliveHandle()]() {
        if (auto* room = alive.Get<CSceneCollectionRoom>()) room->FinishClaim();
    };
    if (scheduler != nullptr) {
        scheduler->ScheduleCallback(duration, finish);
    } else {
        finish();
    }
}

// The busy flag falls first, so claims open again even when there is nothing to show. The bag is
// emptied only after the popup has received it.
void CSceneCollectionRoom::FinishClaim() {
    m_busy = false;
    if (m_pending.IsEmpty()) return;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->ShowBagReward(m_pending);
    m_pending.Clear();
}

// ---- Set tip ----

void CSceneCollectionRoom::ShowSetTip(int teamId, const CElement* button) {
    // Builds the tip from top to bottom: title, bonus steps, a line, the parts, then a row of item
    // cells. Each row helper returns the height it added, and the running sum later places the
    // grid and sizes both the list and the form, so a new row must add its height too.
    CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    ISceneManager* manager = GetSceneManager();
    if (data == nullptr || manager == nullptr || button == nullptr) return;
    std::vector<int> collectedIds;
    if (const auto pieces = m_pieces.find(teamId); pieces != m_pieces.end()) {
        for (const auto& [slot, piece] : pieces->second) collectedIds.push_back(piece->GetItemId());
    }
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()));
    if (tip == nullptr || !tip->LoadForm(kTipForm, false)) return;
    CElement* form = tip->GetForm();
    CElement* list = FindChild(form, "rpt_prop");
    if (list == nullptr) return;
    const int collected = static_cast<int>(collectedIds.size());
    float height = AddEffectRow(form, list, Localise(m_kernel, Format("equip_team_%d", teamId)), kTitleCode,
                                kOnCode, false, false);
    height += kTitleGap;
    std::vector<const SEquipmentTeamSetting*> steps;
    GetEquipmentTeamBonuses(*data, teamId, steps);
    for (const SEquipmentTeamSetting* step : steps) {
        // Steps within reach of the collected count use the lit code: with 3 pieces, a step
        // needing 2 is lit and those needing 4 and 6 are dimmed.
        const char* code = collected < step->NeedCount ? kOffCode : kOnCode;
        bool first = true;
        for (int buffId : step->BuffIds) {
            const std::string buff = Localise(m_kernel, Format("buff_name_%d", buffId));
            // Only the first buff of a step carries the piece count; further buffs of the same
            // step follow as bare names.
            const std::string text =
                first ? FillLocal(m_kernel, "equip_team_effect", {std::to_string(step->NeedCount), buff})
                      : buff;
            height += AddEffectRow(form, list, text, code, code, false, false);
            first = false;
        }
    }
    height += AddLineRow(list);
    std::vector<const SEquipmentSetting*> parts;
    GetTeamEquipments(*data, teamId, 1, parts);
    std::vector<const SItemSetting*> shownItems;
    for (const SEquipmentSetting* part : parts) {
        const SItemSetting* item = part != nullptr ? GetItemSetting(*data, part->Id) : nullptr;
        if (item == nullptr) continue;
        // Collected here so that the grid below shows the same parts in the same order as the text
        // rows.
        shownItems.push_back(item);
        bool have = false;
        for (int id : collectedIds) {
            const SItemSetting* owned = GetItemSetting(*data, id);
            // Pieces are compared by BaseId, not by item id, so a different item with the same
            // base also counts as having the part.
            have = have || (owned != nullptr && owned->BaseId == item->BaseId);
        }
        const std::string text =
            FillLocal(m_kernel, "equip_team_part",
                      {Localise(m_kernel, Format("equip_pos_%d", part->Pos)), GetItemName(m_kernel, item)});
        height += AddEffectRow(form, list, text, have ? kOnCode : kOffCode, have ? kOnCode : kOffCode, false,
                               false);
        if (!have)
            height += AddSourceRow(form, list, Localise(m_kernel, Format("item_src_%d", item->BaseId)));
    }
    list->SetHeight(height);
    if (auto* grids = dynamic_cast<CRepeater*>(FindChild(form, "rpt_grids"))) {
        grids->SetItemCount(0, true);
        // The cells start where the list ends: with the list at 20 and rows 400 high, the grid
        // goes to 420, and the form becomes 20 + 400 + 115 + 20 = 555 high.
        grids->SetPosition(grids->GetX(), height + list->GetY());
        std::vector<const CEquipmentInfo*> stored;
        if (m_storage != nullptr) m_storage->GetSortedItems(stored);
        std::vector<CBankGeneralInfo*> generals;
        if (m_generals != nullptr) m_generals->GetGenerals(generals, true);
        for (const SItemSetting* item : shownItems) {
            SItemGridEntry entry;
            const auto sameBase = [data, item](const CEquipmentInfo* piece) {
                const SItemSetting* own =
                    piece != nullptr ? GetItemSetting(*data, piece->GetItemId()) : nullptr;
                return own != nullptr && own->BaseId == item->BaseId;
            };
            for (const CEquipmentInfo* piece : stored) {
                // The first match wins and later ones are passed over. The storage is searched
                // before the generals, so a stored piece is shown in preference to a worn one.
                if (entry.record == nullptr && sameBase(piece)) entry.record = piece;
            }
            for (const CBankGeneralInfo* general : generals) {
                std::vector<const CEquipmentInfo*> worn;
                // Once a piece is found the worn list is no longer fetched, and the inner loop
                // runs over an empty vector.
                if (entry.record == nullptr && general != nullptr) general->GetEquipments(worn);
                for (const CEquipmentInfo* piece : worn) {
                    if (entry.record == nullptr && sameBase(piece)) {
                        entry.record = piece;
                        // Set only for a worn piece, so the cell can tell its wearer; a stored
                        // piece leaves it unset.
                        entry.general = general;
                    }
                }
            }
            CElement* cell = grids->AddItems(1);
            if (entry.record == nullptr) {
                // No piece was found, so the cell is filled from the item's setting alone, then
                // greyed and stripped of its level text to mark the part as not held.
                entry.item = item;
                FillItemGridCell(m_kernel, cell, entry);
                for (const char* name : {"img_icon_back", "img_icon"}) {
                    if (auto* image = FindChild<CImage>(cell, name)) image->SetGray(true);
                }
                SetRawText(FindChild(cell, "lbl_level"), "");
            } else {
                FillItemGridCell(m_kernel, cell, entry);
            }
        }
    }
    form->SetHeight(list->GetY() + height + kGridHeight + kFrameBottom);
    form->DoLayout();
    const SGuiRect bounds = button->GetDesignBounds();
    // Centres the tip over the button: a button at x 300 and 60 wide has its middle at 330, so a
    // form 400 wide starts at 130.
    tip->PlaceInsideScreen(bounds.x + bounds.w * 0.5f - form->GetWidth() * 0.5f, bounds.y - height);
}
