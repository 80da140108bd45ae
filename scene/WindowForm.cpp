#include "WindowForm.h"

#include "CForm.h"

// Window forms are CTmpWindow once the window controls land; until then
// every form counts as one.
bool IsWindowForm(const CElement* form) { return dynamic_cast<const CForm*>(form) != nullptr; }
