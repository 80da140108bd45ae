/*
 * Drives scene changes through the harness and checks the loading screen as the manager's modal
 * scene, from the first covering frame until it closes. A change hands over a target name, an
 * argument set and a mode. The tests then step frames and watch the loading state, the fade, the
 * scene stack and the recorded preloads. The preloader and the loader probe are set on the class
 * and not on one screen, so the fixture installs the first before each test and clears both
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "CGuiManager.h"
#include "PackedBundle.h"
#include "SealedBundle.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "online/CSceneLoading.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CGeneralBank.h"
#include "scene/startup/StartupFixture.h"
#include "systems/CCommonRes.h"
#include "util/CVarSet.h"
#include "widgets/CLabel.h"

namespace {

// A target that notes the calls the loading screen makes when the screen is uncovered.
class CReadyLog : public CSceneTestHost {
public:
    // Shared by all instances because the manager's creator builds the target and the test has no
    // hand in it. The list outlives a test, so SetUp empties it.
    static inline std::vector<std::string> calls;
    void StopMovie() override { calls.emplace_back("StopMovie"); }
    void OnReady() override { calls.emplace_back("OnReady"); }
    bool CheckGuide() override {
        calls.emplace_back("CheckGuide");
        return false;
    }
};

// The harness is a member, so it still exists when TearDown runs and is destroyed after the hooks
// are cleared.
class LoadingTest : public ::testing::Test {
protected:
    CStartupHarness m_harness;
    // Each preload as "path first second", or "path pointer count" in the pointer form.
    std::vector<std::string> m_preloads;

    // Leaves one known screen open, so each test starts with a previous screen that the transition
    // can name and close.
    void SetUp() override {
        CReadyLog::calls.clear();
        m_harness->GetManager()->GetRegistry().Register("SceneTarget",
                                                        std::make_unique<CSceneCreator<CReadyLog>>());
        // The lambda holds this fixture's address while the class keeps the lambda, so it must be
        // cleared before the fixture goes.
        CSceneLoading::SetPreloader([this](const CSceneLoading::SPreload& preload) {
            // The pointer is written as a decimal number, which lets a test build the expected
            // text with the same conversion.
            m_preloads.push_back(
                preload.path + " " +
                (preload.withPointer ? std::to_string(reinterpret_cast<uintptr_t>(preload.pointer)) + " " +
                                           std::to_string(preload.count)
                                     : std::to_string(preload.first) + " " + std::to_string(preload.second)));
        });
        // The game's logo goes: the tests change screens themselves.
        m_harness->GetManager()->RemoveScene("SceneLogo");
        ASSERT_NE(m_harness->Open(CSceneTestHost::kName), nullptr);
    }
    void TearDown() override {
        CSceneLoading::SetPreloader(nullptr);
        CSceneLoading::SetLoaderProbe(nullptr);
    }
    // Null both when there is no modal scene and when the modal scene is of another type, so tests
    // also use it to see that a transition has begun.
    CSceneLoading* Loading() const {
        return dynamic_cast<CSceneLoading*>(m_harness->GetManager()->GetModalScene());
    }
};

// The probe reads busyFor by reference, so the loop below decides frame by frame how long the
// loader seems busy. Path, 1 and 0 make three arguments, which is why the preload is expected in
// the two-number form, "battle/battle1.btlx 1 0".
TEST_F(LoadingTest, ABusyLoaderHoldsEachWaitAndTheStatesFollowTheFades) {
    float busyFor = 0.0f;
    CSceneLoading::SetLoaderProbe([&busyFor] { return busyFor > 0.0f; });
    CVarSet arguments;
    CVarSet::AddString(arguments, "battle/battle1.btlx");
    CVarSet::AddInt(arguments, 1);
    CVarSet::AddInt(arguments, 0);
    m_harness->Change("SceneBattleGame", arguments, 2);
    CSceneLoading* loading = Loading();
    ASSERT_NE(loading, nullptr);
    std::vector<int> states{loading->GetState()};
    float busyState = 0.0f;
    // The bound of 600 frames ends the test if the loading screen never closes.
    for (int frame = 0; frame < 600 && m_harness->GetManager()->GetModalScene() != nullptr; ++frame) {
        m_harness->Step();
        // Once the modal scene is gone, loading must not be read any more. The last state is
        // therefore entered by hand as kDone, and the loop stops before the lines that use the
        // pointer.
        if (m_harness->GetManager()->GetModalScene() == nullptr) {
            states.push_back(CSceneLoading::kDone);
            break;
        }
        // Busy for 2 s from the moment the screen is covered.
        if (loading->GetState() == CSceneLoading::kCovering &&
            CGuiManager::GetInstance()->GetFadeAlpha() >= 1.0f) {
            // Set again on each frame that is still covering at full fade, so the two seconds run
            // from the last such frame.
            busyFor = 2.0f;
        }
        if (busyFor > 0.0f) busyFor -= CSceneHarness::kFrame;
        if (loading->GetState() == CSceneLoading::kWaitingToOpen) busyState += CSceneHarness::kFrame;
        // Adds a state when it differs from the last one. A long stay gives one entry, while a
        // state that was skipped or entered twice would show in the comparison.
        if (loading->GetState() != states.back()) states.push_back(loading->GetState());
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4}));
    // The 0.1 s below the two busy seconds leaves room for the frames on which the wait begins and
    // ends.
    EXPECT_GE(busyState, 1.9f);
    EXPECT_EQ(m_preloads, std::vector<std::string>{"battle/battle1.btlx 1 0"});
    EXPECT_EQ(m_harness->Stack(), std::vector<std::string>{"SceneBattleGame"});
}

// Once covered: the top screen's name is kept as the previous screen's, the
// battle modes load the battle's image sheets, and the battle file is read
// in the form its argument count picks.
TEST_F(LoadingTest, TheCoverKeepsThePreviousScreenLoadsTheSheetsAndPreloadsByArgumentCount) {
    int marker = 0;
    // The first three arguments are the same in each case. With five, a pointer and a count follow
    // them, and the expected preload uses those two in place of 7 and 3.
    struct Case {
        const char* target;
        int mode;
        int arguments;
        bool sheets;
        std::vector<std::string> preloads;
    };
    const std::string pointer = std::to_string(reinterpret_cast<uintptr_t>(&marker));
    // SceneTarget gets the battle path too but expects no preload, so the target decides whether
    // the file is read. The sheets follow the mode: 1 loads none, while 2 loads them even for a
    // target that is no battle.
    const Case cases[] = {
        {"SceneTarget", 1, 3, false, {}},
        {"SceneTarget", 2, 3, true, {}},
        {"SceneBattleGame", 2, 3, true, {"battle/battle1.btlx 7 3"}},
        {"SceneBattleGame", 3, 5, true, {"battle/battle1.btlx " + pointer + " 9"}},
    };
    // In this order: the sheets, once loaded, stay.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " mode " + std::to_string(c.mode));
        CStartupHarness& harness = m_harness;
        // After the first case the previous target is on top. The host screen is opened over it
        // again, so that it is the name kept as the previous screen's.
        if (harness->Stack().back() != CSceneTestHost::kName) {
            ASSERT_NE(harness->Open(CSceneTestHost::kName), nullptr);
            harness->Step();
        }
        m_preloads.clear();
        CVarSet arguments;
        CVarSet::AddString(arguments, "battle/battle1.btlx");
        CVarSet::AddInt(arguments, 7);
        CVarSet::AddInt(arguments, 3);
        if (c.arguments >= 5) {
            CVarSet::AddPointer(arguments, &marker);
            CVarSet::AddInt(arguments, 9);
        }
        harness->Change(c.target, arguments, c.mode);
        auto* loading = dynamic_cast<CSceneLoading*>(harness->GetManager()->GetModalScene());
        ASSERT_NE(loading, nullptr);
        // The first state after covering is the earliest point where the work done under the cover
        // can be checked.
        ASSERT_TRUE(harness->StepUntil([&] { return loading->GetState() != CSceneLoading::kCovering; }));
        EXPECT_EQ(harness->GetManager()->GetPreviousSceneName(), CSceneTestHost::kName);
        auto* res = dynamic_cast<CCommonRes*>(harness.Kernel()->GetResource());
        ASSERT_NE(res, nullptr);
        // The sheets may sit in either of two holders, so one of them being filled counts as
        // loaded.
        EXPECT_EQ(res->GetAtlasesMT() != nullptr || res->GetAtlases().GetCount() > 0, c.sheets);
        EXPECT_EQ(m_preloads, c.preloads);
        // The transition has to end before the next case, which starts its own change and looks
        // for a new modal scene.
        ASSERT_TRUE(harness->StepUntil([&] { return harness->GetManager()->GetModalScene() == nullptr; }));
    }
}

TEST_F(LoadingTest, TheLoadingFormShowsOnlyInTheSecondHalfOfTheCover) {
    m_harness->Change("SceneTarget", CVarSet(), 1);
    CSceneLoading* loading = Loading();
    ASSERT_NE(loading, nullptr);
    CElement* form = loading->GetForm();
    ASSERT_NE(form, nullptr);
    // The fade moves 2.5 a second; a step of no time brings the form up to it.
    const std::pair<float, float> cases[] = {{0.2f, 0.0f}, {0.1f, 0.5f}, {0.1f, 1.0f}};
    float fade = 0.0f;
    for (const auto& [dt, alpha] : cases) {
        // The fade adds up to 0.5, 0.75 and 1.0 after steps of 0.2, 0.1 and 0.1 s. The form's
        // alpha is expected at 0, 0.5 and 1, which is twice the fade less one from the half on.
        fade += 2.5f * dt;
        m_harness->Step(dt);
        m_harness->Step(0.0f);
        SCOPED_TRACE(fade);
        EXPECT_NEAR(CGuiManager::GetInstance()->GetFadeAlpha(), fade, 1e-4f);
        EXPECT_NEAR(form->GetAlpha(), alpha, 1e-4f);
    }
}

TEST_F(LoadingTest, APlainFadeOpensTheTargetHiddenBeforeTheOldScreensClose) {
    // Mode 0 has no loading form. The target is built at once, and the loading screen holds it
    // hidden until the cover is complete.
    m_harness->Change("SceneTarget", CVarSet(), 0);
    CSceneLoading* loading = Loading();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetForm(), nullptr);
    CSceneBase* target = loading->GetHiddenTarget();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(target->GetForm(), nullptr);
    EXPECT_FALSE(target->GetForm()->IsVisible());
    m_harness->Step();
    // One frame into the cover both screens are on the stack, with the target above the old one.
    EXPECT_EQ(m_harness->Stack(), (std::vector<std::string>{CSceneTestHost::kName, "SceneTarget"}));
    ASSERT_TRUE(m_harness->StepUntil([&] { return loading->GetState() != CSceneLoading::kCovering; }));
    EXPECT_EQ(m_harness->Stack(), std::vector<std::string>{"SceneTarget"});
    EXPECT_TRUE(target->GetForm()->IsVisible());
    // When the target is shown the loading screen lets go of it, so the earlier target pointer is
    // the one to use from here on.
    EXPECT_EQ(loading->GetHiddenTarget(), nullptr);
    // Being visible is not yet being ready: the three calls come after the screen is uncovered,
    // and their order is checked below.
    EXPECT_TRUE(CReadyLog::calls.empty());
    ASSERT_TRUE(m_harness->StepUntil([&] { return m_harness->GetManager()->GetModalScene() == nullptr; }));
    EXPECT_EQ(CReadyLog::calls, (std::vector<std::string>{"StopMovie", "OnReady", "CheckGuide"}));
}

TEST_F(LoadingTest, BackDoesNothingDuringATransition) {
    m_harness->Change("SceneTarget", CVarSet(), 1);
    ASSERT_NE(Loading(), nullptr);
    // The false result is half of the check. The transition must also run on and end at the target
    // it was given.
    EXPECT_FALSE(Loading()->OnBack(m_harness.Kernel()));
    ASSERT_TRUE(m_harness->StepUntil([&] { return m_harness->GetManager()->GetModalScene() == nullptr; }));
    EXPECT_EQ(m_harness->Stack(), std::vector<std::string>{"SceneTarget"});
    EXPECT_TRUE(m_preloads.empty());
}

TEST_F(LoadingTest, OneMarkedGeneralIsShownAndAWornSkinReplacesItsBase) {
    CSealedBundle bundle("mf_startup_generals");
    // Row 1901 is a skin whose BaseId names 1001. Rows 1001, 1901 and 1002 carry the mark and 1003
    // does not, so 1003 should not turn up in any result.
    bundle.WriteTable("General", R"([
        {"Id": 1001, "Type": 1, "Text": "Aldren Voss", "NeedShowDesc": true},
        {"Id": 1901, "Type": 2, "BaseId": 1001, "Text": "Aldren Voss", "NeedShowDesc": true},
        {"Id": 1002, "Type": 1, "Text": "Mira Kestrel", "NeedShowDesc": true},
        {"Id": 1003, "Type": 1, "Text": "Torvin Ashgrove"}])");
    CDataSystem* data = m_harness.Kernel()->GetDataSystem();
    CPackedBundle::Use(bundle.GetRoot().string());
    // The table is read again while the test bundle is in use, so the candidates come from these
    // rows.
    ASSERT_TRUE(ReloadTable(*data, "General"));
    CPackedBundle::Use(CPackedBundle::GetRoot());
    CCorps* corps = GetCurrentCorps(m_harness.Kernel());
    ASSERT_NE(corps, nullptr);
    // Returns ids in the order the candidates are listed, so the comparisons below check order as
    // well as membership.
    const auto candidates = [this] {
        std::vector<const SGeneralSetting*> out;
        CSceneLoading::GetCandidateGenerals(m_harness.Kernel(), out);
        std::vector<int> ids;
        for (const SGeneralSetting* general : out) ids.push_back(general->Id);
        return ids;
    };
    // Not held: the base setting.
    EXPECT_EQ(candidates(), (std::vector<int>{1001, 1002}));
    CBankGeneralInfo* held =
        corps->GetBanks().GetGeneralBank().AddGeneral(std::make_unique<CBankGeneralInfo>(*data, 1001));
    ASSERT_NE(held, nullptr);
    // Holding the general without a skin changes nothing: 1901 is marked but not worn, so it stays
    // out.
    EXPECT_EQ(candidates(), (std::vector<int>{1001, 1002}));
    held->SetSkin(1901);
    // The worn skin takes the place of its base, first in the list, and 1001 is not listed beside
    // it.
    EXPECT_EQ(candidates(), (std::vector<int>{1901, 1002}));

    // The screen shows one of them, by name.
    m_harness->Change("SceneTarget", CVarSet(), 1);
    ASSERT_NE(Loading(), nullptr);
    auto* name = dynamic_cast<CLabel*>(Loading()->FindElement("lbl_general_name"));
    ASSERT_NE(name, nullptr);
    // Either candidate may be picked, so both names pass. The skin and its base share a name, so
    // this check does not tell which of the two was used.
    EXPECT_TRUE(name->GetStringValue() == "Aldren Voss" || name->GetStringValue() == "Mira Kestrel")
        << name->GetStringValue();
}

}  // namespace
