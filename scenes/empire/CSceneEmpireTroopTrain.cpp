/*
 * Builds the cards of all type tabs on entry, shows one tab at a time and starts or sweeps the
 * battle of the selected card. BuildLists fills m_lists with the cards in shown order and
 * m_entries with one entry for a stage id; card tags, m_selected and the lookups all use that
 * stage id. SelectType and SelectCard change the selection, then redo marks and buttons. Init has
 * to run before OnEntry, because the lists stay empty without the troop bank and the Stage entity
 * it fetches. A selected troop's attack is started by RefreshMarks and timed by OnUpdate.
 */
#include "empire/CSceneEmpireTroopTrain.h"

#include "CElement.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/SkeletonBuilders.h"
#include "builders/TroopBuilders.h"
#include "builders/TroopTabBuilders.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "dialogs/CSceneTip.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "profile/CEntityStage.h"
#include "profile/CTroopBank.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kTipColour = 0xffffffffu;

CSceneEmpireTroopTrain* Self(CSceneBase* scene) { return static_cast<CSceneEmpireTroopTrain*>(scene); }

// The tab a troop belongs to. TypeA 3 wins over everything, otherwise a positive TypeB replaces
// TypeA: TypeA 1 with TypeB 5 gives 5, but TypeA 3 with TypeB 5 gives 3. As 3 is not among
// kTabTypes, such a troop gets no card.
int DisplayType(const STroopSetting& troop) {
    if (troop.TypeA == 3) return 3;
    return troop.TypeB > 0 ? troop.TypeB : troop.TypeA;
}

// The troop trained in a stage: the first row (by id) of a home or foreign
// troop whose Stage is that id.
const STroopSetting* TrainedTroop(const CDataSystem& data, int stageId) {
    std::vector<const STroopSetting*> troops;
    GetAllTroopSettings(data, troops);
    for (const STroopSetting* troop : troops) {
        if (troop->TypeC < 2 && troop->Stage == stageId) return troop;
    }
    return nullptr;
}

// Puts the text in colour marks behind a [br], so names can simply be appended one after another.
// The colour is passed without a leading #: "A9210C" and "x" give "[br][#A9210C#x]".
std::string Coloured(const char* colour, const std::string& text) {
    return Format("[br][#%s#%s]", colour, text.c_str());
}

}  // namespace

const CDataSystem* CSceneEmpireTroopTrain::Data() const {
    return m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
}

bool CSceneEmpireTroopTrain::Init(CKernel* kernel) {
    // The handler reads the tag of the button itself, not of the tab or card around it. FillTabs
    // and FillCards therefore set the tag on both.
    RegisterGuiEvent(kClick, "btn_troops_type", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectType(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_troop", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->SelectCard(sender->GetTag(), sender);
    });
    // Hidden on every card.
    RegisterGuiEvent(kClick, "btn_troop_info", [](CKernel*, CElement*, CSceneBase*) {});
    RegisterGuiEvent(kClick, "btn_troops_train",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Train(); });
    RegisterGuiEvent(kClick, "btn_sweep",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Sweep(); });
    // The handler has no capture, so the scene comes back through the user pointer.
    SubscribeSceneEvent("SceneEvent_TroopChanged", [](CKernel*, const char*, void*, void* user) {
        static_cast<CSceneEmpireTroopTrain*>(user)->RefreshTroops();
    });
    // The bank is taken once, from the corps that is current now. Without a corps it stays null,
    // and the lists, locks and cards that depend on it stay empty or closed.
    CCorps* corps = GetCurrentCorps(kernel);
    m_store = corps != nullptr ? &corps->GetBanks().GetTroopBank() : nullptr;
    m_stage =
        kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
    return true;
}

bool CSceneEmpireTroopTrain::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    m_list = FindElement("sclv_troops");
    BuildLists();
    FillTabs();
    // The order matters: the lists must exist before cards are filled, and the tabs before one is
    // marked. m_type starts at -1, so this first call gets past the check for an unchanged type.
    SelectType(kTabTypes[0]);
    return true;
}

// Counts down the attack and returns the skeleton to its looping wait in the frame that reaches
// zero: 0.1 left with a dt of 0.25 ends now. The time is then held at 0, so later frames leave at
// once.
void CSceneEmpireTroopTrain::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_attackLeft <= 0.0f) return;
    m_attackLeft -= dt;
    if (m_attackLeft > 0.0f) return;
    m_attackLeft = 0.0f;
    if (m_animated != nullptr) m_animated->SetAnimation("Wait", true);
}

// ---- Lists ----

bool CSceneEmpireTroopTrain::IsUnlocked(const SEntry& entry) const {
    const CDataSystem* data = Data();
    if (m_store == nullptr || m_stage == nullptr || data == nullptr) return false;
    // A troop entry goes by the bank alone, whatever the state of its training stage. Only stage
    // entries look at the stages before them.
    if (entry.troop != nullptr) return m_store->IsUnlocked(entry.troop->Id);
    const SStageSetting* row = FindStageById(*data, entry.stageId);
    if (row == nullptr) return false;
    // One uncleared stage is enough to keep the entry closed. An empty list would count as open,
    // but BuildLists makes no card for such a stage.
    for (int previous : row->PreviousIds) {
        if (!m_stage->IsStageCleared(previous)) return false;
    }
    return true;
}

// Collects troop and stage entries by type, then orders each type by its lock state at this
// moment. OnEntry is the only caller, so a troop unlocked while the scene is open changes its
// card's marks but not its place.
void CSceneEmpireTroopTrain::BuildLists() {
    m_lists.clear();
    m_entries.clear();
    const CDataSystem* data = Data();
    if (m_store == nullptr || m_stage == nullptr || data == nullptr) return;
    std::map<int, std::vector<SEntry>> troops;
    std::map<int, std::vector<SEntry>> stages;
    // Creating an empty list for each tab type makes the later find calls act as a filter: a type
    // without a tab is not found, and its entry is left out.
    for (int type : kTabTypes) {
        troops[type];
        stages[type];
    }
    std::vector<const STroopSetting*> rows;
    GetAllTroopSettings(*data, rows);
    for (const STroopSetting* troop : rows) {
        if (troop->Stage < 1 || (troop->TypeC != 0 && troop->TypeC != 1)) continue;
        const auto list = troops.find(DisplayType(*troop));
        if (list == troops.end()) continue;
        const SEntry entry{troop, troop->Stage, 0};
        list->second.push_back(entry);
        // emplace keeps the first entry of a stage id. If two troops share a stage, both get a
        // card but lookups find the first, and a troop entry wins over a stage entry with the same
        // id because the stages are added later.
        m_entries.emplace(troop->Stage, entry);
    }
    std::vector<const SStageSetting*> training;
    GetStagesOfChapterType(*data, training, kTrainingChapterType);
    for (const SStageSetting* stage : training) {
        // A stage names no type itself, so it goes under the tab of the troop found for its first
        // previous stage. Without such a stage or troop it gets no card.
        const STroopSetting* first =
            stage->PreviousIds.empty() ? nullptr : FindTroopByStage(*data, stage->PreviousIds[0]);
        if (first == nullptr) continue;
        const auto list = stages.find(DisplayType(*first));
        if (list != stages.end()) list->second.push_back({nullptr, stage->Id, 0});
    }
    for (int type : kTabTypes) {
        std::vector<SEntry>& combined = troops[type];
        int index = 0;
        for (SEntry entry : stages[type]) {
            // The index is given before the grouping, so it follows the order in which the stages
            // were read and stays with the card wherever that ends up. The third stage of a type
            // has index 2 and FillCards shows ui_bg_train_stage_2.png for it.
            entry.index = index++;
            combined.push_back(entry);
            m_entries.emplace(entry.stageId, entry);
        }
        // Open stages, owned troops, troops to unlock, stages still closed.
        std::vector<SEntry> groups[4];
        for (const SEntry& entry : combined) {
            const bool open = IsUnlocked(entry);
            const bool stage = entry.troop == nullptr;
            // An open stage goes to group 0, an open troop to 1, a locked troop to 2 and a closed
            // stage to 3. The groups are joined in that order, and entries keep their earlier
            // order inside a group.
            groups[open ? (stage ? 0 : 1) : (stage ? 3 : 2)].push_back(entry);
        }
        std::vector<SEntry>& shown = m_lists[type];
        for (const std::vector<SEntry>& group : groups) shown.insert(shown.end(), group.begin(), group.end());
    }
}

const std::vector<CSceneEmpireTroopTrain::SEntry>& CSceneEmpireTroopTrain::GetCards(int type) const {
    // The result is a reference, so the empty list has to outlive the call.
    static const std::vector<SEntry> kNone;
    const auto found = m_lists.find(type);
    return found != m_lists.end() ? found->second : kNone;
}

// ---- Looks ----

void CSceneEmpireTroopTrain::FillTabs() {
    auto* tabs = dynamic_cast<CRepeater*>(FindElement("rpt_troops_type"));
    if (tabs == nullptr) return;
    tabs->SetItemCount(0, true);
    for (int type : kTabTypes) {
        CElement* tab = tabs->AddItems(1);
        if (tab == nullptr) continue;
        tab->SetTag(type);
        if (CElement* button = FindChild(tab, "btn_troops_type")) button->SetTag(type);
        SetImageOf(tab, "img_troops_type_tab_back", "ui_bg_tab_2.png");
        SetImageOf(tab, "img_troops_type_tab_icon", Format("ui_ico_troop_type_%d_unsel_big.png", type));
        SetTextKey(FindChild(tab, "lbl_troops_type"), Format("troop_type_%d", type));
    }
}

void CSceneEmpireTroopTrain::FillCards() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (cards == nullptr) return;
    // The old cards go before the type is checked, so a type out of range leaves an empty list
    // rather than the cards of the last tab.
    cards->SetItemCount(0, true);
    if (m_type < 1 || m_type > 6 || m_store == nullptr) return;
    if (auto* view = dynamic_cast<CScrollViewer*>(m_list)) view->ScrollToStart(0, true);
    for (const SEntry& entry : GetCards(m_type)) {
        CElement* card = cards->AddItems(1);
        if (card == nullptr) continue;
        // The tag is the training stage's id for both kinds of card, not the troop's id.
        // RefreshMarks finds the selected card by it.
        card->SetTag(entry.stageId);
        if (CElement* button = FindChild(card, "btn_troop")) button->SetTag(entry.stageId);
        auto* skeleton = FindChild<CSkeletonAnimation>(card, "skel_animation");
        if (entry.troop != nullptr) {
            FillTroopCard(card, entry.troop, "", 0, 1, nullptr, false);
            // The skeleton is shown and animated only when its data loads.
            if (skeleton != nullptr &&
                LoadTroopSkeleton(m_kernel, skeleton, entry.troop, "", 0, nullptr, 1.0f)) {
                skeleton->SetVisible(true);
                skeleton->SetAnimation("Wait", true);
            }
        } else {
            SetTextureOf(FindChild(card, "img_troop_quality"),
                         Format("image/chapter/ui_bg_train_stage_%d.png", entry.index));
            SetVisibleOf(card, "img_troop_type", false);
            if (skeleton != nullptr) skeleton->SetVisible(false);
        }
        // Both kinds of card carry the stage's name. It is set after FillTroopCard, so it stands
        // whatever that call put there.
        SetTextKey(FindChild(card, "lbl_troop_name"), Format("stage_name_%d", entry.stageId));
        SetVisibleOf(card, "img_lock", !IsUnlocked(entry));
        // The finish mark follows the stage and the lock follows IsUnlocked, so on a troop card
        // the two can differ.
        SetVisibleOf(card, "gbox_finish", m_stage != nullptr && m_stage->IsStageCleared(entry.stageId));
    }
    if (m_form != nullptr) m_form->DoLayout();
}

void CSceneEmpireTroopTrain::RefreshMarks() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    if (cards == nullptr) return;
    const auto selected = m_entries.find(m_selected);
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        if (card == nullptr) continue;
        SetVisibleOf(card, "btn_troop_info", false);
        // A selection of 0 means none, so no card is marked then, not even one with tag 0.
        const bool here = m_selected != 0 && card->GetTag() == m_selected;
        SetVisibleOf(card, "img_sel", here);
        // Stage cards have no troop to animate, so they get the selection mark only.
        if (!here || selected == m_entries.end() || selected->second.troop == nullptr) continue;
        m_animated = FindChild<CSkeletonAnimation>(card, "skel_animation");
        if (m_animated == nullptr) continue;
        // The attack plays once, and its length becomes the time that OnUpdate counts down. Each
        // call for a selected troop card starts the attack and its sound again, so this is not a
        // harmless redraw.
        m_animated->SetAnimation("Attack", false);
        m_attackLeft = GetSkeletonAnimationDuration(m_animated, "Attack");
        PlayTroopSound(m_kernel, selected->second.troop->Id);
    }
}

void CSceneEmpireTroopTrain::RefreshButtons() {
    const auto selected = m_entries.find(m_selected);
    if (CElement* train = FindElement("btn_troops_train"))
        train->SetEnable(selected != m_entries.end() && IsUnlocked(selected->second));
    const CDataSystem* data = Data();
    const SStageSetting* row =
        data != nullptr && m_selected != 0 ? FindStageById(*data, m_selected) : nullptr;
    const SChapterSetting* chapter = row != nullptr ? FindChapterById(*data, row->ChapterId) : nullptr;
    // The sweep belongs to the chapter of the selected stage, not to the stage. The button shows
    // only when that chapter is completed and has sweep rewards; with nothing selected, row and
    // chapter are null and it hides.
    SetVisibleOf(m_form, "btn_sweep",
                 m_stage != nullptr && chapter != nullptr && m_stage->IsChapterCompleted(chapter->Id) &&
                     !chapter->SweepRewardNums.IsEmpty());
}

// Stops the running attack and forgets the skeleton. It must come before FillCards empties the
// repeater, since m_animated points into one of its cards, and before RefreshMarks picks the next
// skeleton.
void CSceneEmpireTroopTrain::RestAnimated() {
    if (m_animated != nullptr) m_animated->SetAnimation("Wait", true);
    m_animated = nullptr;
    m_attackLeft = 0.0f;
}

// Cards carry stage ids; only a card whose id also names a troop row is a
// troop to refresh (the others would all show locked).
void CSceneEmpireTroopTrain::RefreshTroops() {
    auto* cards = dynamic_cast<CRepeater*>(FindElement("rpt_troop"));
    const CDataSystem* data = Data();
    if (cards == nullptr || m_store == nullptr || data == nullptr) return;
    const STroopUnlockList unlocks = GetTroopUnlocks(m_kernel);
    for (int i = 0; i < cards->GetItemCount(); ++i) {
        CElement* card = cards->GetItem(i);
        const int troopId = card != nullptr ? card->GetTag() : 0;
        const STroopSetting* troop = FindRow(GetDataTable<STroopTable>(*data).Map, troopId);
        if (troop == nullptr) continue;
        const STroopLevelSetting* owned = GetUpgradedTroopSetting(*data, m_store, troopId);
        // A troop without an upgraded row in the bank is filled with level 0.
        FillTroopCard(card, troop, "", owned != nullptr ? owned->Level : 0, 1, nullptr, false);
        // The layout runs before the label's position is read, because the mark below is placed
        // from it.
        if (m_form != nullptr) m_form->DoLayout();
        CElement* canUp = FindChild(card, "gbox_can_up");
        if (canUp != nullptr) canUp->SetVisible(CanUnlockTroopType(m_kernel, unlocks, troopId));
        if (canUp != nullptr && canUp->IsVisible()) {
            const CElement* levelBack = FindChild(card, "img_troop_level_back");
            auto* level = FindChild<CLabel>(card, "lbl_troop_level");
            if (levelBack != nullptr && levelBack->IsVisible() && level != nullptr) {
                // The mark sits 2 units after the end of the level text: a label at 30 with a text
                // 18 wide puts it at 50.
                canUp->SetPosition(level->GetX() + level->GetTextWidth(false) + 2.0f, canUp->GetY());
            } else {
                // Without a visible level the mark is centred on x = 4, so a mark 20 wide starts
                // at -6.
                canUp->SetPosition(4.0f - canUp->GetWidth() * 0.5f, canUp->GetY());
            }
        }
        SetVisibleOf(card, "img_lock", !m_store->IsUnlocked(troopId));
    }
}

// ---- Taps ----

void CSceneEmpireTroopTrain::SelectType(int type) {
    // A tap on the current tab changes nothing and so keeps the selected card.
    if (type == m_type) return;
    m_type = type;
    SelectTroopTypeTab(FindElement("rpt_troops_type"), type);
    RestAnimated();
    FillCards();
    // The selection is dropped with the old cards. The two refreshes then run with 0, which leaves
    // no card marked and the train button disabled.
    m_selected = 0;
    RefreshMarks();
    RefreshButtons();
}

void CSceneEmpireTroopTrain::SelectCard(int stageId, const CElement* button) {
    if (stageId == m_selected) return;
    // The old attack is ended first, because RefreshMarks overwrites m_animated. The tip comes
    // after the new selection is stored, since ShowLockTip reads m_selected.
    RestAnimated();
    m_selected = stageId;
    RefreshMarks();
    RefreshButtons();
    ShowLockTip(button);
}

std::string CSceneEmpireTroopTrain::GetLockText(int stageId) const {
    const CDataSystem* data = Data();
    const SStageSetting* row =
        data != nullptr && m_stage != nullptr ? FindStageById(*data, stageId) : nullptr;
    if (row == nullptr) return {};
    // The text goes by the stage's status, not by IsUnlocked, which asks the bank for a troop
    // card. A negative status lists the troops of the trainings before it; any other looks for a
    // troop of this stage that is still locked.
    if (m_stage->GetStatus(stageId) < 0) {
        if (row->PreviousIds.empty()) return {};
        // The map sorts the names by troop id and names a troop once, even if two previous stages
        // lead to it.
        std::map<int, bool> trained;
        for (int previous : row->PreviousIds) {
            if (const STroopSetting* troop = TrainedTroop(*data, previous))
                trained.emplace(troop->Id, m_stage->IsStageCleared(previous));
        }
        std::string text = Localise(m_kernel, "train_stage_lock_desc_2");
        // A troop whose training is cleared gets 148E0F, one still to be trained A9210C, so the
        // player sees what is left.
        for (const auto& [troopId, cleared] : trained)
            text +=
                Coloured(cleared ? "148E0F" : "A9210C", Localise(m_kernel, Format("troop_name_%d", troopId)));
        return text;
    }
    std::vector<const STroopSetting*> troops;
    GetAllTroopSettings(*data, troops);
    for (const STroopSetting* troop : troops) {
        // The first locked troop of the stage gives the text. Without a bank a troop counts as
        // locked.
        if (troop->TypeC >= 2 || troop->Stage != stageId ||
            (m_store != nullptr && m_store->IsUnlocked(troop->Id)))
            continue;
        return Localise(m_kernel, "train_stage_lock_desc_1") +
               Coloured("A9210C", Localise(m_kernel, Format("troop_name_%d", troop->Id)));
    }
    return {};
}

void CSceneEmpireTroopTrain::ShowLockTip(const CElement* button) {
    const std::string text = GetLockText(m_selected);
    ISceneManager* manager = GetSceneManager();
    // An empty text is how a card without a lock gets no tip.
    if (text.empty() || manager == nullptr || button == nullptr) return;
    auto* tip = dynamic_cast<CSceneTip*>(manager->OpenScene(CSceneTip::kName, CVarSet()));
    if (tip == nullptr) return;
    const SGuiRect bounds = button->GetDesignBounds();
    // The tip points at the middle of the button's top edge: x 100 and width 80 give 140.
    tip->ShowNameTip(text, bounds.x + bounds.w * 0.5f, bounds.y, false, 0.0f, 0.0f, kTipColour);
}

// Checks the same condition as the button's enabled state, because the method is public and can be
// called without a tap.
void CSceneEmpireTroopTrain::Train() {
    const auto selected = m_entries.find(m_selected);
    if (IsClosing() || m_stage == nullptr || selected == m_entries.end() || !IsUnlocked(selected->second))
        return;
    m_stage->StartStage(m_selected);
}

void CSceneEmpireTroopTrain::Sweep() {
    const CDataSystem* data = Data();
    const SStageSetting* row =
        data != nullptr && m_selected != 0 ? FindStageById(*data, m_selected) : nullptr;
    ISceneManager* manager = GetSceneManager();
    if (row == nullptr || manager == nullptr || IsClosing()) return;
    CVarSet arguments;
    // The sweep scene is given the chapter's id, not the selected stage's.
    CVarSet::AddInt(arguments, row->ChapterId);
    // Opening with the server time is done through the concrete manager. Any other ISceneManager
    // opens the scene directly.
    if (auto* scenes = dynamic_cast<CSceneManager*>(manager)) {
        scenes->OpenSceneWithServerTime("SceneSweep", arguments);
    } else {
        manager->OpenScene("SceneSweep", arguments);
    }
}
