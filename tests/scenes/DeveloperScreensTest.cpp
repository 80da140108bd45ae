/*
 * Drives the developer screens through a running game: the sound list, the text check and the
 * skeleton viewer. Screens are opened by name or reached from the main menu, then worked by click
 * events, wheel turns, touches or the back key, and the results are read back from labels, widgets
 * and a sound observer. The viewer's fixture builds on the plain one and does its walk through the
 * menu in SetUp, so its tests begin with the viewer open and a skeleton loaded. The sound observer
 * and the loaded configuration live outside the fixture's game, so tests that set them also put
 * them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "CGuiManager.h"
#include "SAppConfig.h"
#include "SGuiEventRecord.h"
#include "dev/CSceneSpine.h"
#include "dev/CSceneTestSound.h"
#include "dev/CSceneTestText.h"
#include "file/knFileUtils.h"
#include "input/knTouchTracker.h"
#include "scenes/FrontFixture.h"
#include "spine/SkeletonDrawable.h"
#include "systems/CSoundManager.h"
#include "widgets/CEditBox.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"

namespace {

// The command SetUp passes to Answer, which fails the requests queued ahead of it and replies to
// the first one bearing this number.
constexpr int kGetEnabledActivities = 19;

class DeveloperScreensTest : public CFrontTest {
protected:
    // Reads one label from each row, top to bottom. A null repeater gives an empty list, and a row
    // without the label gives "(none)", so line i still belongs to row i.
    static std::vector<std::string> Lines(CRepeater* rows, const char* label) {
        std::vector<std::string> lines;
        for (int i = 0; rows != nullptr && i < rows->GetItemCount(); ++i) {
            auto* text = dynamic_cast<CLabel*>(rows->GetItem(i)->FindElement(label));
            lines.push_back(text != nullptr ? text->GetStringValue() : "(none)");
        }
        return lines;
    }
};

// Each visit lists the 87 effects once, numbered; a tap on row 12 plays its sound
// once each time it is tapped.
TEST_F(DeveloperScreensTest, TheSoundListHoldsEveryEffectOnceAVisitAndRowTwelvePlaysTheBugle) {
    // The observer writes into this local vector by reference, so it is replaced by an empty one
    // before the vector goes out of scope at the end. The bool records looping, which lets the
    // test show that a tap plays the sound just once through.
    std::vector<std::pair<std::string, bool>> played;
    CSoundManager::GetInstance()->SetEffectObserver(
        [&played](const std::string& file, bool loop) { played.emplace_back(file, loop); });
    // The second visit shows that the list is filled afresh: rows added to those of the first
    // visit would make 174 lines instead of 87.
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        auto* screen = dynamic_cast<CSceneTestSound*>(Game()->Open(CSceneTestSound::kName));
        ASSERT_NE(screen, nullptr);
        const std::vector<std::string> lines =
            Lines(dynamic_cast<CRepeater*>(screen->FindElement("rpt_sounds")), "lbl_sounds");
        // The exact count also guards the reads of lines[11], front() and back() below.
        ASSERT_EQ(lines.size(), 87u);
        EXPECT_EQ(lines.front(), "(1)audio/defeat.wav");
        // Rows count from 0 and the printed numbers from 1, so index 11 carries "(12)".
        EXPECT_EQ(lines[11], "(12)audio/sfx_Bugle.wav");
        EXPECT_EQ(lines.back(), "(87)audio/victory.wav");
        Game()->Wait(0.5f);
        // Sounds heard while the screen opened are dropped, leaving only those of the two taps.
        played.clear();
        auto* rows = dynamic_cast<CRepeater*>(screen->FindElement("rpt_sounds"));
        // The event goes straight to the GUI manager instead of through a touch, so the expected
        // list holds the row's own sound twice and no button click.
        CElement* button = rows->GetItem(11)->FindElement("btn_sounds");
        ASSERT_NE(button, nullptr);
        for (int tap = 0; tap < 2; ++tap)
            CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button, 0));
        EXPECT_EQ(played, (std::vector<std::pair<std::string, bool>>(2, {"audio/sfx_Bugle.wav", false})));
        // Press waits half a second after the click, which gives the screen time to close before
        // IsOpen looks for it.
        ASSERT_TRUE(Game().Press("btn_close"));
        EXPECT_FALSE(Game().IsOpen(CSceneTestSound::kName));
    }
    CSoundManager::GetInstance()->SetEffectObserver({});
}

// Every row plays a file the game ships.
TEST_F(DeveloperScreensTest, EveryRowOfTheSoundListPlaysAPackedFile) {
    std::vector<std::string> played;
    CSoundManager::GetInstance()->SetEffectObserver(
        [&played](const std::string& file, bool) { played.push_back(file); });
    auto* screen = dynamic_cast<CSceneTestSound*>(Game()->Open(CSceneTestSound::kName));
    ASSERT_NE(screen, nullptr);
    auto* rows = dynamic_cast<CRepeater*>(screen->FindElement("rpt_sounds"));
    ASSERT_NE(rows, nullptr);
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        CElement* button = rows->GetItem(i)->FindElement("btn_sounds");
        ASSERT_NE(button, nullptr);
        CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button, 0));
    }
    CSoundManager::GetInstance()->SetEffectObserver({});
    // One sound per row and nothing besides; a row that stayed silent or played twice would change
    // the count.
    ASSERT_EQ(played.size(), 87u);
    // Missing files are gathered first, so that one failure names them all instead of stopping at
    // the first.
    std::vector<std::string> missing;
    for (const std::string& file : played)
        if (!knFileUtils::GetInstance()->FileExists(file)) missing.push_back(file);
    EXPECT_EQ(missing, std::vector<std::string>());
}

// The wheel scrolls the list under the pointer, a notch at a time and no
// further than its ends; over the title it leaves the list; a row scrolled
// into view plays when tapped.
TEST_F(DeveloperScreensTest, TheWheelScrollsTheSoundListUnderThePointer) {
    auto* screen = dynamic_cast<CSceneTestSound*>(Game()->Open(CSceneTestSound::kName));
    ASSERT_NE(screen, nullptr);
    Game()->Wait(0.5f);
    auto* list = dynamic_cast<CScrollViewer*>(screen->FindElement("sclv_sounds"));
    ASSERT_NE(list, nullptr);
    const SGuiRect box = list->GetScreenBounds();
    const float s = CGuiManager::GetContentScale();
    const float notch = CScrollViewer::kWheelNotch;
    // The lowest offset: 87 rows of 48 units make 4176, less the visible height. Bounds are in
    // screen pixels, so the height is divided by the content scale first; a box 960 pixels high at
    // scale 2 shows 480 units and gives -3696. Scrolling down makes the offset negative.
    const float end = -(87.0f * 48.0f - box.h / s);
    struct SCase {
        const char* where;
        float x;
        float y;
        float steps;
        float offset;
    };
    // The cases share one list and build on each other, so their order matters. From 0, two
    // notches down give -2 notches and one up gives -1; the turn over the title leaves -1; five up
    // would reach +4 but stop at 0; a thousand down stop at the end.
    const SCase cases[] = {
        {"two notches down", box.x + box.w / 2, box.y + box.h / 2, -2.0f, -2.0f * notch},
        {"one notch up", box.x + 10, box.y + box.h - 10, 1.0f, -notch},
        {"over the title", box.x + box.w / 2, box.y - 40 * s, -3.0f, -notch},
        {"past the start", box.x + box.w / 2, box.y + box.h / 2, 5.0f, 0.0f},
        {"past the end", box.x + box.w / 2, box.y + box.h / 2, -1000.0f, end},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.where);
        Game()->Wheel(c.x, c.y, c.steps);
        EXPECT_NEAR(list->GetScrollOffset().y, c.offset, 0.5f);
    }
    std::vector<std::string> played;
    CSoundManager::GetInstance()->SetEffectObserver(
        [&played](const std::string& file, bool) { played.push_back(file); });
    Game()->Wait(0.5f);
    auto* rows = dynamic_cast<CRepeater*>(screen->FindElement("rpt_sounds"));
    // Index 86 is the last of the 87 rows. Its bounds are read only now, after the list has been
    // scrolled to its end, so the point lies where the button is shown.
    const SGuiRect last = rows->GetItem(86)->FindElement("btn_sounds")->GetScreenBounds();
    knTouchTracker& tracker = knTouchTracker::GetInstance();
    const float x = last.x + last.w / 2;
    const float y = last.y + last.h / 2;
    // A real touch this time, begun and ended at the same point so that it counts as a tap and not
    // a drag. The tracker supplies the touch that the kernel is given at both ends.
    Kernel()->OnTouchBegan(tracker.TouchBegan(x, y), x, y);
    Kernel()->OnTouchEnded(tracker.TouchEnded(x, y), x, y);
    // The frame runs while the observer is still set, so a sound started in it is recorded too.
    Game()->Step();
    CSoundManager::GetInstance()->SetEffectObserver({});
    // Every button clicks; the row plays its own sound besides.
    std::erase(played, "audio/sfx_click.wav");
    EXPECT_EQ(played, std::vector<std::string>{"audio/victory.wav"});
}

TEST_F(DeveloperScreensTest, TheTextCheckStartsEmptyAndKeepsTheOrderOfItsLines) {
    auto* screen = dynamic_cast<CSceneTestText*>(Game()->Open(CSceneTestText::kName));
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->GetTexts(), nullptr);
    EXPECT_EQ(screen->GetTexts()->GetItemCount(), 0);
    // Neither the texts nor the numbers are in rising or falling order, so sorting by either, or
    // adding new lines at the top, would show.
    const std::vector<std::string> lines = {"zz : #3", "aa : #1", "mm : #2"};
    for (const std::string& line : lines) screen->AddLine(line);
    EXPECT_EQ(Lines(screen->GetTexts(), "lbl_text"), lines);
}

// The developer row shows only when the configuration asks for it.
TEST_F(DeveloperScreensTest, TheDeveloperRowShowsOnlyWithTheDeveloperSetting) {
    // Both settings run in one game, the hidden row first, so the second round shows it appearing
    // after the configuration is loaded again.
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        SAppConfig config;
        // Parsing into a local structure checks the reading of the setting alone; the game itself
        // takes it from the file loaded below.
        ASSERT_TRUE(ParseAppConfig(developer ? "{\"developer\": true}" : "{}", config));
        EXPECT_EQ(config.developer, developer);
        const std::string file = m_folder.File("dev.json");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // when LoadAppConfig reads it.
        std::ofstream(file) << (developer ? "{\"developer\": true}" : "{}");
        LoadAppConfig(file);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
        ASSERT_TRUE(Game().ChangeTo("SceneMain"));
        EXPECT_EQ(Game().IsShown("gbox_developer"), developer);
    }
    ResetAppConfig();
}

// The skeleton viewer as the developer row opens it, on the demo skeletons.
class SkeletonViewerTest : public DeveloperScreensTest {
protected:
    CSceneSpine* m_screen = nullptr;

    // Walks from the main menu to the viewer as a player would. A failed ASSERT here makes the
    // framework skip the test body, so the tests can use m_screen and its skeleton without
    // checking them again.
    void SetUp() override {
        DeveloperScreensTest::SetUp();
        const std::string file = m_folder.File("dev.json");
        std::ofstream(file) << "{\"developer\": true}";
        LoadAppConfig(file);
        Kernel()->SetServerTime(CFrontHarness::kNoon);
        ASSERT_TRUE(Game().ChangeTo("SceneMain"));
        // The menu's first steps (the day's gift and its question) are put away.
        Game()->Wait(0.5f);
        // One activity, of code 100, whose span runs from an hour before kNoon to seven days after
        // it, so it is open at the server time set above.
        const PayCenter::GetEnabledActivitiesRtArgs activities = CFrontHarness::Activities({100}, 0);
        Game().Answer(kGetEnabledActivities, &activities);
        for (const char* name : {"SceneConfirm", "SceneDailyGift"}) Game()->GetManager()->RemoveScene(name);
        Game()->Wait(0.5f);
        // The names of the open screens go into the failure messages, to show what was in the way
        // if the button is not reachable.
        std::string stack;
        for (const std::string& name : Game()->Stack()) stack += name + " ";
        ASSERT_TRUE(Game().IsShown("btn_spine")) << stack;
        ASSERT_TRUE(Game().Press("btn_spine")) << stack;
        // IsOpen is already true for a screen that is only queued, so the wait also asks that no
        // modal screen, such as the loading screen, is left.
        const bool opened = Game()->StepUntil([this] {
            return Game()->GetManager()->GetModalScene() == nullptr && Game().IsOpen(CSceneSpine::kName);
        });
        stack.clear();
        for (const std::string& name : Game()->Stack()) stack += name + " ";
        ASSERT_TRUE(opened) << stack << " change: " << Game()->GetManager()->GetChangeTarget();
        m_screen = dynamic_cast<CSceneSpine*>(Game()->GetManager()->FindScene(CSceneSpine::kName));
        ASSERT_NE(m_screen, nullptr);
        ASSERT_NE(m_screen->GetSkeleton(), nullptr);
    }
    // Runs even if SetUp failed halfway, so the developer setting does not carry over into the
    // next test. The game is taken down first, while its configuration is still in place.
    void TearDown() override {
        DeveloperScreensTest::TearDown();
        ResetAppConfig();
    }

    // Null when the element is missing or is no repeater; Lines then gives an empty list and
    // RowButton a null button, which Tap reports.
    CRepeater* List(const char* name) const { return dynamic_cast<CRepeater*>(m_screen->FindElement(name)); }
    std::vector<std::string> Column(const char* list, const char* label) const { return Lines(List(list), label); }
    // A null button fails the test, but the ASSERT leaves only this helper; the calling test goes
    // on to its next line.
    void Tap(CElement* button) const {
        ASSERT_NE(button, nullptr);
        CGuiManager::GetInstance()->OnEvent(SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button, 0));
    }
    void Tap(const char* name) const { Tap(m_screen->FindElement(name)); }
    // A row past the end gives null instead of reading beyond the list, for instance when fewer
    // rows are listed than expected.
    CElement* RowButton(const char* list, int row, const char* button) const {
        CRepeater* rows = List(list);
        return rows != nullptr && row < rows->GetItemCount() ? rows->GetItem(row)->FindElement(button) : nullptr;
    }
    // Setting the text is followed by one frame, so the lists are read after the screen has had a
    // chance to take up the new filter.
    void Filter(const std::string& text) {
        auto* box = dynamic_cast<CEditBox*>(m_screen->FindElement("txt_filter"));
        ASSERT_NE(box, nullptr);
        box->SetString(text);
        Game()->Step();
    }
};

// Each setting is one row, and one with a mirrored data file a second "_r"
// row showing that file; the first row is loaded on entry with its lists.
TEST_F(SkeletonViewerTest, ASettingWithAMirroredFileGivesANameAndANameRRow) {
    const std::vector<std::string> names = Column("rpt_skeleton", "lbl_skeleton");
    const std::vector<std::string> files = Column("rpt_skeleton", "lbl_data_skel");
    // Guards the range of four names and the indexed reads of the first two rows below.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"troop_infantry", "troop_infantry_r", "troop_archer", "troop_archer_r"}));
    EXPECT_EQ(files[0], "animation/troop_infantry.bin");
    EXPECT_EQ(files[1], "animation/troop_infantry_r.bin");
    const auto flag = std::find(names.begin(), names.end(), "flag");
    ASSERT_NE(flag, names.end());
    // The end is tested first, so the following name is read only if there is one.
    EXPECT_TRUE(flag + 1 == names.end() || *(flag + 1) != "flag_r");
    // Row 1 is the mirrored row: it has a data file of its own but shares the atlas of the plain
    // one.
    EXPECT_EQ(Column("rpt_skeleton", "lbl_data_atlas")[1], "animation/troop_infantry.atlas");

    EXPECT_EQ(m_screen->GetSkeletonName(), "troop_infantry");
    ASSERT_NE(m_screen->GetSkeleton()->GetDrawable(), nullptr);
    EXPECT_FALSE(Column("rpt_animation", "lbl_animation").empty());
    EXPECT_FALSE(Column("rpt_skin", "lbl_skin").empty());

    // The mirrored row loads its own file; the chosen animation stays on.
    const std::string animation = Column("rpt_animation", "lbl_animation").back();
    // The last animation is chosen, not the first, so that falling back to the first when the
    // skeleton changes would be noticed if there are several.
    Tap(RowButton("rpt_animation", static_cast<int>(Column("rpt_animation", "lbl_animation").size()) - 1,
                  "btn_anim_item"));
    EXPECT_EQ(m_screen->GetAnimationName(), animation);
    Tap(RowButton("rpt_skeleton", 1, "btn_skeleton"));
    EXPECT_EQ(m_screen->GetSkeletonName(), "troop_infantry_r");
    EXPECT_EQ(m_screen->GetSkeleton()->GetSkeletonFile(), "animation/troop_infantry_r.bin");
    EXPECT_EQ(m_screen->GetAnimationName(), animation);
    EXPECT_EQ(dynamic_cast<CLabel*>(m_screen->FindElement("lbl_info_animation"))->GetStringValue(), animation);
}

TEST_F(SkeletonViewerTest, TheFilterKeepsTheMatchingRowsAndAnEmptyResultKeepsTheFigure) {
    Filter("cavalry");
    EXPECT_EQ(Column("rpt_skeleton", "lbl_skeleton"),
              (std::vector<std::string>{"troop_cavalry", "troop_cavalry_r", "troop_cavalry_elite",
                                        "troop_cavalry_elite_r"}));
    // The skeleton shown on entry, troop_infantry, does not match the filter, so the first
    // matching row is loaded in its place.
    EXPECT_EQ(m_screen->GetSkeletonName(), "troop_cavalry");
    // Kept only to compare addresses: the same drawable after the empty result means the figure
    // was neither dropped nor loaded again.
    const spine::SkeletonDrawable* shown = m_screen->GetSkeleton()->GetDrawable();
    ASSERT_NE(shown, nullptr);
    // Case counts.
    Filter("Cavalry");
    EXPECT_TRUE(Column("rpt_skeleton", "lbl_skeleton").empty());
    EXPECT_EQ(m_screen->GetSkeletonName(), "troop_cavalry");
    EXPECT_EQ(m_screen->GetSkeleton()->GetDrawable(), shown);
    Filter("");
    EXPECT_EQ(Column("rpt_skeleton", "lbl_skeleton").front(), "troop_infantry");
}

// Slower twice is a quarter of the speed; the presets set the scale, a
// negative one mirrored; both stay when another skeleton is chosen.
TEST_F(SkeletonViewerTest, TheSpeedAndScalePresetsHoldAcrossSkeletons) {
    // The widget stays the same when the skeleton changes, so one pointer serves the whole test.
    // The drawable is asked for anew at each check, since the settings must hold on whichever one
    // the widget has then.
    CSkeletonAnimation* figure = m_screen->GetSkeleton();
    Tap("btn_slow");
    Tap("btn_slow");
    // Each tap halves the speed: 1, 0.5, 0.25. The widget and the drawable are both checked, as
    // the drawable's timeScale is a value of its own.
    EXPECT_FLOAT_EQ(figure->GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(figure->GetDrawable()->timeScale, 0.25f);
    Tap("btn_zoomin");
    EXPECT_FLOAT_EQ(figure->GetAniScaleX(), 1.2f);
    // Row 2 is troop_archer, since troop_infantry and its mirrored row take 0 and 1.
    Tap(RowButton("rpt_skeleton", 2, "btn_skeleton"));
    EXPECT_EQ(m_screen->GetSkeletonName(), "troop_archer");
    EXPECT_FLOAT_EQ(figure->GetSpeed(), 0.25f);
    EXPECT_FLOAT_EQ(figure->GetDrawable()->timeScale, 0.25f);
    EXPECT_FLOAT_EQ(figure->GetAniScaleX(), 1.2f);
    EXPECT_EQ(dynamic_cast<CLabel*>(m_screen->FindElement("lbl_info_timescale"))->GetStringValue(), "0.25");

    // Eleven presets in steps of 20, so row i stands for (i - 5) * 20 percent.
    EXPECT_EQ(Column("rpt_scale_value", "lbl_scale_value"),
              (std::vector<std::string>{"-100%", "-80%", "-60%", "-40%", "-20%", "0%", "20%", "40%", "60%",
                                        "80%", "100%"}));
    struct SCase {
        int preset;
        float x;
        float y;
    };
    // Row 0 is -100%: only x turns negative, y keeps the size, so the figure is mirrored but stays
    // upright. Row 5 is 0% on both axes, and row 8 is (8 - 5) * 20 = 60%, or 0.6.
    const SCase cases[] = {{0, -1.0f, 1.0f}, {5, 0.0f, 0.0f}, {8, 0.6f, 0.6f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.preset);
        // Opens the preset panel, which closes again on a choice, so each case has to open it
        // anew.
        Tap("btn_scale");
        EXPECT_TRUE(m_screen->FindElement("gbox_scale_value")->IsVisible());
        Tap(RowButton("rpt_scale_value", c.preset, "btn_scale_value"));
        EXPECT_FALSE(m_screen->FindElement("gbox_scale_value")->IsVisible());
        EXPECT_FLOAT_EQ(figure->GetAniScaleX(), c.x);
        EXPECT_FLOAT_EQ(figure->GetAniScaleY(), c.y);
    }

    // The button is a toggle: the first tap turns the setting on, the second off, and the drawable
    // has to follow both times.
    Tap("btn_pma");
    EXPECT_TRUE(figure->IsPremultipliedAlpha());
    EXPECT_TRUE(figure->GetDrawable()->premultipliedAlpha);
    Tap("btn_pma");
    EXPECT_FALSE(figure->GetDrawable()->premultipliedAlpha);
}

TEST_F(SkeletonViewerTest, TheBackKeyReturnsToTheMainMenu) {
    Kernel()->OnBackKey();
    // Finding the main menu is not enough, as it could be there with the viewer still open; the
    // viewer must also be gone and no modal screen left.
    ASSERT_TRUE(Game()->StepUntil([this] {
        return Game()->GetManager()->GetModalScene() == nullptr && Game().IsOpen("SceneMain") &&
               !Game().IsOpen(CSceneSpine::kName);
    }));
}

}  // namespace
