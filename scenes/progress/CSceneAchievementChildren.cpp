/*
 * Shows all levels of one achievement chain side by side, for viewing only. OnEntry takes the
 * chain from its pointer argument, and FillLevels looks up the levels of the chain's class and
 * type, reuses the list screen's row filling and then adjusts each row to its place before, at or
 * after the current level. Finally the list scrolls to the current level.
 */
#include "progress/CSceneAchievementChildren.h"

#include "CElement.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/TipBuilders.h"
#include "data/CDataSystem.h"
#include "data/RewardTables.h"
#include "progress/AchievementText.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"

using PublicMethod::FindChild;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;
constexpr uint32_t kWhite = 0xffffffffu;

}  // namespace

bool CSceneAchievementChildren::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_equip", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_get_item", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::ShowItemTipById(kernel, sender);
    });
    RegisterGuiEvent(kClick, "btn_general_head", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        PublicMethod::OnGeneralSkinTipTouched(kernel, sender);
    });
    return true;
}

bool CSceneAchievementChildren::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    // Without a chain the form still opens, just with no levels filled in.
    if (arguments.GetCount() == 0 || arguments.GetType(0) != IVarSet::kTypePointer) return true;
    // The pointer is borrowed and its type is not checked: the opener has to pass an SChain that
    // stays alive while this screen uses it.
    m_chain = static_cast<const CEntityAchievement::SChain*>(arguments.GetPointer(0));
    FillLevels();
    return true;
}

void CSceneAchievementChildren::FillLevels() {
    m_levels.clear();
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (m_chain == nullptr || m_chain->row == nullptr || data == nullptr) return;
    if (const auto* levels = FindAchievementLevels(*data, m_chain->row->Class, m_chain->row->Type)) {
        for (const SAchievementSetting* level : *levels) m_levels.push_back(level);
    }
    SetTitle(PublicMethod::Format("achievement_%d", m_chain->row->Type));
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_achievement"));
    if (rows == nullptr) return;
    rows->SetItemCount(static_cast<int>(m_levels.size()), true);
    // Stays true up to the current level. With five levels and the current one at index 2, rows 0
    // and 1 show as done, row 2 follows the chain's finished flag, and rows 3 and 4 are tinted.
    bool done = true;
    int current = 0;
    for (int i = 0; i < static_cast<int>(m_levels.size()); ++i) {
        const SAchievementSetting& level = *m_levels[static_cast<size_t>(i)];
        CElement* item = rows->GetItem(i);
        // Compared by address, which needs the chain and the level list to point at the same table
        // rows.
        const bool isCurrent = &level == m_chain->row;
        bool shownDone = done;
        if (isCurrent) {
            shownDone = m_chain->finished;
            done = false;
            current = i;
        }
        Progress::FillAchievementRow(m_kernel, item, *m_chain, level);
        // Must follow FillAchievementRow, which writes the title without its number.
        PublicMethod::SetRawText(
            FindChild(item, "lbl_title"),
            PublicMethod::Format("%d.", i + 1) + Progress::AchievementTitle(m_kernel, level));
        // A level is looked at here, not claimed.
        PublicMethod::SetVisibleOf(item, "btn_close", false);
        PublicMethod::SetVisibleOf(item, "btn_children", false);
        CElement* finished = FindChild(item, "img_finished");
        if (finished != nullptr) {
            finished->SetVisible(shownDone);
            if (shownDone) finished->SetColor(kWhite);
        }
        if (!shownDone && !isCurrent) {
            if (CElement* box = FindChild(item, "gbox_item")) box->SetColorRecursive(kLaterTint, true);
        }
    }
    if (auto* viewer = dynamic_cast<CScrollViewer*>(FindElement("sclv_task"))) {
        viewer->ScrollToStart(1, true);
        // The first two levels need no scrolling. For index 4 the list moves by three row heights,
        // so the level before the current one stays in view above it.
        if (current >= 2)
            viewer->ScrollBy({0.0f, static_cast<float>(current - 1) * rows->GetItemHeight()}, true);
    }
}
