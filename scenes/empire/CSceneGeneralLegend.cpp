/*
 * Shows one chapter as a row of stage markers and keeps one of them, m_current, as the stage that
 * the story text, reward preview and fight refer to. OnEntry resolves the chapter, BuildMarkers
 * creates the markers and picks the starting stage, and RefreshMarkers redraws everything that
 * depends on the choice. ChooseStage changes m_current and refreshes again. Locked stages can be
 * chosen and read about, but only open ones can be fought.
 */
#include "empire/CSceneGeneralLegend.h"

#include <string>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "SGuiEventRecord.h"
#include "base/knLog.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "data/CDataSystem.h"
#include "data/DataTableAccess.h"
#include "data/SBag.h"
#include "data/StageTables.h"
#include "data/TableLoad.h"
#include "data/TroopTables.h"
#include "ports/IGuideSystem.h"
#include "ports/ISceneManager.h"
#include "ports/IUserActions.h"
#include "profile/CEntityStage.h"
#include "util/CVarSet.h"
#include "util/StringUtils.h"
#include "widgets/CImage.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneGeneralLegend* Self(CSceneBase* scene) { return static_cast<CSceneGeneralLegend*>(scene); }

}  // namespace

// The stage entity is looked up once here. If it is missing, m_stage stays null, IsOpen is false
// for every stage, and neither fight nor sweep can be enabled.
bool CSceneGeneralLegend::Init(CKernel* kernel) {
    m_stage =
        kernel != nullptr ? dynamic_cast<CEntityStage*>(kernel->GetEntity(CEntityStage::kName)) : nullptr;
    // The marker button's tag holds the stage id that BuildMarkers put there.
    RegisterGuiEvent(kClick, "btn_stage", [](CKernel*, CElement* sender, CSceneBase* scene) {
        if (sender != nullptr) Self(scene)->ChooseStage(sender->GetTag());
    });
    RegisterGuiEvent(kClick, "btn_reward",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->ShowRewards(); });
    RegisterGuiEvent(kClick, "btn_fight",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Fight(); });
    RegisterGuiEvent(kClick, "btn_sweep",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Sweep(); });
    RegisterGuiEvent(kClick, "btn_close",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Close(); });
    return true;
}

// Only a form that fails to load makes this return false. An absent or non-integer argument is
// read as chapter 0, and an unknown chapter leaves the screen open with the general hidden and the
// three action buttons disabled, so the player can still close it.
bool CSceneGeneralLegend::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    const int chapterId =
        arguments.GetCount() > 0 && arguments.GetType(0) == IVarSet::kTypeInt ? arguments.GetInt(0) : 0;
    m_chapter = data != nullptr ? FindChapterById(*data, chapterId) : nullptr;
    if (m_chapter == nullptr) {
        KN_LOG_WARNING("SceneGeneralLegend: no chapter %d", chapterId);
        SetVisibleOf(m_form, "gbox_general", false);
        for (const char* name : {"btn_fight", "btn_sweep", "btn_reward"})
            if (CElement* button = FindElement(name)) button->SetEnable(false);
        return true;
    }
    const SGeneralSetting* general = FindRow(GetDataTable<SGeneralTable>(*data).Map, m_chapter->GeneralId);
    SetVisibleOf(m_form, "gbox_general", general != nullptr);
    if (general != nullptr) {
        ShowGeneralBodyImage(m_kernel, FindElement("gbox_general"), general, nullptr);
        SetTextKey(FindElement("lbl_general_name"), general->Text);
    }
    // The order matters: BuildMarkers sets the button tags and m_current, and RefreshMarkers reads
    // both.
    BuildMarkers();
    RefreshMarkers();
    return true;
}

// Id 0 means no stage and gives null without a lookup, so callers can pass m_current unchecked.
const SStageSetting* CSceneGeneralLegend::StageRow(int stageId) const {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    return data != nullptr && stageId != 0 ? FindStageById(*data, stageId) : nullptr;
}

// A negative status means locked; 0 and above count as open.
bool CSceneGeneralLegend::IsOpen(int stageId) const {
    return m_stage != nullptr && m_stage->GetStatus(stageId) >= 0;
}

// Needs m_chapter and m_kernel to be set, which OnEntry has checked before calling. The markers
// follow the order in which GetStagesOfChapter delivers the rows.
void CSceneGeneralLegend::BuildMarkers() {
    auto* markers = dynamic_cast<CRepeater*>(FindElement("rpt_stage"));
    const CDataSystem* data = m_kernel->GetDataSystem();
    if (markers == nullptr || data == nullptr) return;
    std::vector<const SStageSetting*> stages;
    GetStagesOfChapter(*data, stages, m_chapter->Id);
    markers->SetItemCount(0, true);
    markers->SetWidth(markers->GetItemWidth() * static_cast<float>(stages.size()));
    // Sweeping needs the whole chapter completed, so the button is set once per build and does not
    // depend on the chosen stage.
    if (CElement* sweep = FindElement("btn_sweep"))
        sweep->SetEnable(m_stage != nullptr && m_stage->IsChapterCompleted(m_chapter->Id));
    // Each open stage overwrites m_current, so the last open one in the row wins: with stages 11,
    // 12 and 13, of which 11 and 12 are open, it ends as 12. If none is open it stays 0, and
    // RefreshMarkers then clears the story and disables the fight button.
    m_current = 0;
    int index = 0;
    for (const SStageSetting* row : stages) {
        CElement* marker = markers->AddItems(1);
        if (marker == nullptr) break;
        if (CElement* button = FindChild(marker, "btn_stage")) button->SetTag(row->Id);
        // The index is raised before use, so the first marker gets tc_num_1.
        SetTextKey(FindChild(marker, "lbl_num"), Format("tc_num_%d", ++index));
        if (IsOpen(row->Id)) m_current = row->Id;
    }
    if (m_form != nullptr) m_form->DoLayout();
}

// Redraws the existing markers in place from m_current and the stage entity, then the story and
// the fight button. It creates no markers, so it is cheap enough to run on each choice.
void CSceneGeneralLegend::RefreshMarkers() {
    auto* markers = dynamic_cast<CRepeater*>(FindElement("rpt_stage"));
    if (markers == nullptr) return;
    for (int i = 0; i < markers->GetItemCount(); ++i) {
        CElement* marker = markers->GetItem(i);
        const CElement* button = FindChild(marker, "btn_stage");
        const int stageId = button != nullptr ? button->GetTag() : 0;
        const bool current = stageId == m_current;
        const bool open = IsOpen(stageId);
        auto* image = FindChild<CImage>(marker, "img_stage");
        // The chosen marker has one picture when open and another when locked; all the others
        // share a third. Since that third one does not tell locked from open, locked markers that
        // are not chosen are greyed as well.
        SetImageName(image, current ? (open ? "general_legend_stage1.png" : "general_legend_stage3.png")
                                    : "general_legend_stage2.png");
        if (image != nullptr) image->SetGray(!open && !current);
        SetVisibleOf(marker, "img_ok", m_stage != nullptr && m_stage->IsStagePerfect(stageId));
        if (CElement* number = FindChild(marker, "lbl_num"))
            number->SetColor(ParseHexColor(current ? kCurrentColour : kOtherColour, false));
    }
    const SStageSetting* row = StageRow(m_current);
    CElement* fight = FindElement("btn_fight");
    if (row != nullptr) {
        SetTextKey(FindElement("lbl_stage_desc"), Format("stage_intro_%d", row->BaseId));
        if (row->BattleFile.empty())
            KN_LOG_WARNING("SceneGeneralLegend: stage %d has no battle file", row->Id);
        // A stage without a battle file keeps its story but cannot be fought, even when open.
        // Fight repeats both conditions.
        if (fight != nullptr) fight->SetEnable(IsOpen(row->Id) && !row->BattleFile.empty());
    } else {
        SetRawText(FindElement("lbl_stage_desc"), "");
        if (fight != nullptr) fight->SetEnable(false);
    }
    SetVisibleOf(m_form, "img_desc_back", row != nullptr);
}

// Ids without a stage row are ignored. There is no check for a locked stage, because its story may
// be read.
void CSceneGeneralLegend::ChooseStage(int stageId) {
    if (IsClosing() || StageRow(stageId) == nullptr) return;
    m_current = stageId;
    RefreshMarkers();
}

// The bag is emptied first, so it never carries over what the caller had in it. When the entity is
// null or GetStageRewards returns false, all groups of the row's RewardNums are added together; an
// unknown stage leaves the bag empty.
void CSceneGeneralLegend::FillPreview(CKernel* kernel, const CEntityStage* stage, int stageId, SBag& bag) {
    bag.Clear();
    if (stage != nullptr && stage->GetStageRewards(stageId, 0, 0, bag)) return;
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    const SStageSetting* row = data != nullptr ? FindStageById(*data, stageId) : nullptr;
    if (row == nullptr) return;
    for (const SBag& group : row->RewardNums) bag.Add(group);
}

void CSceneGeneralLegend::ShowRewards() {
    ISceneManager* manager = GetSceneManager();
    if (IsClosing() || manager == nullptr || StageRow(m_current) == nullptr) return;
    // The scene argument points at this local bag, so the pointer is valid only until this
    // function returns.
    SBag bag;
    FillPreview(m_kernel, m_stage, m_current, bag);
    CVarSet arguments;
    CVarSet::AddPointer(arguments, &bag);
    manager->OpenScene("SceneRewardInfo", arguments);
}

// Checks everything again instead of relying on the button's state, as it is public and can be
// called without a click. The start is posted to the user actions and the guide cleared before the
// scene change is requested.
bool CSceneGeneralLegend::Fight() {
    const SStageSetting* row = StageRow(m_current);
    ISceneManager* manager = GetSceneManager();
    if (IsClosing() || row == nullptr || manager == nullptr || !IsOpen(row->Id) || row->BattleFile.empty())
        return false;
    if (IUserActions* actions = GetUserActions(m_kernel))
        actions->PostStageAction(kLegendStageKind, row->Id, 0, kStageStarted, 0);
    if (IGuideSystem* guide = m_kernel->GetGuideSystem()) guide->ClearGuide();
    CVarSet arguments;
    CVarSet::AddString(arguments, row->BattleFile.c_str());
    CVarSet::AddInt(arguments, row->Id);
    manager->ChangeScene("SceneBattleGame", arguments, kThroughLoading);
    return true;
}

void CSceneGeneralLegend::Sweep() {
    if (IsClosing() || m_chapter == nullptr) return;
    CVarSet arguments;
    CVarSet::AddInt(arguments, m_chapter->Id);
    ISceneManager* manager = GetSceneManager();
    // OpenSceneWithServerTime belongs to the concrete CSceneManager, hence the cast; any other
    // ISceneManager opens the scene the plain way.
    if (auto* scenes = dynamic_cast<CSceneManager*>(manager)) {
        scenes->OpenSceneWithServerTime("SceneSweep", arguments);
    } else if (manager != nullptr) {
        manager->OpenScene("SceneSweep", arguments);
    }
}

// Does nothing once the scene is closing, so a second click sends no second request.
void CSceneGeneralLegend::Close() {
    if (IsClosing()) return;
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}
