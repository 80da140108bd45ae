#pragma once

#include <string>

class CElement;
class CKernel;

// Small pieces the progress screens share: the styled progress bars and the
// entity lookup.
namespace Progress {

// Bar styles: 1 above a screen's threshold ratio, 7 below it.
inline constexpr int kStyleHigh = 1;
inline constexpr int kStyleLow = 7;

// The style of value / max against the threshold (7 for a max of 0).
int ProgressStyle(float value, float max, float threshold);
// "progress" and "progress2" under root: the style's bar picture (its number
// kept in the tag), the maximum and the value.
void SetProgressBars(const CElement* root, int style, float max, float value);
// The "%d/%d" of a sum against its two thresholds: red with the first while
// below it, black and green with the second while below that, else green.
std::string ThresholdText(int value, int low, int high);

template <class T>
T* EntityOf(CKernel* kernel, const char* name);

}  // namespace Progress

#include "CKernel.h"

template <class T>
T* Progress::EntityOf(CKernel* kernel, const char* name) {
    return kernel != nullptr ? dynamic_cast<T*>(kernel->GetEntity(name)) : nullptr;
}
