/*
 * Turns ids of stages, chapters and conquests into the texts that scenes show, and fills the
 * chapter lock card and the conquest report list with them. Rows come from the data tables, while
 * unlock state and log wording come from the stage and conquest entities of the kernel.
 * FillChapterLockPanel builds on the index and unlock text functions, and FillConquestReportItems
 * on FormatConquestRoundTime. Missing rows, entities or widgets lead to 0, an empty text or a
 * skipped step. Both fill functions set their texts and run a layout before they measure label
 * sizes.
 */
#include "builders/StageTextBuilders.h"

#include <utility>
#include <vector>

#include "CKernel.h"
#include "CSceneBase.h"
#include "Game.pb.h"
#include "builders/BuilderTools.h"
#include "builders/LabelBuilders.h"
#include "builders/LocalText.h"
#include "controls/CGroupRepeater.h"
#include "data/ConquestTables.h"
#include "data/StageTables.h"
#include "data/TroopTables.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"
#include "widgets/CLabel.h"

namespace PublicMethod {

namespace {

// For maps whose values are row pointers: an unknown id gives null and, unlike operator[], adds no
// entry.
template <class Map>
auto FindRow(const Map& map, int id) -> typename Map::mapped_type {
    const auto found = map.find(id);
    return found != map.end() ? found->second : nullptr;
}

CDataSystem* Data(CKernel* kernel) { return kernel != nullptr ? kernel->GetDataSystem() : nullptr; }

const CEntityStage* StageEntity(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<const CEntityStage*>(kernel->GetEntity(CEntityStage::kName))
                             : nullptr;
}

// A null element or one that is not a label measures 0, so callers can pass the result of a failed
// lookup.
float TextWidth(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextWidth(false) : 0.0f;
}

float TextHeight(const CElement* label) {
    const auto* typed = dynamic_cast<const CLabel*>(label);
    return typed != nullptr ? typed->GetTextHeight() : 0.0f;
}

// Counted from 0 as GetChapterIndexInType does, so this is the 21st chapter of its type and
// difficulty.
constexpr int kComingSoonIndex = 20;

}  // namespace

int GetStageCampaignId(CKernel* kernel, int chapterId) {
    CDataSystem* data = Data(kernel);
    const SChapterSetting* chapter =
        data != nullptr ? FindRow(GetDataTable<SChapterTable>(*data).Map, chapterId) : nullptr;
    // Returns 0 for an unknown chapter, which then also ends up in the campaign name key.
    return chapter != nullptr ? chapter->BaseId : 0;
}

int GetStageBaseId(CKernel* kernel, int stageId) {
    CDataSystem* data = Data(kernel);
    const SStageSetting* stage =
        data != nullptr ? FindRow(GetDataTable<SStageTable>(*data).Map, stageId) : nullptr;
    return stage != nullptr ? stage->BaseId : 0;
}

void SetStageNameTitle(CKernel* kernel, int stageId, CSceneBase* scene) {
    if (scene == nullptr) return;
    const int baseId = GetStageBaseId(kernel, stageId);
    // Stages that share a BaseId share one name: stage 2105 with BaseId 105 uses "stage_name_105".
    // With no base, or for an unknown stage, the id itself makes the key.
    scene->SetTitle(Format("stage_name_%d", baseId >= 1 ? baseId : stageId));
}

bool IsChapterOpen(CKernel* kernel, int chapterId) {
    const CEntityStage* stage = StageEntity(kernel);
    // Without the stage entity a chapter counts as closed.
    return stage != nullptr && stage->IsChapterUnlocked(chapterId);
}

int GetChapterIndexInType(CKernel* kernel, int chapterId) {
    CDataSystem* data = Data(kernel);
    const SChapterSetting* chapter =
        data != nullptr ? FindRow(GetDataTable<SChapterTable>(*data).Map, chapterId) : nullptr;
    if (chapter == nullptr) return 0;
    std::vector<const SChapterSetting*> chapters;
    // The index follows the order in which this call lists the chapters, so a change in that order
    // also moves the "coming soon" card.
    GetChaptersOfType(*data, chapters, chapter->Type);
    int index = 0;
    for (const SChapterSetting* other : chapters) {
        // Other difficulties are skipped without being counted. In a list of normal, hard, normal,
        // the second normal chapter has index 1. A result of 0 can mean the first chapter as well
        // as an unknown one.
        if (other->Difficulty != chapter->Difficulty) continue;
        if (other->Id == chapterId) return index;
        ++index;
    }
    return 0;
}

std::string GetChapterUnlockText(CKernel* kernel, const SChapterSetting* chapter) {
    if (chapter == nullptr) return {};
    // NeedReason decides how NeedData is read: a difficulty for 1, a chapter id for 2, a general
    // id for 4. Other reasons give an empty text, so a new reason needs a case here and a branch
    // in FillChapterLockPanel.
    switch (chapter->NeedReason) {
        case 1:
            if (chapter->NeedData == 2) return Localise(kernel, "chapter_unlock_need_pass_hard");
            if (chapter->NeedData == 1) return Localise(kernel, "chapter_unlock_need_pass_easy");
            return {};
        case 2: {
            // The difficulty word comes from the locked chapter itself, while the campaign name
            // comes from the chapter that NeedData points to.
            const std::string difficulty = Localise(kernel, chapter->Difficulty == 2 ? "hard" : "normal");
            const std::string campaign =
                Localise(kernel, Format("campaign_name_%d", GetStageCampaignId(kernel, chapter->NeedData)));
            return FormatLocal(kernel, "chapter_unlock_need_chaper", {difficulty, campaign});
        }
        case 4: {
            CDataSystem* data = Data(kernel);
            const SGeneralSetting* general =
                data != nullptr ? FindRow(GetDataTable<SGeneralTable>(*data).Map, chapter->NeedData)
                                : nullptr;
            if (general == nullptr) return {};
            return FormatLocal(kernel, "chapter_unlock_need_general", {Localise(kernel, general->Text)});
        }
        default:
            return {};
    }
}

void FillChapterLockPanel(CKernel* kernel, CElement* card, const SChapterSetting* chapter) {
    if (card == nullptr) return;
    CElement* ok = FindChild(card, "btn_ok");
    CElement* lock = FindChild(card, "btn_lock");
    CElement* lockBack = FindChild(card, "img_lock_back");
    CElement* unlockNeed = FindChild(card, "lbl_unlock_need");
    CElement* chapterNeed = FindChild(card, "lbl_chapter_unlock_need");
    // The card is reset before anything is decided, so one that is filled again for another
    // chapter keeps no button or text from before. A null chapter leaves it in this blank state.
    for (CElement* element : {ok, lock, lockBack}) {
        if (element != nullptr) element->SetVisible(false);
    }
    SetRawText(unlockNeed, "");
    SetRawText(chapterNeed, "");
    if (chapter == nullptr) return;
    const bool comingSoon = chapter->Type == 1 && chapter->Difficulty == 1 &&
                            GetChapterIndexInType(kernel, chapter->Id) == kComingSoonIndex;
    if (const CEntityStage* stage = StageEntity(kernel)) {
        // Tested ahead of the unlock state, so the coming soon chapter offers no ok button even if
        // the entity reports it unlocked.
        if (comingSoon) {
            if (lockBack != nullptr) lockBack->SetVisible(true);
            SetTextKey(chapterNeed, "coming_soon");
        } else if (stage->IsChapterUnlocked(chapter->Id)) {
            if (ok != nullptr) ok->SetVisible(true);
        } else if (chapter->NeedReason == 4) {
            // A missing general uses the lock button and its own label; the chapter conditions
            // below use the back image and the other label.
            if (lock != nullptr) lock->SetVisible(true);
            SetRawText(unlockNeed, GetChapterUnlockText(kernel, chapter));
        } else if (chapter->NeedReason == 1 || chapter->NeedReason == 2) {
            if (lockBack != nullptr) lockBack->SetVisible(true);
            SetRawText(chapterNeed, GetChapterUnlockText(kernel, chapter));
        }
    }
    // Runs after the texts are set and before the widths are read from them.
    card->DoLayout();
    // Each plate takes its text's width, and its label the plate's.
    for (auto [plate, label] : {std::pair{lock, unlockNeed}, std::pair{lockBack, chapterNeed}}) {
        if (plate == nullptr) continue;
        // A text 110 wide gives a plate of 200. An empty label still leaves its plate 90 wide,
        // which does not show because that plate was hidden above.
        const float width = TextWidth(label) + 90.0f;
        plate->SetWidth(width);
        if (label != nullptr) label->SetWidth(width);
    }
}

std::string FormatConquestRoundTime(CKernel* kernel, int conquestId, int round) {
    CDataSystem* data = Data(kernel);
    const SConquestSetting* conquest =
        data != nullptr ? FindRow(GetDataTable<SConquestTable>(*data).Map, conquestId) : nullptr;
    // Rounds count from 1, and round 1 falls on the initial date itself.
    if (conquest == nullptr || round < 1) return {};
    // 64 bits: table years and long conquests never overflow.
    const int64_t r = round;
    const int64_t year = conquest->InitialYear;
    const int64_t month = conquest->InitialMonth;
    switch (conquest->RoundMonth) {
        // One round is a year: a start in 1900 puts round 3 in 1902.
        case 12:
            return FormatLocal(kernel, "report_content_year", {year + r - 1});
        case 3: {
            // k is the month of the round counted from 0 at January of the initial year. Starting
            // in month 9 of 1900, round 3 has k = 9 + 9 - 4 = 14, so one year on and month 2 from
            // 0, which is season 1 of 1901.
            const int64_t k = 3 * r + month - 4;
            // Months before January of the initial year count back a year.
            const int64_t yearOffset = k >= 0 ? k / 12 : -((11 - k) / 12);
            // The year offset is rounded down, also for negative k, so this stays within 0 to 11
            // and the season within 1 to 4. For k = -1 it is 11, season 4 of the year before.
            const int64_t inYear = k - 12 * yearOffset;
            const int64_t season = inYear / 3 + 1;
            return FormatLocal(kernel, Format("report_content_year_season_%d", static_cast<int>(season)),
                               {year + yearOffset});
        }
        case 1: {
            // Here the month counts from 1. Month 11 with round 3 gives f = 13, which is month 1
            // of the next year.
            const int64_t f = month + r - 1;
            // Dividing f - 1 keeps December in its own year: f = 12 adds 0 years, and the
            // remainder 0 is shown as 12.
            const int64_t shownYear = year + (f - 1) / 12;
            const int64_t shownMonth = f % 12 == 0 ? 12 : f % 12;
            return FormatLocal(kernel, "report_content_year_month", {shownYear, shownMonth});
        }
        default:
            return {};
    }
}

float FillConquestReportItems(CKernel* kernel, const Game::ProtoBuf::ConquestLogArgs* log, CElement* panel) {
    auto* rows = FindChild<CVGroupRepeater>(panel, "rpt_content_items");
    if (rows == nullptr) return 0.0f;
    // Old rows go first, so a null log leaves an empty list of height 0.
    rows->ClearItems();
    float height = 0.0f;
    if (log != nullptr) {
        const auto* conquest =
            kernel != nullptr
                ? dynamic_cast<const CEntityConquest*>(kernel->GetEntity(CEntityConquest::kName))
                : nullptr;
        for (const auto& item : log->items()) {
            CGroupRepeaterItem* row = AddGroupRows(rows, 1);
            if (row == nullptr) continue;
            CElement* label = FindChild(row, "lbl_content");
            const std::string date = FormatConquestRoundTime(kernel, log->conquestid(), item.round());
            // Without the conquest entity the row is still added, with the date and separator
            // alone.
            const std::string text =
                conquest != nullptr ? conquest->FormatConquestLogItem(item, true) : std::string();
            SetRawText(label, date + ", " + text);
            // The row alone: its label's width is its own, so the text wraps
            // as in a layout of the whole panel, and the list stays linear.
            row->DoLayout();
            // Read after the row's layout, when the text has wrapped. Texts 40 and 18 high make
            // rows of 62 and 40, so the list becomes 102.
            const float rowHeight = TextHeight(label) + 22.0f;
            row->SetHeight(rowHeight);
            height += rowHeight;
        }
    }
    // The list gets the same sum that is returned, so a caller can size what surrounds it without
    // measuring again.
    rows->SetHeight(height);
    return height;
}

}  // namespace PublicMethod
