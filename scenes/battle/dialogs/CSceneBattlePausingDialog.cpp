/*
 * Ties the battle's pause to the form: it is taken only after the form has loaded, so a failed
 * load pauses nothing, and OnExit gives it back.
 */
#include "battle/dialogs/CSceneBattlePausingDialog.h"

bool CSceneBattlePausingDialog::LoadPausing(const char* form) {
    if (!LoadForm(form, true)) return false;
    m_pause.Take(m_kernel);
    return true;
}

bool CSceneBattlePausingDialog::Exit(CKernel* /*kernel*/) { return true; }

void CSceneBattlePausingDialog::OnExit() {
    UnloadForm();
    m_pause.Release(m_kernel);
}
