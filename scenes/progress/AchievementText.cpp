/*
 * Turns one achievement setting and the chain it belongs to into the widgets of a list row. Text
 * keys and the icon name are derived from the setting's Type, while the progress comes from the
 * chain's step, so one chain can be shown against the setting of any of its levels. Nothing is
 * kept between calls.
 */
#include "progress/AchievementText.h"

#include "CElement.h"
#include "builders/BuilderTools.h"
#include "builders/GridBuilders.h"
#include "builders/LocalText.h"
#include "data/RewardTables.h"
#include "progress/ProgressTools.h"
#include "util/StringUtils.h"
#include "widgets/CRepeater.h"

namespace Progress {

std::string AchievementTitle(CKernel* kernel, const SAchievementSetting& row) {
    return PublicMethod::Localise(kernel, PublicMethod::Format("achievement_%d", row.Type));
}

std::string AchievementDescription(CKernel* kernel, const SAchievementSetting& row) {
    std::string text = PublicMethod::Localise(kernel, PublicMethod::Format("achievement_desc_%d", row.Type));
    // The number may stand as {0} or as a printf mark. The braces go first, so FormatPattern works
    // on the finished remainder.
    ReplaceAll(text, "{0}", std::to_string(row.X));
    return PublicMethod::FormatPattern(text, {row.X});
}

std::string AchievementIcon(const SAchievementSetting& row) {
    return PublicMethod::Format("icon_achieve_%d.png", row.Type);
}

void FillAchievementRow(CKernel* kernel, CElement* item, const CEntityAchievement::SChain& chain,
                        const SAchievementSetting& row) {
    using PublicMethod::FindChild;
    PublicMethod::SetRawText(FindChild(item, "lbl_title"), AchievementTitle(kernel, row));
    PublicMethod::SetRawText(FindChild(item, "lbl_desc"), AchievementDescription(kernel, row));
    PublicMethod::SetImageOf(item, "img_icon", AchievementIcon(row));
    const int target = row.X;
    const int value = chain.step;
    CElement* progress = FindChild(item, "progress_bg");
    // The step-count chains show no bar for a target of one.
    const bool bar = target >= 2;
    if (progress != nullptr) progress->SetVisible(bar);
    if (bar) {
        // The step is measured against this row's own target: step 3 with X 10 fills three tenths
        // and reads "3/10".
        SetProgressBars(
            progress,
            ProgressStyle(static_cast<float>(value), static_cast<float>(target), kAchievementThreshold),
            static_cast<float>(target), static_cast<float>(value));
        PublicMethod::SetRawText(FindChild(progress, "lbl_progress"),
                                 PublicMethod::Format("%d/%d", value, target));
    }
    PublicMethod::SetVisibleOf(item, "img_purchase_sum", row.Type == kFirstListedType && chain.step == 0);
    if (auto* rewards = FindChild<CRepeater>(item, "rpt_items")) {
        // A row is filled again after a claim, so the cells of the earlier reward are dropped
        // before the grid is built.
        rewards->SetItemCount(0, true);
        PublicMethod::FillBagRewardGrid(kernel, rewards, &row.RewardNums);
    }
}

}  // namespace Progress
