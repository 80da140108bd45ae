/*
 * Shows a campaign chapter's description, gift and unlock panel, and leads on to the main campaign
 * scene. OnEntry looks up the chapter from the first argument and fills the form; the OK click
 * later reads that stored chapter.
 */
#include "campaign/CSceneCampaignBranchInfo.h"

#include "CKernel.h"
#include "anim/CGuideSystem.h"
#include "builders/BuilderTools.h"
#include "builders/StageTextBuilders.h"
#include "campaign/CampaignParts.h"
#include "data/StageTables.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

using namespace PublicMethod;

bool CSceneCampaignBranchInfo::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneCampaignBranchInfo::OnOkClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_lock", &CSceneCampaignBranchInfo::OnLockClick);
    return true;
}

bool CSceneCampaignBranchInfo::OnEntry(const IVarSet& arguments) {
    // Entry reports success even when the form, the argument or the kernel is missing; the chapter
    // is then not looked up and nothing is filled.
    if (!LoadForm(m_formName, true) || arguments.GetCount() < 1 || m_kernel == nullptr) return true;
    m_chapter = Campaign::FindChapter(m_kernel->GetDataSystem(), arguments.GetInt(0));
    Fill();
    return true;
}

// Uses m_chapter without a test, so it must be reached through Fill, which returns early on null.
void CSceneCampaignBranchInfo::FillContent() {
    SetTextKey(FindElement("lbl_chapter_desc"), Format("campaign_desc_%d", m_chapter->BaseId));
    SetTextKey(FindElement("lbl_gift_name"), Format("campaign_gift_name_%d", m_chapter->BaseId));
}

void CSceneCampaignBranchInfo::Fill() {
    if (m_chapter == nullptr) return;
    SetTitle(Format("campaign_name_%d", m_chapter->BaseId));
    FillContent();
    ShowChapterUnlockPanel(m_kernel, m_form, m_chapter);
}

void CSceneCampaignBranchInfo::OnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The handler has no object of its own, so it reaches the chapter through the scene it is
    // given.
    const SChapterSetting* chapter = static_cast<CSceneCampaignBranchInfo*>(scene)->m_chapter;
    if (chapter == nullptr || chapter->Id < 1) return;
    // The cast yields null for a missing guide system, and the scene change goes ahead regardless.
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    CVarSet arguments;
    CVarSet::AddInt(arguments, 0);
    // The stage screen reads a chapter's id in the stage slot as the chapter's first open stage.
    CVarSet::AddInt(arguments, chapter->Id);
    if (ISceneManager* manager = scene->GetSceneManager())
        manager->ChangeScene(Campaign::kMainScene, arguments, 2);
}
