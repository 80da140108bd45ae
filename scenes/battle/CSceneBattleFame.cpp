/*
 * Runs the map screen of a famous family's country, where the player picks a node, fights its
 * battle and claims the chapter's reward. Init makes a plain battle controller current, attaches
 * the map entity and observes the controller; Exit undoes this in reverse. OnEntry chooses the
 * country and chapter, loads the chapter's preview battle and marks its nodes on the map. Taps
 * travel from the touch handlers through the map feed, and the controller's area event comes back
 * to OnNotify, which sets the selection that RefreshNode shows and Fight uses.
 */
#include "battle/CSceneBattleFame.h"

#include <memory>
#include <set>
#include <string>

#include "CBattleSideMaps.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "SGuiEventRecord.h"
#include "anim/CGuideSystem.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/LocalText.h"
#include "controller/CBattleController.h"
#include "controller/EBattleEvent.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/EmpireTables.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "empire/CEntityFamousFamily.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAnnotationInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "player/CEntityMultiplayer.h"
#include "ports/ISceneManager.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

// The cast is unchecked: it relies on the click handlers being registered by this class alone, in
// Init.
CSceneBattleFame* Self(CSceneBase* scene) { return static_cast<CSceneBattleFame*>(scene); }

void ClearGuide(CKernel* kernel) {
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
}

// The countries by their first chapter, the latest first (as the family list shows them).
int FirstListedCountry(const CDataSystem& data) {
    std::set<int> countries;
    data.GetFamousFamilyCountryIds(countries);
    // Zero stands for no country found, and it also lets the first candidate in whatever its
    // chapter id. With first chapters 10 for country 1 and 20 for country 2, country 1 is taken
    // first and then replaced by 2, as 20 > 10.
    int best = 0;
    int bestKey = 0;
    for (int country : countries) {
        const SFamousFamilyChapterSetting* first = data.FindFamousFamilyChapterOfCountry(country);
        if (first != nullptr && (best == 0 || first->Id > bestKey)) {
            best = country;
            bestKey = first->Id;
        }
    }
    return best;
}

}  // namespace

// ---- Life cycle ----

bool CSceneBattleFame::Init(CKernel* kernel) {
    if (kernel != nullptr) {
        if (auto* res = dynamic_cast<CCommonRes*>(kernel->GetResource())) {
            res->LoadCommonTextures();
            res->LoadAtlases();
        }
        // The plain controller: the map only shows its battle. The battle
        // screen's controller, when one is current, is current again at exit.
        m_previousController = kernel->PeekBattleController();
        // The battle screen's controller is unset first, so that GetBattleController below does
        // not hand it back. Its pointer was kept above, since it can no longer be peeked once
        // unset.
        if (m_previousController != nullptr && m_previousController == kernel->PeekBattleGameController())
            kernel->SetBattleController(nullptr);
        m_controller = dynamic_cast<CBattleController*>(kernel->GetBattleController());
        if (m_controller != nullptr) {
            auto map = std::make_unique<CBattleFameMap>(m_controller);
            const std::string name = map->GetName();
            // A fame screen still leaving holds the map: this one shares it.
            const bool shared = kernel->GetEntity(name) != nullptr;
            AttachMap(name, std::move(map));
            // The map is looked up again by name because the kernel's entity may be the one of an
            // earlier screen, not the object just passed in. Layers are built only for a new map,
            // while each screen adds itself as an observer.
            m_map = dynamic_cast<CBattleFameMap*>(kernel->GetEntity(name));
            if (m_map != nullptr) {
                if (!shared) m_map->BuildLayers();
                m_controller->AddObserver(this);
            }
        }
        m_family = dynamic_cast<CEntityFamousFamily*>(kernel->GetEntity(CEntityFamousFamily::kName));
    }
    RegisterGuiEvent(kClick, "btn_fight", &CSceneBattleFame::OnFightClick);
    RegisterGuiEvent(kClick, "btn_chapter_reward", &CSceneBattleFame::OnRewardClick);
    RegisterGuiEvent(kClick, "btn_back", &CSceneBattleFame::OnBackClick);
    return true;
}

bool CSceneBattleFame::Exit(CKernel* kernel) {
    if (kernel == nullptr) return true;
    // At shutdown the entities, the map among them, go before the
    // controllers and the screens: a map still held means a live controller.
    if (GetMap() != nullptr) {
        // The observer is removed while the controller is known to be live, and only then is the
        // map released. GetMap needs m_modelName, so the name is cleared after this block.
        if (m_controller != nullptr) m_controller->RemoveObserver(this);
        kernel->ReleaseEntity(m_modelName);
    }
    m_modelName.clear();
    m_map = nullptr;
    // The battle screen may already have made its own controller current.
    if (m_controller != nullptr && kernel->PeekBattleController() == m_controller) {
        // The remembered pointer is only compared, not followed, because its controller may be
        // gone by now. It is made current again only if it still is the kernel's battle game
        // controller; in any other case null is set.
        IController* previous = m_previousController;
        kernel->SetBattleController(previous == kernel->PeekBattleGameController() ? previous : nullptr);
    }
    m_controller = nullptr;
    m_previousController = nullptr;
    return true;
}

CBattleFameMap* CSceneBattleFame::GetMap() const {
    // The kernel may have ended its entities (at shutdown) before the screen.
    const CKernel* kernel = GetKernel();
    // Looking the entity up by name and comparing pointers tells whether the map still exists
    // without touching m_map itself, which may dangle after the kernel dropped it.
    if (m_map == nullptr || kernel == nullptr || kernel->GetEntity(m_modelName) != m_map) return nullptr;
    return m_map;
}

bool CSceneBattleFame::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true) || m_kernel == nullptr) return false;
    const CDataSystem* data = m_kernel->GetDataSystem();
    // A missing argument or one of another type reads as 0, so the node may be left out.
    const auto intAt = [&arguments](int index) {
        return arguments.GetCount() > index && arguments.GetType(index) == IVarSet::kTypeInt
                   ? arguments.GetInt(index)
                   : 0;
    };
    m_countryId = intAt(0);
    const int nodeId = intAt(1);
    if (data != nullptr && data->FindFamousFamilyChapterOfCountry(m_countryId) == nullptr) {
        const int fallback = FirstListedCountry(*data);
        KN_LOG_WARNING("SceneBattleFame: no famous family of country %d, showing %d", m_countryId, fallback);
        m_countryId = fallback;
    }
    // The chapter depends on m_countryId, so it is chosen after the fallback above has settled the
    // country.
    m_chapter = data != nullptr ? ChooseChapter(nodeId) : nullptr;
    if (m_chapter == nullptr || m_family == nullptr) {
        // Nothing to show: back to the main screen on the first frame (not while entering).
        KN_LOG_WARNING("SceneBattleFame: no famous family chapter to show");
        m_leaveForMain = true;
        return true;
    }
    // A chapter is only found when data is not null, so data needs no further test from here on.
    m_nodes.clear();
    data->GetFamousFamilyNodes(m_chapter->Id, m_nodes);
    SetTextKey(FindElement("lbl_country"), Format("country_%d", m_countryId));
    SetTextKey(FindElement("lbl_chapter"), Format("famous_chapter_%d", m_chapter->Id));
    // The battle must be loaded before MarkNodes, which looks up the areas in it. If loading
    // fails, the screen still opens with its texts and reward button.
    if (m_controller != nullptr && !m_controller->LoadBattle(m_chapter->PreviewStage))
        KN_LOG_WARNING("SceneBattleFame: the map %s of chapter %d does not load",
                       m_chapter->PreviewStage.c_str(), m_chapter->Id);
    MarkNodes();
    RefreshChapter();
    m_selected = nullptr;
    // SelectNode refreshes the panel itself when it finds the node. If it does not, the refresh
    // here shows the hint in place of a node.
    if (!SelectNode(nodeId)) RefreshNode();
    return true;
}

void CSceneBattleFame::OnExit() {
    UnloadForm();
    m_form = nullptr;
}

void CSceneBattleFame::OnUpdate(CKernel* kernel, float /*dt*/) {
    if (!m_leaveForMain) return;
    // Cleared before the change of scene, so that later frames do not ask for it again.
    m_leaveForMain = false;
    if (ISceneManager* manager = GetSceneManager()) {
        ClearGuide(kernel);
        manager->ChangeScene("SceneMain", CVarSet(), 0);
    }
}

bool CSceneBattleFame::OnBack(CKernel* kernel) {
    // While input is locked the method still returns true but changes nothing.
    if (kernel != nullptr && kernel->IsInputLocked()) return true;
    ClearGuide(kernel);
    // Back to the family list, over the library in the castle.
    CVarSet arguments;
    CVarSet::AddInt(arguments, kCastleFamilyArgument);
    if (ISceneManager* manager = GetSceneManager()) manager->ChangeScene("SceneEmpireCastle", arguments, 0);
    return true;
}

// ---- The chapter and its nodes ----

const SFamousFamilyChapterSetting* CSceneBattleFame::ChooseChapter(int nodeId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    const auto& chapters = GetDataTable<SFamousFamilyChapterTable>(*data).Map;
    // The chapter of the battle just left, when it is this country's.
    if (const SFamousFamilyNodeSetting* node =
            FindRow(GetDataTable<SFamousFamilyNodeTable>(*data).Map, nodeId)) {
        // A node of another country is ignored here, so the chapter shown always belongs to
        // m_countryId.
        const SFamousFamilyChapterSetting* chapter = FindRow(chapters, node->FamousFamilyChapterId);
        if (chapter != nullptr && chapter->CountryId == m_countryId) return chapter;
    }
    // Else the first chapter whose reward is not claimed yet, along the chain
    // (a chain that loops ends where it comes back).
    const SFamousFamilyChapterSetting* chapter = data->FindFamousFamilyChapterOfCountry(m_countryId);
    std::set<int> seen;
    // If chapters 1 and 2 are claimed and 3 is not, the walk returns 3. If all are claimed it
    // stays on the last one of this country. For a chain 1, 2, 1 with both claimed, the second
    // insert of 1 fails and chapter 1 is returned. Without a family entity the first chapter is
    // returned.
    while (chapter != nullptr && m_family != nullptr &&
           m_family->GetChapterRewardState(chapter->Id) == CEntityFamousFamily::kRewardClaimed &&
           seen.insert(chapter->Id).second) {
        const SFamousFamilyChapterSetting* next = FindRow(chapters, chapter->NextId);
        if (next == nullptr || next->CountryId != m_countryId) break;
        chapter = next;
    }
    return chapter;
}

CSceneBattleFame::ENodeState CSceneBattleFame::GetNodeState(const SFamousFamilyNodeSetting& node) const {
    if (m_family == nullptr) return kLocked;
    // Passed is tested before open, so a node that is both counts as passed. Without the family
    // entity every node is locked.
    if (m_family->IsNodePassed(node.Id)) return kPassed;
    return m_family->IsNodeOpen(node.Id) ? kOpen : kLocked;
}

void CSceneBattleFame::MarkNodes() {
    CBattleInfo* battle = m_controller != nullptr ? m_controller->GetBattle() : nullptr;
    if (battle == nullptr) return;
    for (const SFamousFamilyNodeSetting* node : m_nodes) {
        CBattleAreaInfo* area = battle->GetArea(node->AreaId);
        if (area == nullptr || area->GetCells().empty()) {
            KN_LOG_WARNING("SceneBattleFame: node %d stands on no area %d of the map", node->Id,
                           node->AreaId);
            continue;
        }
        // The middle cell of the area's list carries the mark: index 2 for 4 or 5 cells. The empty
        // list was skipped above, so the index is valid.
        CBattleGridInfo* cell = area->GetCells()[area->GetCells().size() / 2];
        // Indexed by ENodeState, so the order must follow the enum's values 0, 1 and 2; kStateKeys
        // in RefreshNode has the same tie.
        static const char* const kMarks[] = {kLockedMark, kOpenMark, kPassedMark};
        Game::ProtoBuf::BattleAnnotationArgs mark;
        mark.set_backicon(kMarks[GetNodeState(*node)]);
        mark.set_scale(1.5f);
        if (CBattleAnnotationInfo* annotation = CBattleAnnotationInfo::Create(*battle, *cell))
            annotation->LoadFromArgs(mark);
    }
    // One refresh after the loop lets the map pick up all the new marks together.
    if (CBattleFameMap* map = GetMap()) map->RefreshVisibleObjects();
}

void CSceneBattleFame::RefreshChapter() {
    if (m_chapter == nullptr || m_family == nullptr) return;
    int passed = 0;
    for (const SFamousFamilyNodeSetting* node : m_nodes) {
        if (m_family->IsNodePassed(node->Id)) ++passed;
    }
    SetRawText(FindElement("lbl_progress"),
               FillLocal(m_kernel, "famous_progress",
                         {std::to_string(passed), std::to_string(static_cast<int>(m_nodes.size()))}));
    const int state = m_family->GetChapterRewardState(m_chapter->Id);
    if (CElement* button = FindElement("btn_chapter_reward")) {
        // Until the reward is claimed the button stays visible, but it can be pressed only when
        // the reward is ready. With 3 of 5 nodes passed, the progress text above gets "3" and "5".
        button->SetVisible(state != CEntityFamousFamily::kRewardClaimed);
        button->SetEnable(state == CEntityFamousFamily::kRewardReady);
    }
    SetVisibleOf(m_form, "img_reward_dot", state == CEntityFamousFamily::kRewardReady);
    SetVisibleOf(m_form, "lbl_reward_claimed", state == CEntityFamousFamily::kRewardClaimed);
}

void CSceneBattleFame::RefreshNode() {
    SetVisibleOf(m_form, "gbox_node", m_selected != nullptr);
    SetVisibleOf(m_form, "gbox_hint", m_selected == nullptr);
    if (m_selected == nullptr) return;
    const ENodeState state = GetNodeState(*m_selected);
    SetTextKey(FindElement("lbl_node_name"), m_selected->Text);
    static const char* const kStateKeys[] = {"famous_node_locked", "famous_node_open", "famous_node_passed"};
    SetTextKey(FindElement("lbl_node_state"), kStateKeys[state]);
    SetTextureOf(FindElement("img_node"), m_selected->Pic);
    // Only a locked node hides the button, so a battle already won can be fought again, as Fight
    // also allows.
    SetVisibleOf(m_form, "btn_fight", state != kLocked);
}

bool CSceneBattleFame::SelectNode(int nodeId) {
    // Only the nodes of the current chapter are searched; an unknown id leaves the selection as it
    // was.
    for (const SFamousFamilyNodeSetting* node : m_nodes) {
        if (node->Id != nodeId) continue;
        m_selected = node;
        RefreshNode();
        return true;
    }
    return false;
}

// ---- Taps and buttons ----

void CSceneBattleFame::OnNotify(int eventId, void* data) {
    // The event id is checked before the cast, because data is taken as an area for this event
    // alone.
    if (eventId != BattleEvent::kAreaSelected) return;
    const auto* area = static_cast<const CBattleAreaInfo*>(data);
    // The selection is dropped first, so a tap on no area, or on an area without a node, brings
    // the hint back.
    m_selected = nullptr;
    if (area != nullptr && m_chapter != nullptr && m_kernel != nullptr &&
        m_kernel->GetDataSystem() != nullptr) {
        const SFamousFamilyNodeSetting* node =
            m_kernel->GetDataSystem()->FindFamousFamilyNodeAt(m_chapter->Id, area->GetId());
        if (node != nullptr) m_selected = node;
    }
    RefreshNode();
}

void CSceneBattleFame::OnTouchBegan(CKernel* /*kernel*/, int id, float x, float y) {
    // The touch handlers ask GetMap each time instead of using m_map, so touches that come after
    // the kernel has dropped the map are ignored.
    if (CBattleFameMap* map = GetMap()) m_feed.TouchBegan(*map, id, x, y);
}

void CSceneBattleFame::OnTouchMoved(CKernel* /*kernel*/, int id, float x, float y) {
    if (CBattleFameMap* map = GetMap()) m_feed.TouchMoved(*map, id, x, y);
}

void CSceneBattleFame::OnTouchEnded(CKernel* /*kernel*/, int id, float x, float y) {
    if (CBattleFameMap* map = GetMap()) m_feed.TouchEnded(*map, id, x, y);
}

bool CSceneBattleFame::Fight() {
    // The lock is tested here again and not left to the hidden button, since Fight is public. All
    // the checks come before the guide is cleared, so a refused fight changes nothing.
    if (m_selected == nullptr || GetNodeState(*m_selected) == kLocked || m_kernel == nullptr) return false;
    const CDataSystem* data = m_kernel->GetDataSystem();
    const SStageSetting* stage =
        data != nullptr ? FindRow(data->GetStageTable().Map, m_selected->Stage) : nullptr;
    if (stage == nullptr) {
        KN_LOG_WARNING("SceneBattleFame: node %d has no stage %d", m_selected->Id, m_selected->Stage);
        return false;
    }
    ISceneManager* manager = GetSceneManager();
    if (manager == nullptr) return false;
    ClearGuide(m_kernel);
    // The battle file, its stage, no difficulty, no replay, the family fought for.
    CVarSet arguments;
    // The arguments are told apart by position, so their order and types must match what the
    // battle scene reads.
    CVarSet::AddString(arguments, stage->BattleFile.c_str());
    CVarSet::AddInt(arguments, stage->Id);
    CVarSet::AddInt(arguments, 0);
    CVarSet::AddBool(arguments, false);
    CVarSet::AddInt(arguments, m_selected->Id);
    manager->ChangeScene(kBattleScene, arguments, 2);
    return true;
}

bool CSceneBattleFame::ClaimReward() {
    // ClaimChapterReward comes last in the test, so it runs only with a chapter and a family; when
    // it refuses, nothing is given.
    if (m_chapter == nullptr || m_family == nullptr || !m_family->ClaimChapterReward(m_chapter->Id))
        return false;
    if (CCorps* corps = GetCurrentCorps(m_kernel)) {
        corps->ApplyBag(m_chapter->RewardNums);
        corps->ShowBagReward(m_chapter->RewardNums);
    }
    // Saved after the claim and the bag, so that one save holds both. The refresh then updates the
    // reward button and labels.
    if (CDataSystem* data = m_kernel->GetDataSystem()) data->SaveAll();
    RefreshChapter();
    return true;
}

void CSceneBattleFame::OnFightClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->Fight();
}

void CSceneBattleFame::OnRewardClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->ClaimReward();
}

void CSceneBattleFame::OnBackClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    Self(scene)->OnBack(kernel);
}
