#pragma once

class CKernel;

namespace PublicMethod {

// In a loaded expedition battle (game mode 5, a stage of an expedition
// chapter) with a current expedition whose node has an element: the element
// and the sort option it preselects; false in every other case.
bool GetExpeditionSortHint(CKernel* kernel, int& element, int& option);

}  // namespace PublicMethod
