/*
 * Turns a value and its limits into what a progress display shows: a bar style, filled bars or a
 * coloured text.
 */
#include "progress/ProgressTools.h"

#include "builders/BuilderTools.h"
#include "widgets/CProgressBar.h"

namespace Progress {

int ProgressStyle(float value, float max, float threshold) {
    // Testing max first keeps a zero or negative max out of the division. A ratio equal to the
    // threshold counts as low: 5 of 10 against 0.5 gives style 7.
    return max > 0.0f && value / max > threshold ? kStyleHigh : kStyleLow;
}

void SetProgressBars(const CElement* root, int style, float max, float value) {
    for (const char* name : {"progress", "progress2"}) {
        auto* bar = PublicMethod::FindChild<CProgressBar>(root, name);
        if (bar == nullptr) continue;
        bar->SetBarImage(PublicMethod::Format("ui_bar_style_%d.png", style));
        bar->SetTag(style);
        bar->SetMax(max);
        bar->SetValue(value);
    }
}

std::string ThresholdText(int value, int low, int high) {
    // With low 10 and high 20, a value of 5 reads 5/10, 10 already reads 10/20, and 25 reads
    // 25/20, uncapped.
    if (value < low) return PublicMethod::Format("[#FF0000#%d]/[#FF0000#%d]", value, low);
    if (value < high) return PublicMethod::Format("[#000000#%d]/[#427F2F#%d]", value, high);
    return PublicMethod::Format("[#427F2F#%d]/[#427F2F#%d]", value, high);
}

}  // namespace Progress
