/*
 * Loads one of three forms by mode and fills it once, on entry. OnEntry stores the mode and pool
 * first, because FillGenerals and FillActivities take no arguments and read them from the members.
 * Generals become list rows whose button tag carries the id to the click handler set up in Init,
 * while activities are joined into one text for a single label.
 */
#include "generals/CSceneGeneralLuckyDrawDesc.h"

#include <algorithm>
#include <ctime>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/BuilderTools.h"
#include "builders/GeneralBuilders.h"
#include "builders/LocalText.h"
#include "builders/TipBuilders.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "generals/GeneralScreens.h"
#include "ports/IActivities.h"
#include "profile/CBankGeneralInfo.h"
#include "util/CVarSet.h"
#include "widgets/CRepeater.h"

using PublicMethod::FindChild;
using PublicMethod::Format;
using PublicMethod::SetRawText;

namespace {

constexpr int kClick = SGuiEventRecord::kEventClick;

// Gives null alike for a missing kernel, a missing data system and an id that is not in the table.
const SGeneralSetting* GeneralRow(CKernel* kernel, int id) {
    const CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    if (data == nullptr) return nullptr;
    const auto found = data->GetGeneralTable().Map.find(id);
    return found != data->GetGeneralTable().Map.end() ? found->second : nullptr;
}

// Takes seconds since the epoch and appends exactly five strings, zero-padded. tm_year counts from
// 1900 and tm_mon from 0, so a tm_year of 124 and a tm_mon of 0 become "2024" and "01".
void AppendTime(std::vector<std::string>& values, int64_t seconds) {
    const time_t time = static_cast<time_t>(seconds);
    tm local{};
    localtime_r(&time, &local);
    values.push_back(Format("%04d", local.tm_year + 1900));
    values.push_back(Format("%02d", local.tm_mon + 1));
    values.push_back(Format("%02d", local.tm_mday));
    values.push_back(Format("%02d", local.tm_hour));
    values.push_back(Format("%02d", local.tm_min));
}

}  // namespace

// The order is what the text's placeholders rely on: index 0 is the name, 1 to 5 the start and 6
// to 10 the end. Adding a value in AppendTime would shift all of the end's indices.
std::vector<std::string> CSceneGeneralLuckyDrawDesc::WindowValues(const std::string& name, int64_t start,
                                                                  int64_t end) {
    std::vector<std::string> values{name};
    AppendTime(values, start);
    AppendTime(values, end);
    return values;
}

bool CSceneGeneralLuckyDrawDesc::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(kClick, "btn_general", [](CKernel* kernel, CElement* sender, CSceneBase*) {
        const int id = sender != nullptr ? sender->GetTag() : 0;
        // Tag 0 marks the closing row of the list, which stands for no general, so only positive
        // ids open the info.
        if (id > 0) PublicMethod::ShowGeneralBattleInfo(kernel, GeneralRow(kernel, id));
    });
    return true;
}

bool CSceneGeneralLuckyDrawDesc::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneGeneralLuckyDrawDesc::OnEntry(const IVarSet& arguments) {
    // Leaves before any form is loaded, yet still reports success.
    if (arguments.GetCount() == 0) return true;
    m_mode = arguments.GetInt(0);
    // With the mode alone the pool keeps its earlier value, which is -1 at first.
    if (arguments.GetCount() > 1) m_pool = arguments.GetInt(1);
    // A mode outside 0 to 3 also picks the active form here, but the range check on the next line
    // stops it before LoadForm runs.
    const char* form = m_mode == 0 ? kFormNormal : m_mode == 1 ? kFormUp : kFormActive;
    if (m_mode < 0 || m_mode > 3 || !LoadForm(form, true)) return true;
    if (m_mode == 1) FillGenerals();
    if (m_mode >= 2) FillActivities();
    PublicMethod::SetVisibleOf(GetForm(), "inner_background", false);
    return true;
}

void CSceneGeneralLuckyDrawDesc::OnExit() { UnloadForm(); }

void CSceneGeneralLuckyDrawDesc::FillGenerals() {
    auto* list = dynamic_cast<CRepeater*>(FindElement("rpt_generals"));
    const CDataSystem* data = m_kernel != nullptr ? m_kernel->GetDataSystem() : nullptr;
    if (list == nullptr || data == nullptr) return;
    list->SetItemCount(0, true);
    std::vector<const SGeneralSetting*> headline;
    data->GetLuckPoolGroups(m_pool, headline);
    // Without a corps the list shrinks to its closing row.
    if (GeneralScreens::Corps(m_kernel) == nullptr) headline.clear();
    // One row more than there are generals: three generals give four rows, with 0 to 2 for them
    // and 3 for the closing text.
    list->SetItemCount(static_cast<int>(headline.size()) + 1, true);
    for (size_t i = 0; i < headline.size(); ++i) {
        CElement* item = list->GetItem(static_cast<int>(i));
        const SGeneralSetting* general = headline[i];
        // An owned general is named from its bank record, any other from its table row.
        const CBankGeneralInfo* owned = GeneralScreens::OwnedGeneral(m_kernel, general->Id);
        SetRawText(FindChild(item, "lbl_general_name"),
                   owned != nullptr ? PublicMethod::GetGeneralName(m_kernel, owned)
                                    : PublicMethod::GetGeneralSettingName(m_kernel, general));
        if (CElement* button = FindChild(item, "btn_general")) {
            button->SetTag(general->Id);
            button->SetVisible(true);
        }
    }
    CElement* last = list->GetItem(static_cast<int>(headline.size()));
    PublicMethod::SetTextKey(FindChild(last, "lbl_general_name"), "luck_draw_pool_desc_4");
    if (CElement* button = FindChild(last, "btn_general")) {
        // Pairs with the id check in the click handler: a tag of 0 opens nothing.
        button->SetTag(0);
        button->SetVisible(false);
    }
}

void CSceneGeneralLuckyDrawDesc::FillActivities() {
    const auto* activities =
        m_kernel != nullptr ? dynamic_cast<const IActivities*>(m_kernel->GetEntity("Activity")) : nullptr;
    std::vector<IActivities::SRecord> records;
    std::string text;
    if (m_mode == 2) {
        // The introduction stays on screen even when no activity is running; the arena branch has
        // none, so there the label ends up empty.
        text = PublicMethod::Localise(m_kernel, "pool_activity_desc");
        if (activities != nullptr) activities->CollectActivities(800, 899, records);
        for (const IActivities::SRecord& record : records) {
            // The activity code is the pool id, so code 818 is named by the key "pool_limit_818".
            const std::string name = PublicMethod::Localise(m_kernel, Format("pool_limit_%d", record.code));
            text += PublicMethod::FillLocal(m_kernel, "pool_activity_tip",
                                            WindowValues(name, record.startTime, record.endTime));
        }
    } else {
        if (activities != nullptr) activities->CollectActivities(1000, 99999, records);
        // Activities that start at the same second keep the order in which they were collected.
        std::stable_sort(records.begin(), records.end(),
                         [](const IActivities::SRecord& a, const IActivities::SRecord& b) {
                             return a.startTime < b.startTime;
                         });
        for (const IActivities::SRecord& record : records) {
            text += PublicMethod::FillLocal(
                m_kernel, "arena_activity_tip",
                WindowValues(Format("%d", record.code), record.startTime, record.endTime));
        }
    }
    SetRawText(FindElement("lbl_active_info"), text);
}
