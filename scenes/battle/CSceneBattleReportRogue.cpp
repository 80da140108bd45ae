/*
 * Writes one row per rogue run log and fills a single summary from the same loop. Init looks up
 * the rogue entity; OnEntry clears the repeater and walks the logs in the entity's order. Each row
 * receives just its time, while effect, stage, counts, score and grade go to elements of the form
 * and are overwritten by each later log. ShowGrade turns a score into a picture through the grade
 * table.
 */
#include "battle/CSceneBattleReportRogue.h"

#include <ctime>
#include <vector>

#include "CElement.h"
#include "CKernel.h"
#include "Game.pb.h"
#include "battle/BattleScreenParts.h"
#include "builders/BuilderTools.h"
#include "builders/SaveInfoBuilders.h"
#include "builders/SkeletonBuilders.h"
#include "builders/StageTextBuilders.h"
#include "data/ConquestTables.h"
#include "data/ExpeditionTables.h"
#include "data/MapTables.h"
#include "data/StageTables.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "widgets/CRepeater.h"
#include "widgets/CSkeletonAnimation.h"

using namespace PublicMethod;

namespace {

// The grade picture of the highest grade row the score reaches; unchanged below every row.
void ShowGrade(const CDataSystem* data, CElement* image, int score) {
    if (data == nullptr) return;
    const auto& grades = GetDataTable<SRogueGradeTable>(*data).List;
    // Reads the table from its end and stops at the first row the score reaches, so the rows must
    // be sorted by rising score. With rows at 0, 100 and 300, a score of 150 skips 300 and takes
    // the row at 100.
    for (auto row = grades.rbegin(); row != grades.rend(); ++row) {
        if ((*row)->Score > score) continue;
        // Picture numbers are one above the table's levels: level 1 shows
        // "ui_battle_result_grade_2.png".
        SetImageName(image, Format("ui_battle_result_grade_%d.png", (*row)->Level + 1));
        return;
    }
}

}  // namespace

// ---- Rogue report ----

bool CSceneBattleReportRogue::Init(CKernel* kernel) {
    m_rogue = kernel != nullptr ? dynamic_cast<const CEntityRogue*>(kernel->GetEntity(CEntityRogue::kName))
                                : nullptr;
    // The title bar's back button closes the report as the back key does.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_back",
                     [](CKernel* kernel, CElement*, CSceneBase* scene) { scene->OnBack(kernel); });
    return true;
}

bool CSceneBattleReportRogue::OnEntry(const IVarSet& /*arguments*/) {
    // A missing form or entity still counts as a successful entry; the scene is then just left
    // without rows.
    if (!LoadForm("form_battle_report_rogue", true) || m_rogue == nullptr) return true;
    auto* rows = FindChild<CRepeater>(m_form, "rpt_report_items");
    if (rows == nullptr) return true;
    // Removes the rows already in the repeater, so that the list holds the logs alone.
    rows->SetItemCount(0, true);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    for (const CEntityRogue::TLog& log : m_rogue->GetLogs()) {
        CElement* item = rows->AddItems(1);
        // A row that cannot be added skips the whole log, its share of the summary included.
        if (item == nullptr) continue;
        const std::tm time = BattleScreens::LocalTime(log.time());
        SetRawText(item->FindElement("lbl_time"),
                   Format("%04d-%02d-%02d %02d:%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                          time.tm_hour, time.tm_min));
        // The summary is the form's, not the row's: it ends up showing the last log.
        ShowSkeletonEffect(m_kernel, dynamic_cast<CSkeletonAnimation*>(FindElement("skel_anim")),
                           log.victory() ? "effect_ui13" : "effect_ui30", "Style1", 1, nullptr);
        if (log.stageid() > 0)
            SetRawText(FindElement("lbl_stage_name"),
                       Localise(m_kernel, Format("stage_name_%d", log.stageid())));
        SetRawText(FindElement("lbl_round"), Format("%d", log.round()));
        SetRawText(FindElement("lbl_city_count"), Format("%d", log.capturecitycount()));
        SetRawText(FindElement("lbl_troop_count"), Format("%d", log.defeatlegioncount()));
        SetRawText(FindElement("lbl_score"), Format("%d", log.score()));
        ShowGrade(data, FindElement("img_grade"), log.score());
    }
    return true;
}
