/*
 * Shows the agreement text and unlocks the agree button once the reader has scrolled to its end.
 * OnEntry loads the form and joins the paragraphs; OnUpdate then measures the text, sizes its box
 * and checks the scroll position. Agreeing stores the choice and closes the scene, while
 * disagreeing quits at once. Going back or tapping outside asks first, and the answer returns
 * through the handler registered in Init.
 */
#include "front/CSceneAgreement.h"

#include <cmath>
#include <string>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "dialogs/CSceneMessageBox.h"
#include "front/FrontTools.h"
#include "input/knSystemLinks.h"
#include "ports/ISceneManager.h"
#include "save/CEntityProperty.h"
#include "widgets/CLabel.h"
#include "widgets/CScrollViewer.h"

using namespace FrontEnd;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr int kQuitBoxId = 1;
constexpr int kDeletedBoxId = 65;
constexpr float kEndSlack = 1.0f;

}  // namespace

// Text that fits the viewport counts as read. Otherwise, with height 1000 and viewport 400, an
// offset of 599 in either direction is enough (999 against 999) and 598 is not. The slack absorbs
// rounding in the scroll position.
bool CSceneAgreement::IsReadToEnd(float offset, float textHeight, float viewport) {
    if (textHeight <= viewport) return true;
    return std::fabs(offset) + viewport >= textHeight - kEndSlack;
}

bool CSceneAgreement::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_agree", [](CKernel* kernel, CElement*, CSceneBase* scene) {
        if (CEntityProperty* property = kernel != nullptr ? kernel->GetProperty() : nullptr)
            property->SetValue("ShowAgreement", 0);
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
    });
    RegisterGuiEvent(kClick, "btn_disagree",
                     [](CKernel* kernel, CElement*, CSceneBase*) { QuitGame(kernel); });
    RegisterGuiEvent(kClick, "btn_complete_user_agreement",
                     [](CKernel*, CElement*, CSceneBase*) { OpenURL(UserAgreementLink().c_str()); });
    RegisterGuiEvent(kClick, "btn_privacy_policy",
                     [](CKernel*, CElement*, CSceneBase*) { OpenURL(PrivacyPolicyLink().c_str()); });
    RegisterGuiEvent(CSceneMessageBox::kAnswerKind, std::to_string(CSceneMessageBox::kAnswerOk),
                     [](CKernel* kernel, CElement*, CSceneBase*) {
                         // The answer event does not say which box it belongs to, so the id is
                         // read from the settings. OK on a box with another id does nothing here.
                         const int box = kernel != nullptr ? kernel->GetSettings().GetInt("MsgBoxId") : 0;
                         if (box == kQuitBoxId || box == kDeletedBoxId) QuitGame(kernel);
                     });
    return true;
}

bool CSceneAgreement::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneAgreement::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_agreement", true)) return false;
    // The paragraphs of the string table, one after another.
    if (CElement* label = FindElement("lbl_agreement_info")) {
        std::string text;
        for (int i = 1; i <= kParagraphs; ++i) {
            // The blank line goes in only when there is text already, so the result never starts
            // with one.
            if (!text.empty()) text += "\n\n";
            text += PublicMethod::Localise(m_kernel, PublicMethod::Format("agreement_info_%d", i));
        }
        PublicMethod::SetRawText(label, text);
    }
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_agreement")))
        viewer->ScrollToStart(1, true);
    return true;
}

// Sizes are measured on every update because the text height depends on the layout. The box
// includes the label's top margin, and the same sum is used in the end check so that the two
// agree.
void CSceneAgreement::OnUpdate(CKernel* /*kernel*/, float /*dt*/) {
    auto* text = dynamic_cast<CLabel*>(FindElement("lbl_agreement_info"));
    if (text == nullptr) return;
    const float height = text->GetTextHeight();
    if (CElement* box = FindElement("gb_agreement_info")) box->SetHeight(height + text->GetMargin().top);
    auto* caption = dynamic_cast<CLabel*>(FindElement("lbl_complete_user_agreement"));
    if (CElement* line = FindElement("scale_split"); line != nullptr && caption != nullptr)
        line->SetWidth(caption->GetTextWidth(true));
    const auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_agreement"));
    CElement* agree = FindElement("btn_agree");
    // Unlocking goes one way: once the button is enabled, scrolling back up does not disable it.
    if (viewer == nullptr || agree == nullptr || agree->IsEnabled()) return;
    // A viewer that reports no height falls back to kViewport; a viewport of 0 would distort the
    // end check.
    const float viewport = viewer->GetHeight() > 0.0f ? viewer->GetHeight() : kViewport;
    if (IsReadToEnd(viewer->GetScrollOffset().y, height + text->GetMargin().top, viewport))
        agree->SetEnable(true);
}

void CSceneAgreement::OnExit() { UnloadForm(); }

// Turns the zoom input into scrolling: a value of 1 scrolls by -60 and -2 by 120. The values are
// read and not changed.
void CSceneAgreement::OnZoom(CKernel* /*kernel*/, float& a, float& /*b*/, float& /*c*/) {
    constexpr float kNotch = 60.0f;
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_agreement")))
        viewer->ScrollBy({0.0f, -a * kNotch}, false);
}

// Quits nothing by itself; it opens the box with kQuitBoxId, and the OK handler in Init does the
// quitting.
bool CSceneAgreement::OnBack(CKernel* /*kernel*/) {
    ShowMessageBox(this, kQuitBoxId, "exit", "exitgame", false, true);
    return false;
}

bool CSceneAgreement::OnTapOutside(CKernel* kernel) {
    OnBack(kernel);
    return true;
}
