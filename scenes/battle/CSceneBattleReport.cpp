/*
 * Lists the finished conquests and shows the log lines of the selected one. Init looks up the
 * conquest entity, and OnEntry fills the rows, selects the first and draws its lines. The log id
 * is the key that ties everything together: it is the tag of each row and its button, the value in
 * m_selected and the argument for fetching the log. A click passes the button's tag to Select,
 * which moves the mark and redraws the lines without rebuilding the list.
 */
#include "battle/CSceneBattleReport.h"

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

// The first stage of the conquest, null when none plays it.
const SStageSetting* StageOfConquest(const CDataSystem& data, int conquestId) {
    // Compares ids instead of taking the first match, so the result does not depend on the map's
    // order: stages 12, 7 and 9 of one conquest give 7.
    const SStageSetting* first = nullptr;
    for (const auto& [id, stage] : GetDataTable<SStageTable>(data).Map) {
        if (stage->ConquestId == conquestId && (first == nullptr || id < first->Id)) first = stage;
    }
    return first;
}

}  // namespace

// ---- Conquest report ----

bool CSceneBattleReport::Init(CKernel* kernel) {
    // Stays null when there is no kernel or the entity has another type; OnEntry then leaves the
    // form unfilled.
    m_conquest = kernel != nullptr
                     ? dynamic_cast<const CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName))
                     : nullptr;
    // The title bar's back button closes the report as the back key does.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_back",
                     [](CKernel* kernel, CElement*, CSceneBase* scene) { scene->OnBack(kernel); });
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_report_item", [](CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
        // The tag was set by FillList and is the log id, not the row's position.
        if (sender != nullptr) static_cast<CSceneBattleReport*>(scene)->Select(sender->GetTag());
    });
    return true;
}

bool CSceneBattleReport::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_battle_report", true) || m_conquest == nullptr) return true;
    // The rows must exist before the first one's tag can be read as the selection. With no rows,
    // m_selected keeps its value.
    FillList();
    const auto* rows = FindChild<CRepeater>(m_form, "rpt_report_items");
    if (rows != nullptr && rows->GetItemCount() > 0) m_selected = rows->GetItem(0)->GetTag();
    MarkSelection();
    ShowLines();
    return true;
}

void CSceneBattleReport::FillList() {
    std::vector<const CEntityConquest::TLog*> finished;
    for (const auto& [id, log] : m_conquest->GetLogs()) {
        // Inserting at the front reverses the entity's order: logs 1, 2, 3 become 3, 2, 1.
        // Conquests still in progress are left out.
        if (log.finished()) finished.insert(finished.begin(), &log);
    }
    auto* rows = FindChild<CRepeater>(m_form, "rpt_report_items");
    if (rows == nullptr) return;
    rows->SetItemCount(0, true);
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    for (const CEntityConquest::TLog* log : finished) {
        CElement* item = rows->AddItems(1);
        if (item == nullptr) continue;
        // The row and its button both carry the id: MarkSelection compares the row's tag, while a
        // click reports the button's.
        item->SetTag(log->id());
        if (CElement* button = item->FindElement("btn_report_item")) button->SetTag(log->id());
        // The calendar struct counts years from 1900 and months from 0, hence the additions: year
        // 125 and month 0 print as 2025.01.
        const std::tm time = BattleScreens::LocalTime(log->time());
        SetRawText(item->FindElement("lbl_time"),
                   Format("%04d.%02d.%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday));
        if (data != nullptr) {
            const auto country = GetDataTable<SCountryTable>(*data).Map.find(log->countryid());
            // Flag, stars and name are looked up separately. One missing from the tables leaves
            // its part of the row as laid out, and the others are still filled.
            if (country != GetDataTable<SCountryTable>(*data).Map.end())
                SetCountryFlagImage(item->FindElement("img_country_flag"), country->second->Flag, true);
            if (const SConquestCountrySetting* row =
                    FindConquestCountry(*data, log->conquestid(), log->countryid())) {
                if (auto* stars = FindChild<CRepeater>(item, "rpt_stars"))
                    stars->SetItemCount(row->Star, true);
            }
            if (GetDataTable<SConquestTable>(*data).Map.count(log->conquestid()) != 0) {
                if (const SStageSetting* stage = StageOfConquest(*data, log->conquestid()))
                    SetRawText(item->FindElement("lbl_name"),
                               Localise(m_kernel, Format("stage_name_%d", stage->Id)));
            }
        }
        SetRawText(item->FindElement("lbl_city"), Format("%d", log->controlcitycount()));
        SetRawText(item->FindElement("lbl_troop"), Format("%d", log->defeatlegioncount()));
        SetRawText(item->FindElement("lbl_conquest"), Format("%d", log->conquercountryids_size()));
        // The conquest's length is the round of its last log item; a log without items shows 0.
        const int round = log->items_size() > 0 ? log->items(log->items_size() - 1).round() : 0;
        SetRawText(item->FindElement("lbl_round"), Format("%d", round));
        SetVisibleOf(item, "gbox_challenge_mark", log->ischallengeconquest() != 0);
        // Grade 0 stands for no grade. Picture and score are then cleared explicitly, so that
        // nothing from the layout shows through.
        if (log->grade() != 0) {
            SetImageOf(item, "img_score", Format("ui_battle_result_grade_%d.png", log->grade()));
            SetRawText(item->FindElement("lbl_score"), Format("%d", log->score()));
        } else {
            SetImageOf(item, "img_score", "");
            SetRawText(item->FindElement("lbl_score"), "");
        }
    }
}

void CSceneBattleReport::Select(int logId) {
    // Clicking the selected row again does no work. For the same reason OnEntry, which sets
    // m_selected itself, calls the two drawing steps directly instead of going through here.
    if (logId == m_selected) return;
    m_selected = logId;
    MarkSelection();
    ShowLines();
}

void CSceneBattleReport::MarkSelection() {
    const auto* rows = FindChild<CRepeater>(m_form, "rpt_report_items");
    // Goes over all rows, so the old mark is removed in the same pass that sets the new one.
    for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
        CElement* item = rows->GetItem(i);
        SetVisibleOf(item, "img_sel", item->GetTag() == m_selected);
    }
}

void CSceneBattleReport::ShowLines() {
    if (m_conquest == nullptr) return;
    FillConquestReportItems(m_kernel, m_conquest->GetLog(m_selected), m_form);
}
