/*
 * Sorts an expedition's buffs into two groups by their table row's Continuity and lays the groups
 * out one above the other. OnEntry takes the expedition from the first argument and hands over to
 * Fill, which does the rest in one pass: collect ids, fill each group's list, then place the
 * groups by the heights just computed. Without an expedition both lists are emptied and the screen
 * still opens.
 */
#include "expedition/CSceneExpeditionBuff.h"

#include <array>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "data/CDataSystem.h"
#include "data/ExpeditionTables.h"
#include "expedition/CExpedition.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

bool CSceneExpeditionBuff::OnEntry(const IVarSet& arguments) {
    if (!LoadForm(kForm, true)) return false;
    PlayOpenAnimation();
    m_expedition =
        arguments.GetCount() > 0 ? static_cast<const CExpedition*>(arguments.GetPointer(0)) : nullptr;
    Fill();
    return true;
}

void CSceneExpeditionBuff::Fill() {
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    // Buff ids by their row's Continuity, in the order they were gained.
    std::array<std::vector<int>, kGroups> groups;
    // Ids are kept in the order the expedition holds them. An id without a row, or whose
    // Continuity is outside 0 to 1, is left out, and a repeated id is listed again.
    if (m_expedition != nullptr && data != nullptr) {
        const auto& rows = GetDataTable<SExpeditionBuffTable>(*data).List;
        for (int id : m_expedition->GetArgs().buff()) {
            for (const SExpeditionBuffSetting* row : rows) {
                if (row == nullptr || row->Id != id) continue;
                if (row->Continuity >= 0 && row->Continuity < kGroups)
                    groups[static_cast<size_t>(row->Continuity)].push_back(id);
                break;
            }
        }
    }
    std::array<int, kGroups> heights{};
    for (int group = 0; group < kGroups; ++group) {
        CElement* box = FindElement(Format("group_buff%d", group));
        if (box == nullptr) continue;
        const std::vector<int>& ids = groups[static_cast<size_t>(group)];
        CElement* title = FindChild(box, "group_title");
        const float titleHeight = title != nullptr ? title->GetHeight() : 0.0f;
        auto* list = FindChild<CRepeater>(box, "rpt_items");
        // A group without its list keeps height 0, so the other group closes up over it.
        if (list == nullptr) continue;
        list->SetItemCount(static_cast<int>(ids.size()), true);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            const std::string name =
                Localise(m_kernel, Format("expedition_buff_%d", ids[static_cast<size_t>(i)]));
            SetRawText(FindChild(list->GetItem(i), "lbl_buff"), Format("%d. %s", i + 1, name.c_str()));
        }
        if (title != nullptr) title->SetVisible(!ids.empty());
        // With a title of 50, items of 30 and three buffs this gives 50 * 0.8 + 90 = 130, while
        // the list alone is 90 high. The fraction is cut off.
        heights[static_cast<size_t>(group)] =
            GroupHeight(titleHeight, list->GetItemHeight(), static_cast<int>(ids.size()));
        list->SetHeight(list->GetItemHeight() * static_cast<float>(ids.size()));
        box->SetHeight(static_cast<float>(heights[static_cast<size_t>(group)]));
    }
    // The lasting buffs come first.
    if (CElement* below = FindElement("group_buff0")) {
        // Group 1 sits on top, so group 0 is pushed down by its height: with heights of 70 and 130
        // for groups 0 and 1, group 0 starts at 130 and the scrolled content is 200.
        SGuiEdges margin = below->GetMargin();
        margin.top = static_cast<float>(heights[1]);
        below->SetMargin(margin);
    }
    if (CElement* content = FindElement("group_sclv"))
        content->SetHeight(static_cast<float>(heights[0] + heights[1]));
    if (m_form != nullptr) m_form->DoLayout();
}
