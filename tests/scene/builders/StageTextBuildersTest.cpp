/*
 * Checks the texts built for stages, chapters and conquests: rounds turned into dates, stage
 * titles, reasons for locked chapters, the chapter card and the rows of the conquest report.
 * StageTextTest loads the small tables defined here, adds a Stage entity and sets the strings, so
 * an expected text can be traced back to a row and a string. Chapter unlocks live in that entity,
 * and the tests change them through the fixture's stage pointer before asking a builder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuilderFixture.h"
#include "Game.pb.h"
#include "builders/StageTextBuilders.h"
#include "controls/CGroupRepeater.h"
#include "data/StageTables.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityStage.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

// 21 normal chapters of type 1 (ids 1..21), a hard one, and the locked kinds.
std::string ChapterTable() {
    std::string json = "[";
    for (int id = 1; id <= 21; ++id) {
        // The comma after each object is valid JSON only because the block after the loop adds
        // more rows and the closing bracket.
        json += "{\"Id\": " + std::to_string(id) + ", \"BaseId\": " + std::to_string(id) +
                ", \"Type\": 1, \"Difficulty\": 1, \"NeedReason\": 0},";
    }
    // NeedReason picks the sentence and NeedData fills it: reason 1 takes a difficulty (1 normal,
    // 2 hard), reason 2 a chapter and reason 4 a general. Rows 33, 35 and 36 hold a general, a
    // difficulty and a reason that lead to no text, to check the empty result.
    json += R"({"Id": 30, "BaseId": 7, "Type": 1, "Difficulty": 2, "NeedReason": 1, "NeedData": 2},
               {"Id": 31, "BaseId": 8, "Type": 1, "Difficulty": 2, "NeedReason": 2, "NeedData": 3},
               {"Id": 32, "BaseId": 9, "Type": 2, "Difficulty": 1, "NeedReason": 4, "NeedData": 12},
               {"Id": 33, "BaseId": 9, "Type": 2, "Difficulty": 1, "NeedReason": 4, "NeedData": 4242},
               {"Id": 34, "BaseId": 9, "Type": 2, "Difficulty": 1, "NeedReason": 1, "NeedData": 1},
               {"Id": 35, "BaseId": 9, "Type": 2, "Difficulty": 1, "NeedReason": 1, "NeedData": 5},
               {"Id": 36, "BaseId": 9, "Type": 2, "Difficulty": 1, "NeedReason": 3, "NeedData": 1}])";
    return json;
}

// RoundMonth is the length of a round in months and also decides the form of the date: 3 gives
// seasons, 1 gives year and month, 12 gives the year alone. The 6 of conquest 4 has no form, so
// its date is empty.
const char* const kConquests = R"([
  {"Id": 1, "RoundMonth": 3, "InitialYear": 190, "InitialMonth": 1},
  {"Id": 2, "RoundMonth": 1, "InitialYear": 190, "InitialMonth": 12},
  {"Id": 3, "RoundMonth": 12, "InitialYear": 200, "InitialMonth": 5},
  {"Id": 4, "RoundMonth": 6, "InitialYear": 200, "InitialMonth": 5},
  {"Id": 5, "RoundMonth": 3, "InitialYear": 190, "InitialMonth": 11}
])";

const char* const kStages = R"([
  {"Id": 101, "BaseId": 0, "ChapterId": 1},
  {"Id": 102, "BaseId": 55, "ChapterId": 1}
])";

}  // namespace

class StageTextTest : public BuilderTest {
protected:
    // Owned by the kernel, so it must not be used once the Stage entity has been released.
    CEntityStage* stage = nullptr;

    void SetUp() override {
        BuilderTest::SetUp();
        LoadTables({{"Chapter", ChapterTable()}, {"Conquest", kConquests}, {"Stage", kStages}});
        stage = static_cast<CEntityStage*>(
            kernel->AddEntity(CEntityStage::kName, std::make_unique<CEntityStage>()));
        SetString("report_content_year", "Year %d");
        for (int s = 1; s <= 4; ++s)
            SetString(("report_content_year_season_" + std::to_string(s)).c_str(),
                      ("Season " + std::to_string(s) + " of %d").c_str());
        SetString("report_content_year_month", "%d-%02d");
        SetString("chapter_unlock_need_pass_hard", "Clear it on hard");
        SetString("chapter_unlock_need_pass_easy", "Clear it on normal");
        SetString("chapter_unlock_need_chaper", "Clear %s %s first");
        SetString("chapter_unlock_need_general", "Recruit %s first");
        SetString("hard", "hard");
        SetString("normal", "normal");
        SetString("campaign_name_3", "The Long River");
        SetString("gen_twelve", "Aldric");
    }

    // An id without a row makes at throw, so a mistyped id fails the test instead of passing as a
    // null chapter.
    const SChapterSetting* Chapter(int id) const {
        return kernel->GetDataSystem()->GetChapterTable().Map.at(id);
    }
};

TEST_F(StageTextTest, RoundsBecomeDatesOfTheConquestCalendar) {
    struct SCase {
        int conquest;
        int round;
        std::string date;
    };
    // Round 1 is the starting date itself. Conquest 1 starts in month 1 of 190, so round 5 lies 4
    // * 3 = 12 months later, in season 1 of 191. Conquest 5 starts in month 11, which is already
    // season 4, and its next round crosses into 191. In conquest 2, round 14 is 13 months after
    // 190-12, hence 192-01. Rounds below 1 and unknown conquests give an empty text.
    const SCase cases[] = {
        {1, 1, "Season 1 of 190"},
        {1, 2, "Season 2 of 190"},
        {1, 4, "Season 4 of 190"},
        {1, 5, "Season 1 of 191"},
        {5, 1, "Season 4 of 190"},
        {5, 2, "Season 1 of 191"},
        {2, 1, "190-12"},
        {2, 2, "191-01"},
        {2, 13, "191-12"},
        {2, 14, "192-01"},
        {3, 1, "Year 200"},
        {3, 3, "Year 202"},
        {1, 0, ""},
        {2, -1, ""},
        {4, 1, ""},
        {99, 1, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(FormatConquestRoundTime(kernel, c.conquest, c.round), c.date)
            << c.conquest << "/" << c.round;
}

TEST_F(StageTextTest, StageNamesAndChapterPositions) {
    EXPECT_EQ(GetStageBaseId(kernel, 102), 55);
    EXPECT_EQ(GetStageBaseId(kernel, 4242), 0);
    // The id is looked up among the chapters, not the stages: 31 is a chapter row, and its BaseId
    // is 8.
    EXPECT_EQ(GetStageCampaignId(kernel, 31), 8);
    EXPECT_EQ(GetStageCampaignId(kernel, 4242), 0);
    CSceneBase* host = OpenForm("form_chapter_card_demo");
    ASSERT_NE(host, nullptr);
    SetStageNameTitle(kernel, 101, host);
    // The expected title is fetched by its key, so the test does not depend on the wording of the
    // string.
    EXPECT_EQ(host->GetForm()->GetText(), kernel->GetTextSystem()->GetString("stage_name_101"))
        << "a stage whose BaseId is 0 is named by its own id";
    SetStageNameTitle(kernel, 102, host);
    EXPECT_EQ(host->GetForm()->GetText(), kernel->GetTextSystem()->GetString("stage_name_55"));

    // Positions count from 0 within one type and difficulty. Chapter 31 follows 30 among the hard
    // ones of type 1 and so gets 1. An unknown id gives 0 as well, which cannot be told from the
    // first chapter.
    EXPECT_EQ(GetChapterIndexInType(kernel, 1), 0);
    EXPECT_EQ(GetChapterIndexInType(kernel, 21), 20);
    EXPECT_EQ(GetChapterIndexInType(kernel, 31), 1) << "counted among its own difficulty";
    EXPECT_EQ(GetChapterIndexInType(kernel, 4242), 0);
    EXPECT_FALSE(IsChapterOpen(kernel, 3));
    stage->SetChapterUnlocked(3, true);
    EXPECT_TRUE(IsChapterOpen(kernel, 3));
}

TEST_F(StageTextTest, UnlockTextsFollowTheReason) {
    struct SCase {
        int chapter;
        std::string text;
    };
    // Chapter 31 needs chapter 3, whose own Difficulty is 1, yet the text says hard: the word
    // matches the difficulty of the locked chapter, while the name is that of the needed one.
    const SCase cases[] = {
        {30, "Clear it on hard"},
        {34, "Clear it on normal"},
        {35, ""},
        {31, "Clear hard The Long River first"},
        {32, "Recruit Aldric first"},
        {33, ""},
        {36, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetChapterUnlockText(kernel, Chapter(c.chapter)), c.text) << c.chapter;
    EXPECT_EQ(GetChapterUnlockText(kernel, nullptr), "");
}

TEST_F(StageTextTest, TheChapterCardShowsOneOfItsThreeStates) {
    ASSERT_NE(OpenForm("form_chapter_card_demo"), nullptr);
    CElement* card = harness->Find("gbox_chapter");
    CElement* ok = harness->Find("btn_ok");
    CElement* lock = harness->Find("btn_lock");
    CElement* back = harness->Find("img_lock_back");
    const auto* need = dynamic_cast<const CLabel*>(harness->Find("lbl_unlock_need"));
    const auto* chapterNeed = dynamic_cast<const CLabel*>(harness->Find("lbl_chapter_unlock_need"));
    stage->SetChapterUnlocked(1, true);
    stage->SetChapterUnlocked(21, true);

    struct SCase {
        int chapter;
        bool ok, lock, back;
    };
    // No chapter shows more than one of the three elements. Chapters 2 and 36 are locked but have
    // no unlock text, so nothing is shown for them.
    for (const SCase& c :
         {SCase{1, true, false, false}, SCase{21, false, false, true}, SCase{2, false, false, false},
          SCase{32, false, true, false}, SCase{30, false, false, true}, SCase{36, false, false, false}}) {
        FillChapterLockPanel(kernel, card, Chapter(c.chapter));
        EXPECT_EQ(ok->IsVisible(), c.ok) << c.chapter;
        EXPECT_EQ(lock->IsVisible(), c.lock) << c.chapter;
        EXPECT_EQ(back->IsVisible(), c.back) << c.chapter;
        // The widths follow the labels even while the elements are hidden. The extra 90 is there
        // for an empty text too, so a width above 90 means that a text was measured.
        EXPECT_FLOAT_EQ(lock->GetWidth(), need->GetTextWidth(false) + 90.0f) << c.chapter;
        EXPECT_FLOAT_EQ(back->GetWidth(), chapterNeed->GetTextWidth(false) + 90.0f) << c.chapter;
    }
    // The twenty-first normal chapter is still to come, even when unlocked.
    FillChapterLockPanel(kernel, card, Chapter(21));
    EXPECT_EQ(chapterNeed->GetText(), kernel->GetTextSystem()->GetString("coming_soon"));
    FillChapterLockPanel(kernel, card, Chapter(32));
    EXPECT_EQ(need->GetStringValue(), "Recruit Aldric first");
    EXPECT_GT(lock->GetWidth(), 90.0f);

    // Without the Stage entity nothing shows.
    ASSERT_TRUE(kernel->ReleaseEntity(CEntityStage::kName));
    // The card still shows the lock of chapter 32 at this point, so the builder has to hide it and
    // cannot just return early.
    FillChapterLockPanel(kernel, card, Chapter(1));
    EXPECT_FALSE(ok->IsVisible() || lock->IsVisible() || back->IsVisible());
}

TEST_F(StageTextTest, ConquestReportRowsAreDatedAndSizedToTheirText) {
    auto* conquest = static_cast<CEntityConquest*>(
        kernel->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>()));
    SetString("conquest_behavior_10", "{0} took {1}");
    SetString("country_10", "Westmark");
    SetString("country_50", "Northreach");
    SetString("city_name_2", "Brackwater");
    CEntityConquest::TLog log;
    log.set_id(3);
    log.set_conquestid(1);
    for (int round : {1, 5}) {
        auto* item = log.add_items();
        item->set_round(round);
        item->set_behaviortype(10);
        // Rounds 1 and 5 give countries 10 and 50, so the two rows differ in name as well as in
        // date. The second argument is the city, the same for both.
        item->add_behaviorargs(round * 10);
        item->add_behaviorargs(2);
    }
    conquest->SetLog(log);
    // The current log is chosen by id, so this has to match the id set on the log above.
    conquest->SetCurrentLogId(3);
    ASSERT_NE(conquest->GetCurrentLog(), nullptr);

    ASSERT_NE(OpenForm("form_conquest_report_demo"), nullptr);
    CElement* panel = harness->Find("gbox_report");
    const float height = FillConquestReportItems(kernel, conquest->GetCurrentLog(), panel);
    const auto* rows = dynamic_cast<const CVGroupRepeater*>(harness->Find("rpt_content_items"));
    ASSERT_EQ(rows->GetItems().size(), 2u);
    const auto* first = dynamic_cast<const CLabel*>(rows->GetItems()[0]->FindElement("lbl_content"));
    const auto* second = dynamic_cast<const CLabel*>(rows->GetItems()[1]->FindElement("lbl_content"));
    // The date of the round comes first, then the behaviour text with its arguments filled in.
    // Only the country is wrapped in colour markup.
    EXPECT_EQ(first->GetStringValue(), "Season 1 of 190, [#3A4C55#Westmark] took Brackwater");
    EXPECT_EQ(second->GetStringValue(), "Season 1 of 191, [#3A4C55#Northreach] took Brackwater");
    EXPECT_FLOAT_EQ(rows->GetItems()[0]->GetHeight(), first->GetTextHeight() + 22.0f);
    // Each row is its text plus 22, so two rows add 44 to the sum of the texts.
    EXPECT_FLOAT_EQ(height, first->GetTextHeight() + second->GetTextHeight() + 44.0f);
    EXPECT_FLOAT_EQ(rows->GetHeight(), height);
    // Each row was laid out alone; the whole panel's layout wraps the texts the same.
    panel->DoLayout();
    EXPECT_FLOAT_EQ(first->GetTextHeight() + second->GetTextHeight() + 44.0f, height);
    // Filled again it is rebuilt; an empty log empties it.
    FillConquestReportItems(kernel, conquest->GetCurrentLog(), panel);
    EXPECT_EQ(rows->GetItems().size(), 2u);
    EXPECT_FLOAT_EQ(FillConquestReportItems(kernel, nullptr, panel), 0.0f);
    EXPECT_TRUE(rows->GetItems().empty());
}
