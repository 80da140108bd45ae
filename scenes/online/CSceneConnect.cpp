/*
 * Runs the waiting overlay: after a delay it shows the image and lets the text fade down and up
 * without end. Init must come first, as it stores the action manager that builds the fades.
 */
#include "online/CSceneConnect.h"

#include "CElement.h"
#include "CKernel.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUIAction.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

namespace {

constexpr int kActionFade = 6;
constexpr int kActionRepeatForever = 14;
constexpr float kPulseTime = 0.5f;
constexpr int kBright = 255;
constexpr int kDim = 50;

CUIFade* MakeFade(CGUIActionManager& actions, int from, int to) {
    // The cast is unchecked, so this id must be the one that creates a CUIFade.
    auto* fade = static_cast<CUIFade*>(actions.CreateAction(kActionFade));
    fade->Prepare(kPulseTime);
    fade->from = from;
    fade->to = to;
    // The change is signed: 255 to 50 gives -205.
    fade->delta = to - from;
    return fade;
}

}  // namespace

bool CSceneConnect::Init(CKernel* /*kernel*/) {
    m_actions = CGUIActionManager::GetCurrent();
    return true;
}

bool CSceneConnect::OnEntry(const IVarSet& /*arguments*/) { return LoadForm("form_connect", true); }

void CSceneConnect::OnUpdate(CKernel* /*kernel*/, float dt) {
    if (m_waitTime < 0.0f) return;
    m_waitTime += dt;
    ISceneManager* manager = GetSceneManager();
    const bool overHome = manager != nullptr && manager->FindScene("SceneBattleHome") != nullptr;
    // Over SceneBattleHome the limit is 0, so the first frame with a positive dt passes.
    if (m_waitTime <= (overHome ? 0.0f : kTextDelay)) return;
    m_waitTime = -1.0f;
    if (CElement* image = FindElement("img_text")) image->Show();
    CElement* text = FindElement("lbl_text");
    if (text == nullptr || m_actions == nullptr) return;
    CVarSet steps;
    // Down, then up, half a second each: the pair ends where it began, so the loop has no jump.
    CVarSet::AddPointer(steps, MakeFade(*m_actions, kBright, kDim));
    CVarSet::AddPointer(steps, MakeFade(*m_actions, kDim, kBright));
    auto* pulse = static_cast<CUIRepeatForever*>(m_actions->CreateAction(kActionRepeatForever));
    pulse->inner = m_actions->CreateSequence(steps);
    pulse->Run(text);
}
