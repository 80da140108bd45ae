/*
 * Fills the score ladder once on entry, from the invasion steps of the data system and the score
 * of the current corps. The last step's NeedScore is the full scale of the bar, and each step gets
 * one node of the repeater, in table order. Without a corps, data or steps the form still opens,
 * with no ladder filled in.
 */
#include "empire/CSceneInvasionScoreInfo.h"

#include <algorithm>

#include "CKernel.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/MapTables.h"
#include "empire/EmpireScreenRules.h"
#include "player/CEntityMultiplayer.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

using namespace PublicMethod;

bool CSceneInvasionScoreInfo::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm(kForm, true)) return false;
    const CCorps* corps = GetCurrentCorps(m_kernel);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (corps == nullptr || data == nullptr) return true;
    auto* nodes = dynamic_cast<CRepeater*>(FindElement("rpt_bar_node"));
    if (nodes == nullptr) return true;
    nodes->SetItemCount(0, true);
    std::vector<const SInvasionPointSetting*> rows;
    data->GetAllInvasionPoints(rows);
    // The last NeedScore divides the score below, so it has to be above zero.
    if (rows.empty() || rows.back()->NeedScore <= 0) return true;
    const int score = corps->GetScoreC();
    const float item = nodes->GetItemHeight();
    const float count = static_cast<float>(rows.size());
    if (CElement* bar = FindElement("img_bar")) {
        // With 5 nodes of height 80, a score of 300 and a last step of 1000 the bar is 400 * 300 /
        // 1000 = 120 high. A score of 1500 would give 600 and is held at 400.
        const float height = std::min(item * count * static_cast<float>(score) / static_cast<float>(rows.back()->NeedScore), item * count);
        bar->SetVisible(height > 0.0f);
        if (height > 0.0f) bar->SetHeight(height);
    }
    nodes->SetItemCount(static_cast<int>(rows.size()), true);
    const std::string comma = Localise(m_kernel, "sign_comma");
    for (size_t i = 0; i < rows.size(); ++i) {
        CElement* node = nodes->GetItem(static_cast<int>(i));
        const SLadderColours colours = LadderColours(score, rows[i]->NeedScore);
        SetImageOf(node, "img_node_back", score >= rows[i]->NeedScore ? "ui_empire_node_lit.png" : "ui_rogue_paper.png");
        if (auto* number = FindChild<CLabel>(node, "lbl_no")) {
            SetRawText(number, Format("%d", rows[i]->NeedScore));
            number->SetTextColor(colours.number);
        }
        // The buff names are joined with the localised comma, which goes before each name but the
        // first.
        std::string names;
        for (int buff : rows[i]->buffids) {
            if (!names.empty()) names += comma;
            names += Localise(m_kernel, Format("buff_name_%d", buff));
        }
        if (auto* desc = FindChild<CLabel>(node, "lbl_desc")) {
            SetRawText(desc, names);
            desc->SetTextColor(colours.desc);
        }
    }
    if (CElement* content = FindElement("group_content")) content->SetHeight(count * item + 50.0f);
    if (m_form != nullptr) m_form->DoLayout();
    return true;
}
