/*
 * Fills the ending form for the chapter id in the first argument and starts a typewriter on its
 * text; the OK button closes the scene and opens the chapter strip at that id. m_chapterId carries
 * the id from OnEntry to the click, and while it is still 0 the click only closes the scene.
 */
#include "campaign/CSceneCampaignEnding.h"

#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CGuideSystem.h"
#include "anim/CUIAction.h"
#include "builders/BuilderTools.h"
#include "campaign/CampaignParts.h"
#include "data/StageTables.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

constexpr int kDelayAction = 12;
// The object created for this id is cast to CUIDynamicLabel without a check, so the id and that
// class must stay a pair.
constexpr int kTypewriterAction = 15;

}  // namespace

bool CSceneCampaignEnding::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneCampaignEnding::OnOkClick);
    return true;
}

bool CSceneCampaignEnding::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true) || arguments.GetCount() < 1 || m_kernel == nullptr) return true;
    m_chapterId = arguments.GetInt(0);
    const SChapterSetting* chapter = Campaign::FindChapter(m_kernel->GetDataSystem(), m_chapterId);
    const int base = chapter != nullptr ? chapter->BaseId : 0;
    SetTitle(Format("campaign_name_%d", base));
    SetTextureOf(FindElement("img_chapter_photo"), Format("image/chapterphotos/chapter_photo_%d.png", base));
    auto* label = dynamic_cast<CLabel*>(FindElement("lbl_chapter_desc"));
    if (label == nullptr) return true;
    // The typewriter reveals the label's literal text.
    SetRawText(label, Localise(m_kernel, Format("campaign_end_desc_%d", base)));
    if (m_form != nullptr) m_form->DoLayout();
    // Read after the text is set and the form laid out, because the height of wrapped text depends
    // on the label's width.
    label->SetHeight(label->GetTextHeight());
    CGUIActionManager* actions = CGUIActionManager::GetCurrent();
    if (actions == nullptr) return true;
    actions->StopActionsOf(label);
    CUIAction* wait = actions->CreateAction(kDelayAction);
    auto* typing = static_cast<CUIDynamicLabel*>(actions->CreateAction(kTypewriterAction));
    if (wait == nullptr || typing == nullptr) return true;
    wait->Prepare(kTypeDelay);
    typing->InitWithDuration(label, kTypeTime);
    if (CUIAction* both = actions->CreateSpawn(wait, typing)) both->Run(label);
    return true;
}

void CSceneCampaignEnding::OnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    auto* self = static_cast<CSceneCampaignEnding*>(scene);
    ISceneManager* manager = scene->GetSceneManager();
    if (manager == nullptr) return;
    manager->CloseScene(self->m_name);
    if (self->m_chapterId <= 0) return;
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel != nullptr ? kernel->GetGuideSystem() : nullptr))
        guide->ClearGuide();
    CVarSet arguments;
    // CSceneCampaignChapter reads this pair as mode 1, a given chapter, followed by the chapter's
    // id.
    CVarSet::AddInt(arguments, 1);
    CVarSet::AddInt(arguments, self->m_chapterId);
    manager->ChangeScene(Campaign::kChapterScene, arguments, 0);
}
