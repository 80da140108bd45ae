/*
 * Drives the option screen and the language list through a running front-end harness and checks
 * what reaches the settings table, the sound manager, the map camera and the "LanguageChanged"
 * subscribers. A case stores its start values first, because the screen reads the settings as it
 * opens; it then moves sliders or presses buttons, and looks at the result after accept or cancel.
 * The writable folder belongs to the fixture and the harness is replaceable, so a second Start
 * plays a restart over the same saved files. The language-change counter is global and is zeroed
 * before each case.
 */
#include <gtest/gtest.h>

#include <string>

#include "CEntityCamera.h"
#include "SceneEvent.h"
#include "front/CSceneLanguage.h"
#include "front/CSceneOption.h"
#include "save/CEntityProperty.h"
#include "scenes/FrontFixture.h"
#include "systems/CSoundManager.h"
#include "widgets/CSlider.h"

namespace {

// Global because the subscriber is a plain function pointer, which can't capture the fixture. It
// outlives a case, so SetUp zeroes it.
int g_languageChanges = 0;
void CountLanguageChange(CKernel*, const char*, void*, void*) { ++g_languageChanges; }

class OptionScreenTest : public ::testing::Test {
protected:
    // Outlives every harness of the case, so what one harness saved is there for the next.
    // Declared before m_game, it is also destroyed after it.
    CWritableFolder m_folder;
    std::unique_ptr<CFrontHarness> m_game;

    void SetUp() override {
        Start();
        g_languageChanges = 0;
        // CountLanguageChange ignores its arguments; `this` is passed so that TearDown can name
        // the same subscription when it removes it.
        AddSceneEventSubscriber("LanguageChanged", &CountLanguageChange, this);
    }
    void TearDown() override {
        // The subscriber list would otherwise keep a pointer to this fixture after the case has
        // ended.
        RemoveSceneEventSubscriber("LanguageChanged", &CountLanguageChange, this);
        m_game.reset();
    }
    void Start() {
        // The old harness must be gone before the new one is built. With the assignment alone,
        // make_unique would load the settings while the old game was still alive, and the old
        // game's save would come too late to be read.
        m_game.reset();
        m_game = std::make_unique<CFrontHarness>();
    }
    CKernel* Kernel() const { return m_game->Kernel(); }
    CFrontHarness& Game() { return *m_game; }
    CVariableTable& Settings() const { return Kernel()->GetSettings(); }

    // The mode travels as the screen's single integer argument. The result is null when the opened
    // scene is not a CSceneOption.
    CSceneOption* OpenOptions(int mode = CSceneOption::kMenuMode) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, mode);
        return dynamic_cast<CSceneOption*>(Game()->Open("SceneOption", arguments));
    }
    // The slider moved as a finger would leave it.
    void Slide(const char* name, float value) {
        auto* slider = dynamic_cast<CSlider*>(Game()->Find(name));
        // A fatal assertion in a helper leaves only the helper: the case is marked failed but runs
        // on after Slide.
        ASSERT_NE(slider, nullptr) << name;
        // The event carries just the slider's name, so the new value has to be in place before it
        // is raised.
        slider->SetValue(value);
        Game()->Raise(CSlider::kEventValueChanged, name);
    }
};

TEST_F(OptionScreenTest, AcceptWritesTheValuesAndTheyOutliveARestart) {
    OpenOptions();
    // Each setting gets a different number, so a value written under the wrong key would show.
    Slide("sld_music", 20.0f);
    Slide("sld_sfx", 70.0f);
    Slide("sld_hsl", 40.0f);
    ASSERT_TRUE(Game().Press("btn_3"));
    ASSERT_TRUE(Game().Press("btn_ok"));
    EXPECT_EQ(Settings().GetInt("MusicVol"), 20);
    EXPECT_EQ(Settings().GetInt("SoundVol"), 70);
    EXPECT_EQ(Settings().GetInt("GameSpeed"), 3);
    EXPECT_EQ(Settings().GetInt("Hsl"), 40);
    EXPECT_EQ(g_languageChanges, 0) << "the language stayed";
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneOption"));
    // The game quits (saving its settings) and starts again on the same folder.
    Start();
    // Settings() goes through m_game on each call and so reads the new kernel's table; a reference
    // kept from before Start would dangle.
    EXPECT_EQ(Settings().GetInt("MusicVol"), 20);
    EXPECT_EQ(Settings().GetInt("SoundVol"), 70);
    EXPECT_EQ(Settings().GetInt("GameSpeed"), 3);
    EXPECT_EQ(Settings().GetInt("Hsl"), 40);
}

// Accept hands the chosen speed to the map camera (the battle map is not
// open, so nothing else sets it); cancel leaves the camera alone.
TEST_F(OptionScreenTest, AcceptSetsTheCamerasMoveSpeedFromTheChosenSpeed) {
    // The harness from SetUp has no such camera registered, so it is replaced by one whose entity
    // factory makes a CEntityCamera.
    m_game.reset();
    m_game = std::make_unique<CFrontHarness>(
        false, [](CEntityFactory& factory) { factory.Register<CEntityCamera>("Camera"); });
    auto* camera = dynamic_cast<CEntityCamera*>(Kernel()->GetCamera());
    ASSERT_NE(camera, nullptr);
    // The rows share one camera and depend on their order. Each speed is 1.25 times the one below:
    // 0.05, 0.0625, 0.078125. The third row picks speed 3 but closes by cancel, so the 0.0625
    // accepted in the second row must still stand.
    const struct {
        const char* button;
        const char* close;
        float smoothing;
    } rows[] = {{"btn_3", "btn_ok", 0.078125f},
                {"btn_2", "btn_ok", 0.0625f},
                {"btn_3", "inner_winbtn_close", 0.0625f},
                {"btn_1", "btn_ok", 0.05f}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.button) + " " + row.close);
        ASSERT_NE(OpenOptions(), nullptr);
        ASSERT_TRUE(Game().Press(row.button));
        ASSERT_TRUE(Game().Press(row.close));
        EXPECT_FLOAT_EQ(camera->GetSmoothing(), row.smoothing);
        Game()->Wait(0.5f);
        ASSERT_FALSE(Game().IsOpen("SceneOption"));
    }
}

TEST_F(OptionScreenTest, CancelRestoresTheVolumesHeardBefore) {
    // The settings and the sound manager start from the same pair, 60 and 40, so the values heard
    // before opening and the values stored agree.
    Settings().SetInt("MusicVol", 60);
    Settings().SetInt("SoundVol", 40);
    CSceneOption::ApplyMusicVolume(Kernel(), 60);
    CSoundManager::GetInstance()->SetEffectVolume(40);
    OpenOptions();
    Slide("sld_music", 5.0f);
    ASSERT_TRUE(Game().Press("btn_soundmax"));
    // Moving a control is heard before anything is accepted. The settings still hold 60 and 40 at
    // this point, which is why cancel has to put the sound manager back itself.
    EXPECT_EQ(CSoundManager::GetInstance()->GetMusicVolume(), 5) << "heard at once";
    EXPECT_EQ(CSoundManager::GetInstance()->GetEffectVolume(), 100);
    ASSERT_TRUE(Game().Press("inner_winbtn_close"));
    EXPECT_EQ(CSoundManager::GetInstance()->GetMusicVolume(), 60);
    EXPECT_EQ(CSoundManager::GetInstance()->GetEffectVolume(), 40);
    EXPECT_EQ(Settings().GetInt("MusicVol"), 60) << "nothing written";
    Game()->Wait(0.5f);
    EXPECT_FALSE(Game().IsOpen("SceneOption"));
}

TEST_F(OptionScreenTest, StoredValuesOutsideTheirRangeReadAsOne) {
    struct SCase {
        int speed;
        int effect;
        int shownSpeed;
        int shownEffect;
    };
    // Speed runs from 1 to 3 and effect from 1 to 2. A value past the top is not clamped to the
    // nearest end: speed 4 reads as 1, not 3, and effect 3 reads as 1, not 2. The two are judged
    // apart, as {3, 1} and {2, 2} pass unchanged.
    const SCase cases[] = {{0, 3, 1, 1}, {4, 0, 1, 1}, {2, 2, 2, 2}, {3, 1, 3, 1}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.speed);
        Settings().SetInt("GameSpeed", c.speed);
        Settings().SetInt("GameEffect", c.effect);
        CSceneOption* options = OpenOptions();
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->GetGameSpeed(), c.shownSpeed);
        EXPECT_EQ(options->GetGameEffect(), c.shownEffect);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(Game().IsShown(PublicMethod::Format("btn_%d/gbox_block", i)), i == c.shownSpeed)
                << "only the chosen speed is lit";
        EXPECT_TRUE(Game().IsShown(PublicMethod::Format("btn_effect_%d/img_block", c.shownEffect)));
        // Removed without accept; the next round stores its own pair before it opens the screen
        // again.
        Game()->GetManager()->RemoveScene("SceneOption");
        Game()->Step();
    }
}

TEST_F(OptionScreenTest, TheSpeedButtonsStopAtTheirEnds) {
    Settings().SetInt("GameSpeed", 3);
    CSceneOption* options = OpenOptions();
    Game().Press("btn_speed_max");
    EXPECT_EQ(options->GetGameSpeed(), 3);
    // Three presses from 3 go 2, 1, 1: one more than the range allows, to show that the last has
    // no effect.
    Game().Press("btn_speed_min");
    Game().Press("btn_speed_min");
    Game().Press("btn_speed_min");
    EXPECT_EQ(options->GetGameSpeed(), 1);
}

TEST_F(OptionScreenTest, OnlyANewLanguageRaisesTheChange) {
    Settings().SetString("Language", "en");
    OpenOptions();
    // The language list marks the current row and reports the choice.
    ASSERT_TRUE(Game().Press("btn_language"));
    ASSERT_TRUE(Game().IsOpen("SceneLanguage"));
    // The list opens on top, with its rows in the order of the language table: row 1 is "en", row
    // 2 is "ja".
    auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_language"));
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->GetItem(1)->FindElement("img_selected")->IsVisible()) << "English is marked";
    // Left without a choice: English stays and nothing is raised.
    Game()->GetManager()->RemoveScene("SceneLanguage");
    Game()->Step();
    Game().Press("btn_ok");
    EXPECT_EQ(g_languageChanges, 0);
    OpenOptions();
    // Stands for a choice in the list. The row index itself is packed into the event's pointer
    // argument, so it must be cast back, not dereferenced. Index 2 is stored as "ja" once accept
    // is pressed.
    RaiseSceneEvent("SetLanguage", reinterpret_cast<void*>(intptr_t{2}));
    Game().Press("btn_ok");
    EXPECT_EQ(g_languageChanges, 1);
    EXPECT_STREQ(Settings().GetString("Language"), "ja");
    EXPECT_EQ(Game().Local("option_title"), "設定") << "the strings follow";
}

TEST_F(OptionScreenTest, TheLanguageListMarksTheRowItWasOpenedWith) {
    struct SCase {
        bool argument;
        int index;
    };
    // {true, 0} and {false, 0} differ: index 0 given marks the first row, while no argument marks
    // none. Index 7 is past the five languages and marks none either.
    for (const SCase& c : {SCase{true, 3}, SCase{true, 0}, SCase{false, 0}, SCase{true, 7}}) {
        SCOPED_TRACE(c.index);
        CVarSet arguments;
        if (c.argument) CVarSet::AddInt(arguments, c.index);
        auto* list = dynamic_cast<CSceneLanguage*>(Game()->Open("SceneLanguage", arguments));
        ASSERT_NE(list, nullptr);
        // Also guards the table read below: with index 7 the condition is false and kLanguages[7]
        // is not touched.
        const bool marks = c.argument && c.index < 5;
        EXPECT_EQ(list->GetSelected(), marks ? FrontEnd::kLanguages[c.index].code : "");
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_language"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetItemCount(), 5);
        for (int i = 0; i < 5; ++i) {
            const CElement* tick = rows->GetItem(i)->FindElement("img_selected");
            EXPECT_EQ(tick->IsVisible(), marks && i == c.index) << i;
        }
        Game()->GetManager()->RemoveScene("SceneLanguage");
        Game()->Step();
    }
}

// The colour buttons move a tenth at a time (the slider's ten ticks): minus
// only while a whole step is left, plus up to the full value.
TEST_F(OptionScreenTest, TheColourButtonsStepByTheSlidersTicks) {
    struct SCase {
        int start;
        const char* button;
        int shown;
    };
    // The step is a plain ten, not a jump to the nearest tick: 55 goes to 45. At the ends, 9 stays
    // 9 because less than a step is left, while 95 plus ten stops at 100.
    const SCase cases[] = {
        {10, "btn_hslsub", 0}, {9, "btn_hslsub", 9},   {0, "btn_hslsub", 0},    {55, "btn_hslsub", 45},
        {90, "btn_hsladd", 100}, {95, "btn_hsladd", 100}, {100, "btn_hsladd", 100}, {0, "btn_hsladd", 10},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.start));
        Settings().SetInt("Hsl", c.start);
        ASSERT_NE(OpenOptions(), nullptr);
        ASSERT_TRUE(Game().Press(c.button));
        auto* slider = dynamic_cast<CSlider*>(Game()->Find("sld_hsl"));
        ASSERT_NE(slider, nullptr);
        EXPECT_FLOAT_EQ(slider->GetValue(), static_cast<float>(c.shown));
        ASSERT_TRUE(Game().Press("btn_ok"));
        // The number shown is also the number accept stores, including the cases where the button
        // changed nothing.
        EXPECT_EQ(Settings().GetInt("Hsl"), c.shown);
        Game()->Wait(0.5f);
    }
}

// The language list draws the chosen language's name picture in blue and
// every other in near black.
TEST_F(OptionScreenTest, TheLanguageListColoursTheChosenRow) {
    // The first, a middle and the last row, each on a list opened anew.
    for (const int chosen : {0, 2, 4}) {
        SCOPED_TRACE(chosen);
        CVarSet arguments;
        CVarSet::AddInt(arguments, chosen);
        ASSERT_NE(Game()->Open("SceneLanguage", arguments), nullptr);
        auto* rows = dynamic_cast<CRepeater*>(Game()->Find("rpt_language"));
        ASSERT_NE(rows, nullptr);
        ASSERT_EQ(rows->GetItemCount(), 5);
        for (int i = 0; i < 5; ++i) {
            const CElement* picture = rows->GetItem(i)->FindElement("img_lang");
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->GetColor(), i == chosen ? 0xFF46BFF7u : 0xFF040404u) << i;
        }
        Game()->GetManager()->RemoveScene("SceneLanguage");
        Game()->Step();
    }
}

TEST_F(OptionScreenTest, TheBattleOptionsWriteGridAndLegionSize) {
    // Both start at 1, so the zeros read at the end can come only from the hide buttons and
    // accept.
    Settings().SetInt("AreaGrid", 1);
    Settings().SetInt("LegionSize", 1);
    OpenOptions(CSceneOption::kBattleMode);
    EXPECT_EQ(Game()->Find("btn_language"), nullptr) << "no language in a battle";
    EXPECT_TRUE(Game().IsShown("btn_grid_show/img_block"));
    Game().Press("btn_grid_hide");
    Game().Press("btn_legion_size_hide");
    // The two grid buttons act as a pair: pressing one lights its block and puts out the other's.
    EXPECT_TRUE(Game().IsShown("btn_grid_hide/img_block"));
    EXPECT_FALSE(Game().IsShown("btn_grid_show/img_block"));
    Game().Press("btn_ok");
    EXPECT_EQ(Settings().GetInt("AreaGrid"), 0);
    EXPECT_EQ(Settings().GetInt("LegionSize"), 0);
}

}  // namespace
