/*
 * Shows a page of text with an optional picture, and can lead from it into a stage's battle.
 * OnEntry reads the arguments, sizes the text and starts the intro, which grows the back panel;
 * EndIntro then reveals the quit label and perhaps the fight button. Alongside, OnUpdate advances
 * a colour fade that Render writes into the global uniforms, and Exit sets that record to white.
 * Once the intro is over, a touch outside the keep-open box closes the page.
 */
#include "common/CScenePicText.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "anim/CGUIActionManager.h"
#include "anim/CGuideSystem.h"
#include "anim/CUI_ANIM.h"
#include "base/knLog.h"
#include "data/StageTables.h"
#include "graphics/knGlobalUniforms.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

namespace {

constexpr int kHeightAction = 4;
constexpr int kCallAction = 36;
constexpr int kFadeCurve = 3;
constexpr const char* kBattleScene = "SceneBattleGame";
constexpr int kThroughLoading = 2;

float HeightOf(const CElement* element) {
    if (element == nullptr) return 0.0f;
    const float height = element->GetHeight();
    // Only NaN differs from itself, so an element whose height is NaN is measured by its arranged
    // size instead. That size is current only after a layout.
    return height == height ? height : element->GetArrangedSize().y;
}

}  // namespace

// The name is appended to "image/", so separators and ".." are refused: story.png passes,
// a/story.png doesn't. An empty name is refused too, though OnEntry takes it as no picture before
// asking.
bool CScenePicText::IsPlainImageName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool CScenePicText::Init(CKernel* /*kernel*/) {
    m_actions = CGUIActionManager::GetCurrent();
    m_colourKind = 3;
    m_colour[0] = 1.0f;
    // The second component is the one the fade changes, from 0 up; the others keep the values set
    // here.
    m_colour[1] = 0.0f;
    m_colour[2] = 1.0f;
    m_colour[3] = 1.0f;
    m_fadeProgress = 0.0f;
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_stage_fight",
                     &CScenePicText::GuiEvent_OnBtnStageFightClick);
    return true;
}

bool CScenePicText::Exit(CKernel* /*kernel*/) {
    // The sprite programs read the record: a story closed mid-fade leaves no grey behind.
    knGlobalUniforms::GetInstance().Set(kColourUniform, m_colourKind, 1.0f, 1.0f, 1.0f, 1.0f);
    return true;
}

// A missing border measures 0, so text of any height then counts as too tall.
bool CScenePicText::TextFits() const {
    return m_content != nullptr && HeightOf(m_content) <= HeightOf(FindElement("gbox_content_border"));
}

bool CScenePicText::OnEntry(const IVarSet& arguments) {
    if (!LoadForm("form_pic_text", true)) return false;
    m_back = FindElement("gbox_back");
    m_picture = FindElement("img_back_pic");
    m_content = FindElement("lbl_content");
    // All four arguments are needed: stage id, battle value, picture name and text key. With
    // fewer, the form stays as loaded and no intro starts.
    if (arguments.GetCount() <= 3) return true;
    m_stageId = arguments.GetInt(0);
    m_battleValue = arguments.GetInt(1);
    const char* picture = arguments.GetString(2);
    const char* key = arguments.GetString(3);
    std::string pictureName = picture != nullptr ? picture : "";
    if (!pictureName.empty() && !IsPlainImageName(pictureName)) {
        KN_LOG_WARNING("ScenePicText: %s is not a plain image name; no picture", pictureName.c_str());
        pictureName.clear();
    }
    auto* content = dynamic_cast<CLabel*>(m_content);
    if (content != nullptr && key != nullptr && m_kernel != nullptr) {
        content->SetString(m_kernel->FormatText(key));
    }
    auto* image = dynamic_cast<CImage*>(m_picture);
    CElement* scroll = FindElement("sclv_content");
    const bool withPicture = !pictureName.empty();
    if (image != nullptr) {
        if (withPicture) {
            image->SetTexture("image/" + pictureName);
        } else {
            image->SetImage("");
        }
    }
    // With a picture the text column is 440 wide and right-aligned; without one it is 700 wide and
    // centred. The scroll view and both masks get the same width so that they stay in line with
    // the text.
    const float width = withPicture ? 440.0f : 700.0f;
    if (m_content != nullptr) m_content->SetWidth(width);
    if (scroll != nullptr) scroll->SetMargin(SGuiEdges{0.0f, withPicture ? 230.0f : 0.0f, 0.0f, 0.0f});
    for (const char* name : {"sclv_content", "mask_top", "mask_bottom"}) {
        if (CElement* element = FindElement(name)) {
            element->SetHAlign(withPicture ? CElement::kAlignRight : CElement::kAlignCenter);
            element->SetWidth(width);
        }
    }
    // The order matters: the first layout applies the new width, the text height is then read and
    // set on the label, and the second layout arranges the form with it. TextFits below compares
    // the heights that result.
    m_form->DoLayout();
    if (content != nullptr) content->SetHeight(content->GetTextHeight());
    m_form->DoLayout();
    if (CElement* mask = FindElement("mask_top")) mask->SetVisible(!TextFits());
    StartIntro();
    m_fadeProgress = 0.0f;
    m_colour[1] = 0.0f;
    return true;
}

// Touches are ignored while m_introRunning is set, so every path that can't run the animation
// calls EndIntro at once. Otherwise the page could not be closed by touch.
void CScenePicText::StartIntro() {
    m_introRunning = true;
    if (m_actions == nullptr || m_back == nullptr) {
        EndIntro();
        return;
    }
    // Stops whatever still runs on the panel, so that two actions don't both drive its height.
    m_actions->StopActionsOf(m_back);
    auto* grow = static_cast<CUIHeight*>(m_actions->CreateAction(kHeightAction));
    auto* done = static_cast<CUICallFunc*>(m_actions->CreateAction(kCallAction));
    if (grow == nullptr || done == nullptr) {
        EndIntro();
        return;
    }
    grow->Prepare(kIntroSeconds);
    grow->from = 1.0f;
    grow->to = 440.0f;
    // The difference has to match the two ends: 440 - 1 = 439.
    grow->delta = 439.0f;
    // The callback holds a handle rather than the scene itself, so it does nothing if the scene is
    // gone when the sequence reaches it.
    done->callback = [alive = GetAliveHandle()] {
        if (auto* scene = alive.Get<CScenePicText>()) scene->EndIntro();
    };
    CVarSet steps;
    CVarSet::AddPointer(steps, grow);
    CVarSet::AddPointer(steps, done);
    CUIAction* intro = m_actions->CreateSequence(steps);
    if (intro == nullptr) {
        EndIntro();
        return;
    }
    intro->Run(m_back);
}

void CScenePicText::EndIntro() {
    m_introRunning = false;
    if (CElement* quit = FindElement("lbl_quit")) quit->Show();
    // The fight button shows only when the whole text fits its border and a stage id above 0 was
    // passed.
    if (CElement* fight = FindElement("btn_stage_fight")) fight->SetVisible(TextFits() && m_stageId > 0);
}

// Progress adds up dt and stops at 1: with steps of 0.25 the fade ends on the fourth update, and
// later updates return early. The eased value, not the raw progress, goes into the colour.
void CScenePicText::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_fadeProgress >= 1.0f) return;
    m_fadeProgress = std::min(1.0f, m_fadeProgress + dt);
    m_colour[1] = UI_ANIM::EaseValue(kFadeCurve, m_fadeProgress);
}

// The uniform record is shared, so the colour is written again on every render, also after the
// fade has ended.
void CScenePicText::Render(CKernel* /*kernel*/) {
    knGlobalUniforms::GetInstance().Set(kColourUniform, m_colourKind, m_colour[0], m_colour[1], m_colour[2],
                                        m_colour[3]);
}

void CScenePicText::Close() {
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
}

// Without an action manager or a content label any touch closes the page, even before the intro
// check. Otherwise touches inside gbox_click_close leave it open.
void CScenePicText::OnTouchEnded(CKernel* /*kernel*/, int /*id*/, float x, float y) {
    if (m_actions == nullptr || m_content == nullptr) {
        Close();
        return;
    }
    if (m_introRunning) return;
    const CElement* keep = FindElement("gbox_click_close");
    if (keep != nullptr && keep->HitTest(x, y)) return;
    Close();
}

void CScenePicText::GuiEvent_OnBtnStageFightClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The unchecked cast holds because Init registers this handler on the page's own scene.
    auto* page = static_cast<CScenePicText*>(scene);
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (page->m_stageId == 0 || data == nullptr) return;
    std::vector<const SStageSetting*> stages;
    const int stageId = page->m_stageId;
    GetStageSettings(*data, stages,
                     [stageId](const SStageSetting* row) { return row != nullptr && row->Id == stageId; });
    // An id without a stage row leaves the page open and starts nothing.
    if (stages.empty()) return;
    CVarSet arguments;
    CVarSet::AddString(arguments, stages.front()->BattleFile.c_str());
    CVarSet::AddInt(arguments, stages.front()->Id);
    CVarSet::AddInt(arguments, 0);
    CVarSet::AddBool(arguments, false);
    // The battle value from OnEntry is handed on unchanged as the fifth argument, after the battle
    // file, the stage Id, 0 and false.
    CVarSet::AddInt(arguments, page->m_battleValue);
    if (auto* guide = dynamic_cast<CGuideSystem*>(kernel->GetGuideSystem())) guide->ClearGuide();
    if (ISceneManager* manager = scene->GetSceneManager())
        manager->ChangeScene(kBattleScene, arguments, kThroughLoading);
}
