/*
 * Lists the languages, marks the selected one and reports a choice to whoever listens. The row
 * index in kLanguages is the common key: it comes in as the first argument, is stored in each
 * button's tag, and goes out with "SetLanguage". The scene does not change the language itself.
 */
#include "front/CSceneLanguage.h"

#include <algorithm>
#include <cstdint>

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "SceneEvent.h"
#include "builders/BuilderTools.h"
#include "front/LanguageTable.h"
#include "ports/ISceneManager.h"
#include "widgets/CRepeater.h"

using namespace FrontEnd;

namespace {

constexpr uint32_t kSelectedColour = 0xFF46BFF7u;
constexpr uint32_t kOtherColour = 0xFF040404u;

}  // namespace

bool CSceneLanguage::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_lang", &CSceneLanguage::GuiEvent_OnBtnLangClick);
    return true;
}

bool CSceneLanguage::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneLanguage::OnEntry(const IVarSet& arguments) {
    if (arguments.GetCount() > 0) {
        const int index = arguments.GetInt(0);
        // An index outside the table is ignored, and m_selected keeps its earlier value.
        if (index >= 0 && index < kLanguageCount) m_selected = kLanguages[index].code;
    }
    if (!LoadForm("form_language", true)) return false;
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_language"));
    if (list == nullptr) return true;
    const int shown = kLanguageCount - static_cast<int>(m_hidden.size());
    list->SetItemCount(shown, true);
    // The form loses one item height per hidden row: with two hidden, it is 515 minus two item
    // heights.
    if (m_form != nullptr)
        m_form->SetHeight(kFormHeight - static_cast<float>(m_hidden.size()) * list->GetItemHeight());
    int item = 0;
    // Here row indexes kLanguages and item the visible cells. If row 1 were hidden, row 2 would
    // land in cell 1 but still carry tag 2.
    for (int row = 0; row < kLanguageCount && item < shown; ++row) {
        if (std::find(m_hidden.begin(), m_hidden.end(), row) != m_hidden.end()) continue;
        CElement* cell = list->GetItem(item++);
        const bool selected = m_selected == kLanguages[row].code;
        PublicMethod::SetImageOf(cell, "img_lang", LanguageImage(row));
        if (CElement* image = cell->FindElement("img_lang"))
            image->SetColor(selected ? kSelectedColour : kOtherColour);
        PublicMethod::SetVisibleOf(cell, "img_selected", selected);
        if (CElement* name = cell->FindElement("lbl_lang"))
            PublicMethod::SetRawText(name, kLanguages[row].nativeName);
        if (CElement* button = cell->FindElement("btn_lang")) button->SetTag(row);
    }
    return true;
}

void CSceneLanguage::OnExit() { UnloadForm(); }

void CSceneLanguage::GuiEvent_OnBtnLangClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = static_cast<CSceneLanguage*>(scene);
    const int row = sender != nullptr ? sender->GetTag() : -1;
    if (row < 0 || row >= kLanguageCount) return;
    self->m_selected = kLanguages[row].code;
    const int index = FindLanguage(self->m_selected);
    // The index is stored in the pointer value itself; a receiver must cast it back through
    // intptr_t and must not dereference it.
    RaiseSceneEvent("SetLanguage", reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    // Closing comes last, so nothing here uses the scene after it has been closed.
    if (ISceneManager* manager = self->GetSceneManager()) manager->CloseScene(self->GetName());
}
