/*
 * Shows the two doors of the library and opens the scene behind the one that is tapped. The badges
 * are computed on entry and again whenever a child scene closes, as a visit there may have changed
 * what they report.
 */
#include "empire/CSceneLibraryMain.h"

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/RedDotBuilders.h"
#include "ports/ISceneManager.h"
#include "util/CVarSet.h"

using namespace PublicMethod;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

CSceneLibraryMain* Self(CSceneBase* scene) { return static_cast<CSceneLibraryMain*>(scene); }

}  // namespace

bool CSceneLibraryMain::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_library",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Open("SceneLibrary"); });
    RegisterGuiEvent(kClick, "btn_famous_family",
                     [](CKernel*, CElement*, CSceneBase* scene) { Self(scene)->Open("SceneFamousFamily"); });
    return true;
}

bool CSceneLibraryMain::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    RefreshBadges();
    return true;
}

// Refreshes both badges whichever child closed, so the name is not needed.
void CSceneLibraryMain::OnChildSceneClosed(const std::string& /*name*/) { RefreshBadges(); }

void CSceneLibraryMain::RefreshBadges() {
    SetVisibleOf(m_form, "img_library_dot", HasLegendChapterTip(m_kernel));
    SetVisibleOf(m_form, "img_famous_family_dot", HasFamousFamilyTip(m_kernel));
}

void CSceneLibraryMain::Open(const char* scene) {
    // A tap that arrives while this scene is closing is dropped, so no child opens on top of it.
    if (IsClosing()) return;
    if (ISceneManager* manager = GetSceneManager()) manager->OpenScene(scene, CVarSet());
}
