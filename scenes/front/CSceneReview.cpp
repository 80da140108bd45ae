/*
 * Lets the player pick a star rating and hand it in. Init ties the buttons to handlers, OnEntry
 * loads the form and looks up the elements, and Refresh redraws stars and submit button from
 * m_rating, so a handler that changes the rating has to call Refresh afterwards.
 */
#include "front/CSceneReview.h"

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "front/FrontTools.h"
#include "ports/ISceneManager.h"
#include "progress/CEntityProgress.h"
#include "widgets/CButton.h"

using namespace FrontEnd;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

}  // namespace

bool CSceneReview::Init(CKernel* /*kernel*/) {
    m_rating = 0;
    for (int i = 0; i < kStars; ++i) {
        RegisterGuiEvent(kClick, PublicMethod::Format("btn_star_%d", i),
                         [](CKernel*, CElement* sender, CSceneBase* scene) {
                             auto* self = static_cast<CSceneReview*>(scene);
                             // The star's tag is taken as the rating unchanged, while the button
                             // names count from 0. The tags therefore need to run from 1 to 5; a
                             // tag of 0 would leave submit disabled.
                             if (sender != nullptr) self->m_rating = sender->GetTag();
                             self->Refresh();
                         });
    }
    RegisterGuiEvent(kClick, "btn_submit", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        auto* self = static_cast<CSceneReview*>(scene);
        if (self->m_rating <= 0) return;
        if (auto* progress = EntityOf<CEntityProgress>(kernel, "Progress"))
            progress->SubmitReview(self->m_rating);
        if (self->m_rating == kStars && GetPlatform().requestReview) GetPlatform().requestReview();
        if (ISceneManager* manager = self->GetSceneManager()) manager->CloseScene(self->GetName());
    });
    return true;
}

bool CSceneReview::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneReview::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_review", true)) return false;
    for (int i = 0; i < kStars; ++i) m_stars[i] = FindElement(PublicMethod::Format("btn_star_%d", i));
    m_submit = FindElement("btn_submit");
    Refresh();
    return true;
}

void CSceneReview::OnExit() { UnloadForm(); }

void CSceneReview::Refresh() {
    for (int i = 0; i < kStars; ++i) {
        auto* star = dynamic_cast<GUI::CButton*>(m_stars[i]);
        // A rating of 3 lights the stars at index 0, 1 and 2 and leaves 3 and 4 dark.
        const char* image = i < m_rating ? "ui_ico_star.png" : "ui_ico_star_1.png";
        if (star != nullptr) star->SetImages(image);
    }
    if (m_submit != nullptr) m_submit->SetEnable(m_rating > 0);
}
