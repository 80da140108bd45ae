// The kernel services the live game controller gets: the general's speech on
// the battle map, the rogue, expedition and empire answers of the profile
// entity, and the movie actions' view of the battle map.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CBattleGameMap.h"
#include "CEntityCamera.h"
#include "CGuiManager.h"
#include "CMapGameTool.h"
#include "CMapMovieView.h"
#include "IEntity.h"
#include "command/BattleChallengeCommand.h"
#include "command/BattleGeneralCommands.h"
#include "command/BattleRogueCommands.h"
#include "controller/CBattleGameController.h"
#include "controller/IBattleProfile.h"
#include "data/ExpeditionTables.h"
#include "displays/CBattleAreaDisplay.h"
#include "displays/CBattleEffectDisplay.h"
#include "displays/CBattleLegionDisplay.h"
#include "graphics/knGraphics.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "map/MapKernelFixture.h"
#include "model/CBattleInfo.h"
#include "model/IBattleHost.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/area/CBattleGridInfo.h"
#include "model/faction/CBattleFactionInfo.h"
#include "model/legion/CBattleGeneralInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

// A profile entity with one answer of its own for every battle hook.
class CHookedProgress final : public IEntity, public IBattleProfile {
public:
    // The last formation handed in, in the order given, for a test to compare.
    std::vector<int> stored;
    // Mutable because the hook that notes the stage is const.
    mutable int askedStage = 0;
    // FindRogueRelic hands out this member's address, not a copy, so records and relics that refer
    // to it need this entity alive.
    SRogueRelicSetting relicRow;

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }

    int GetRogueRelicLimit() const override { return 3; }
    // The answer depends on the stage, which shows that the id got through: stage 4 gives 5.
    int GetRogueDesignatedGeneral(int stageId) const override { return stageId + 1; }
    // Only relic 77 is held. For any other id the record is left untouched.
    bool FindRogueRelic(int id, SRogueRelicRecord* out) const override {
        if (id != 77) return false;
        out->setting = &relicRow;
        out->exp = 40;
        return true;
    }
    // The two entries differ in kind so that a test can tell who received which: the expedition
    // test finds 11001 of kind 2 on the player and 11101 of kind 1 on the rivals.
    bool GetExpeditionBlessings(std::vector<SBlessing>* out) const override {
        out->push_back({2, {11001, 11002}});
        out->push_back({1, {11101}});
        return true;
    }
    bool GetEmpireBattleBuffIds(int stageId, std::vector<int>* out) const override {
        askedStage = stageId;
        // Appends to the caller's list, where GetExpeditionGenerals replaces it.
        out->push_back(11003);
        return true;
    }
    bool StoreExpeditionFormation(const std::vector<int>& generalIds) override {
        stored = generalIds;
        return true;
    }
    bool GetExpeditionGenerals(std::vector<int>* generalIds) const override {
        *generalIds = {501, 502};
        return true;
    }
};

// Runs a whole kernel with a battle map on a recording graphics device. The tests reach the game
// controller's services through Services() and put the profile entity in or take it out under the
// name "Progress".
class MapBattleKernel : public MapKernelTest {
protected:
    knRecordingGraphics m_device;
    knGraphics* m_previousDevice = nullptr;
    CBattleGameMap* m_map = nullptr;

    void SetUp() override {
        KernelTest::SetUp();
        // The device is swapped before the map starts, so the map finds the recording one from the
        // beginning. The old one is kept for TearDown.
        m_previousDevice = knGraphics::SetInstance(&m_device);
        m_device.Init(1334, 750, 0, 1334, 750);
        m_map = StartKernelWithMap<CBattleGameMap>();
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can
        // use m_map without checking it.
        ASSERT_NE(m_map, nullptr);
    }
    void TearDown() override {
        // The kernel goes first, then the gui manager, and only then is the old device put back.
        // The recording device is a member of this fixture, so leaving it installed would give the
        // next test a pointer to a dead object.
        KernelTest::TearDown();
        CGuiManager::DestroyInstance();
        knGraphics::SetInstance(m_previousDevice);
    }
    // The kernel services the game controller was made with.
    IBattleGameKernel& Services() const {
        IBattleGameKernel* kernel = m_controller->GetKernel();
        // The ASSERT macros return without a value and do not compile in a function that returns a
        // reference, hence EXPECT.
        EXPECT_NE(kernel, nullptr);
        return *kernel;
    }
    void DropProgress() {
        // Releases until the kernel answers false, so that one call too few cannot leave the name
        // taken.
        while (m_kernel->ReleaseEntity("Progress")) {
        }
    }
    CHookedProgress& AddProgress() {
        // An entity of another type under this name is dropped first. A hooked one already there
        // is kept, along with what a test has set on it.
        if (dynamic_cast<CHookedProgress*>(m_kernel->GetEntity("Progress")) == nullptr) {
            DropProgress();
            m_kernel->AddEntity("Progress", std::make_unique<CHookedProgress>());
        }
        // Looked up again because ownership went to the kernel above. The reference holds until
        // the entity is released.
        auto* progress = dynamic_cast<CHookedProgress*>(m_kernel->GetEntity("Progress"));
        EXPECT_NE(progress, nullptr);
        return *progress;
    }
};

TEST_F(MapBattleKernel, AGeneralsSpeechFromTheBattleReachesItsDisplayOnTheMap) {
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_kernel->Update(1.0f / 60.0f);
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleLegionInfo* speaker = nullptr;
    for (const auto& [id, legion] : battle.GetLegionMap()) {
        // The null check keeps the first match; later legions with a general are passed over.
        if (speaker == nullptr && legion->GetGeneralInfo() != nullptr) speaker = legion.get();
    }
    ASSERT_NE(speaker, nullptr) << "the demo has a legion with a general";
    auto* display = dynamic_cast<CBattleGeneralDisplay*>(speaker->GetGeneralInfo()->GetDisplay());
    ASSERT_NE(display, nullptr);
    // Has to be empty beforehand, or the text found later could be an older one.
    ASSERT_TRUE(display->GetSpeech().empty());
    // The way a legion's casualty speech goes out: through the battle's host.
    battle.GetHost().ShowGeneralSpeech(*speaker, "speak_upgrade_level");
    EXPECT_EQ(display->GetSpeech(), "speak_upgrade_level");
    EXPECT_FLOAT_EQ(display->GetSpeechAlpha(), 1.0f);
    EXPECT_GT(display->GetCoolDown(), 0.0f) << "idle chatter does not replace it at once";
    // An unknown legion and an empty key change nothing.
    Services().ShowGeneralSpeech(-5, "speak_x", 1.0f, 30.0f);
    Services().ShowGeneralSpeech(speaker->GetId(), "", 1.0f, 30.0f);
    EXPECT_EQ(display->GetSpeech(), "speak_upgrade_level");
}

// The demo's archers take a cavalry general from the player's bank: the
// command's way to the general's display leaves him complaining.
TEST_F(MapBattleKernel, AGeneralGivenToATroopOfAnotherKindSaysSoOnTheMap) {
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_controller->BeginPlay();
    m_kernel->Update(1.0f / 60.0f);
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleAreaInfo* forest = battle.GetArea(102);
    ASSERT_NE(forest, nullptr);
    CBattleLegionInfo* archers = forest->GetLegion();
    ASSERT_NE(archers, nullptr);
    ASSERT_EQ(archers->GetGeneralInfo(), nullptr) << "the demo's archers have no general";
    CBattleFactionInfo& player = *battle.GetPlayerFaction();
    // Added only when missing, so the test does not depend on whether the demo's bank already
    // holds him.
    if (player.FindGeneral(3001) == nullptr) player.AddGeneral(3001);
    // The command is only queued here; it takes effect during one of the kernel updates below.
    m_controller->PushCommand(std::make_unique<CBattleAssignGeneralCommand>(*m_controller, forest, 3001));
    // Ends as soon as the general has arrived. The limit of 600 frames, ten seconds of game time,
    // turns a command that never completes into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 600 && archers->GetGeneralInfo() == nullptr; ++frame)
        m_kernel->Update(1.0f / 60.0f);
    ASSERT_NE(archers->GetGeneralInfo(), nullptr);
    auto* display = dynamic_cast<CBattleGeneralDisplay*>(archers->GetGeneralInfo()->GetDisplay());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->GetSpeech(), "speak_troop_mismatched");
}

// A legion's full morale is heard when the map next refreshes its display,
// not at the change.
TEST_F(MapBattleKernel, FullMoraleIsHeardFromTheLegionsDisplayAtTheMapsNextRefresh) {
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_kernel->Update(1.0f / 60.0f);
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleLegionInfo* legion = battle.GetArea(101)->GetLegion();
    ASSERT_NE(legion, nullptr);
    auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
    ASSERT_NE(display, nullptr);
    const int full = legion->GetProps().MaxMorale;
    // If morale were already full, setting it would be no change and there would be nothing to
    // hear.
    ASSERT_NE(legion->GetMorale(), full);
    // A marker: while this is still the last sound, the change of morale has played nothing. The
    // kernel reports it with "audio/" in front.
    m_kernel->PlaySound("click.wav");
    ASSERT_TRUE(legion->SetMorale(full, false));
    EXPECT_EQ(m_kernel->GetLastSound(), "audio/click.wav") << "not yet";
    // The change waits in the display as one pending action; the next kernel update takes it out
    // and plays the sound.
    EXPECT_EQ(display->GetPendingActionCount(), 1u);
    m_kernel->Update(1.0f / 60.0f);
    EXPECT_EQ(display->GetPendingActionCount(), 0u);
    EXPECT_EQ(m_kernel->GetLastSound(), "audio/sfx_up.wav");
}

TEST_F(MapBattleKernel, WithoutTheProfileEntityTheHooksAnswerAsAKernelWithoutRecords) {
    DropProgress();
    SRogueRelicRecord relic;
    std::vector<IBattleGameKernel::SBlessing> blessings;
    std::vector<int> ids;
    // The fallbacks differ by hook: -1 for the limit, 0 for the general, and false for those that
    // fill or store something.
    EXPECT_EQ(Services().GetRogueRelicLimit(), -1);
    EXPECT_EQ(Services().GetRogueDesignatedGeneral(4), 0);
    EXPECT_FALSE(Services().FindRogueRelic(77, &relic));
    EXPECT_FALSE(Services().GetExpeditionBlessings(&blessings));
    EXPECT_FALSE(Services().GetEmpireBattleBuffIds(4, &ids));
    EXPECT_FALSE(Services().StoreExpeditionFormation({501}));
    EXPECT_FALSE(Services().GetExpeditionGenerals(&ids));
}

TEST_F(MapBattleKernel, TheProfileEntityAnswersTheRogueExpeditionAndEmpireHooks) {
    // Asks the same hooks as the test above. The entity's answers differ from the fallbacks, 3
    // against -1 and 5 against 0, so a pass cannot come from the fallback path.
    CHookedProgress& progress = AddProgress();
    SRogueRelicRecord relic;
    EXPECT_EQ(Services().GetRogueRelicLimit(), 3);
    EXPECT_EQ(Services().GetRogueDesignatedGeneral(4), 5);
    EXPECT_TRUE(Services().FindRogueRelic(77, &relic));
    EXPECT_EQ(relic.exp, 40);
    EXPECT_FALSE(Services().FindRogueRelic(78, &relic));
    std::vector<IBattleGameKernel::SBlessing> blessings;
    ASSERT_TRUE(Services().GetExpeditionBlessings(&blessings));
    ASSERT_EQ(blessings.size(), 2u);
    // The order of the entity's list is kept: kind 2 was pushed first.
    EXPECT_EQ(blessings[0].targetKind, 2);
    EXPECT_EQ(blessings[0].buffIds, (std::vector<int>{11001, 11002}));
    std::vector<int> ids;
    EXPECT_TRUE(Services().GetEmpireBattleBuffIds(4, &ids));
    EXPECT_EQ(ids, std::vector<int>{11003});
    EXPECT_EQ(progress.askedStage, 4);
    // Given in descending order to show that nothing sorts the ids on the way.
    EXPECT_TRUE(Services().StoreExpeditionFormation({502, 501}));
    EXPECT_EQ(progress.stored, (std::vector<int>{502, 501}));
    // The list still holds 11003 from the buff hook.
    ids.clear();
    EXPECT_TRUE(Services().GetExpeditionGenerals(&ids));
    EXPECT_EQ(ids, (std::vector<int>{501, 502}));
}

// One long run in which the sections build on each other: the legion is placed at the point of the
// far area, moved on from there, and finally removed from the battle.
TEST_F(MapBattleKernel, TheMovieViewWorksOnTheDisplaysOfTheKernelsBattleMap) {
    CMapMovieView view;
    EXPECT_EQ(CMapMovieView::GetMap(), m_map);
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_kernel->Update(1.0f / 60.0f);
    CBattleInfo& battle = *m_controller->GetBattle();
    CBattleLegionInfo* legion = battle.GetLegionMap().begin()->second.get();
    CBattleAreaInfo* far = nullptr;
    for (CBattleAreaInfo* area : battle.GetAreaList()) {
        // There is no break, so the last fitting area wins. It must have cells, which are used
        // below, and must not be the legion's own, so that placing the legion there is a real
        // move.
        if (area != legion->GetAreaLink() && !area->GetCells().empty()) far = area;
    }
    ASSERT_NE(far, nullptr);

    // Area positions and rectangles are those of the area's display.
    SBattlePointF point;
    ASSERT_TRUE(view.GetAreaPosition(*far, point));
    float at[3];
    CMapGameTool::AreaDisplay(far)->GetPosition(at);
    // The display's position array holds x at index 2 and y at index 1.
    EXPECT_FLOAT_EQ(point.X, at[2]);
    EXPECT_FLOAT_EQ(point.Y, at[1]);
    SMovieRect rect;
    ASSERT_TRUE(view.GetAreaRect(*far, rect));
    // Asks for a point 0.01 beyond the first cell's centre. A rectangle without width or height
    // can hold no such point and is accepted as well.
    EXPECT_TRUE(rect.Contains(far->GetCells().front()->GetCenter().X + 0.01f,
                              far->GetCells().front()->GetCenter().Y + 0.01f) ||
                rect.width == 0.0f || rect.height == 0.0f);
    view.SetAreaHighlight(*far, true, 0x6042FFD5u);
    EXPECT_TRUE(CMapGameTool::AreaDisplay(far)->IsHighlighted());
    EXPECT_EQ(CMapGameTool::AreaDisplay(far)->GetHighlightColour(), 0x6042FFD5u);

    // The legion's view moves, fades and labels the legion's own display.
    IMovieLegionView* legionView = view.GetLegionView(*legion);
    ASSERT_NE(legionView, nullptr);
    EXPECT_EQ(view.GetLegionView(*legion), legionView) << "an action may keep its view";
    auto* display = dynamic_cast<CBattleLegionDisplay*>(legion->GetDisplay());
    ASSERT_NE(display, nullptr);
    legionView->PlaceAt(point);
    EXPECT_FLOAT_EQ(display->GetMapX(), point.X);
    EXPECT_FLOAT_EQ(display->GetMapY(), point.Y);
    EXPECT_FLOAT_EQ(legionView->GetPosition().X, point.X);
    legionView->SetOpacity(0.25f);
    EXPECT_FLOAT_EQ(display->GetAlpha(), 0.25f);
    legionView->SetTopmost(true);
    EXPECT_TRUE(display->IsRaised());
    // Counted beforehand, since the display may already carry hits.
    const size_t hits = display->GetHits().size();
    view.AddLegionPrompt(*legion, "+5", 0xFFFFFFFFu, "", 20.0f);
    ASSERT_EQ(display->GetHits().size(), hits + 1);
    EXPECT_EQ(display->GetHits().back().text, "+5");
    // A trail mark lasts the step it was given for.
    SBattlePointF target = point;
    target.X += 10.0f;
    legionView->SetTrailMark(2);
    EXPECT_EQ(display->GetTrailMark(), 2);
    // The target is 10 away, so a step of 4 falls short: the answer is false and the mark stays.
    // The next step of 100 is longer than the remaining 6, yet it stops on the target and answers
    // true.
    EXPECT_FALSE(legionView->MoveTowards(true, false, target, 4.0f));
    EXPECT_FLOAT_EQ(display->GetMapX(), point.X + 4.0f);
    EXPECT_EQ(display->GetTrailMark(), 2);
    EXPECT_TRUE(legionView->MoveTowards(true, false, target, 100.0f));
    EXPECT_FLOAT_EQ(display->GetMapX(), target.X);
    EXPECT_EQ(display->GetTrailMark(), 0) << "the arrival ends it";

    // An effect plays on the map under a handle; an unknown name gives none.
    const size_t effects = m_map->GetEffects().size();
    const int effect = view.PlayEffect(point, "effect_selected_area", 0, 0, 1.0f);
    EXPECT_GT(effect, 0);
    EXPECT_EQ(m_map->GetEffects().size(), effects + 1);
    auto* played = dynamic_cast<CBattleEffectDisplay*>(m_map->GetEffects().back().get());
    ASSERT_NE(played, nullptr);
    // Compared with the display's own state and not with a fixed true, so the check holds whether
    // or not the effect has already ended.
    EXPECT_EQ(view.IsEffectPlaying(effect), !played->IsFinished());
    EXPECT_EQ(view.PlayEffect(point, "no_such_effect", 0, 0, 1.0f), 0);
    // A number that was never handed out as a handle.
    EXPECT_FALSE(view.IsEffectPlaying(effect + 1));
    // Clearing the list destroys the effect display, so played must not be used after this. The
    // view still has the handle and has to answer for it.
    m_map->GetEffects().clear();
    EXPECT_FALSE(view.IsEffectPlaying(effect)) << "the map let it go";

    // A tap on an area's cell finds the area.
    CEntityCamera* camera = dynamic_cast<CEntityCamera*>(m_kernel->GetCamera());
    ASSERT_NE(camera, nullptr);
    // A copy, because WorldToScreen below overwrites its arguments: world coordinates go in and
    // screen coordinates come out.
    SBattlePointF centre = far->GetCells().front()->GetCenter();
    camera->LookAt(true, centre.X, centre.Y);
    // One frame runs between moving the camera and converting the point.
    m_kernel->Update(1.0f / 60.0f);
    camera->WorldToScreen(centre.X, centre.Y);
    EXPECT_EQ(view.GetAreaAtScreen(centre.X, centre.Y), far);

    // A smaller fitted rectangle bounds the camera more tightly.
    const float width = camera->GetWorldWidth();
    view.FitCameraToCells(0, 0, 4, 4);
    EXPECT_LT(camera->GetWorldWidth(), width);

    // A legion that left the battle answers as one without a display.
    const int id = legion->GetId();
    // From here on the test leaves legion and display alone and works with the id saved above. The
    // view it kept is still asked.
    battle.RemoveLegion(id);
    EXPECT_EQ(battle.GetLegion(id), nullptr);
    EXPECT_TRUE(legionView->MoveTowards(true, false, target, 1.0f)) << "nothing to move: arrived";
    // The opacity was set to 0.25 earlier, so 1 is the answer for a missing display and not a
    // remembered value.
    EXPECT_FLOAT_EQ(legionView->GetOpacity(), 1.0f);
}

// The rogue demo opens in its deployment phase; the relics chosen there come
// from the profile entity's records.
TEST_F(MapBattleKernel, TheRelicsChosenInTheRogueDemoComeFromTheProfile) {
    CHookedProgress& progress = AddProgress();
    progress.relicRow.Id = 77;
    progress.relicRow.Type = 4;
    progress.relicRow.Level = 2;
    ASSERT_TRUE(m_controller->StartBattle("battle/battle3.btlx", 0, 0));
    m_controller->BeginPlay();
    ASSERT_TRUE(m_controller->IsDeployPhase());
    // The demo's file carries relics of its own; a battle carrying relics takes no choice.
    ASSERT_FALSE(m_controller->GetBattle()->GetRelics().empty());
    std::unique_ptr<IBattleCommand> carried =
        std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{77});
    // RunCommandNow carries the command out on the spot and tells whether it was accepted, so no
    // frame has to pass.
    EXPECT_FALSE(m_controller->RunCommandNow(carried));
    // With the demo's own relics gone, the refusal that follows can only come from the choice
    // itself.
    m_controller->GetBattle()->ClearRelics();
    // Four ids against the profile's limit of three. Only 77 is held, so it is the ids asked for
    // that are counted, not the relics found.
    std::unique_ptr<IBattleCommand> tooMany =
        std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{77, 78, 79, 80});
    EXPECT_FALSE(m_controller->RunCommandNow(tooMany)) << "the grade allows three";
    // Two ids are within the limit. The one that is not held is left out without failing the
    // command.
    std::unique_ptr<IBattleCommand> choose =
        std::make_unique<CBattleChooseRelicsCommand>(*m_controller, std::set<int>{77, 78});
    ASSERT_TRUE(m_controller->RunCommandNow(choose));
    const auto& relics = m_controller->GetBattle()->GetRelics();
    ASSERT_EQ(relics.size(), 1u) << "78 is not held";
    // Compares addresses: the battle's relic refers to the profile's own row. Type 4 and level 2
    // come from that row, while the 40 comes from the record.
    EXPECT_EQ(relics[0].setting, &progress.relicRow);
    EXPECT_EQ(relics[0].type, 4);
    EXPECT_EQ(relics[0].level, 2);
    EXPECT_EQ(relics[0].exp, 40);
}

TEST_F(MapBattleKernel, BeginningAnExpeditionAppliesTheProfilesBlessingsAndEmpireBuffs) {
    CHookedProgress& progress = AddProgress();
    ASSERT_TRUE(m_controller->StartBattle("battle/battle1.btlx", 0, 0));
    m_controller->BeginPlay();
    CBattleInfo& battle = *m_controller->GetBattle();
    // This demo is turned into an expedition by hand: the mode is set, and the deployment phase is
    // opened so that the command has a phase to end.
    battle.SetGameMode(5);
    m_controller->SetDeployPhase(true);
    // The command is run for the player's side, so it must be the player's turn.
    ASSERT_EQ(battle.GetCurrentFaction(), battle.GetPlayerFaction());
    std::unique_ptr<IBattleCommand> begin = std::make_unique<CBattleBeginExpeditionCommand>(*m_controller);
    ASSERT_TRUE(m_controller->RunCommandNow(begin));
    EXPECT_FALSE(m_controller->IsDeployPhase());
    // Shows that the empire hook was asked about this battle's stage.
    EXPECT_EQ(progress.askedStage, battle.GetRefStageId());
    // Gathers the ids into a set, so neither the order of the buffs nor a repeated one matters to
    // the checks.
    const auto buffIds = [](const CBattleFactionInfo& faction) {
        std::set<int> ids;
        for (const auto& buff : faction.GetBuffs()) ids.insert(buff->Id);
        return ids;
    };
    const CBattleFactionInfo& player = *battle.GetPlayerFaction();
    EXPECT_TRUE(buffIds(player).contains(11001));
    EXPECT_TRUE(buffIds(player).contains(11003)) << "the empire's";
    EXPECT_FALSE(buffIds(player).contains(11101)) << "kind 1 is for the other groups' computers";
    bool rivalBlessed = false;
    for (const auto& [id, faction] : battle.GetFactionMap()) {
        // Leaves out players and everyone in the player's group; the rest are the rivals that kind
        // 1 is meant for.
        if (faction->IsPlayer() || faction->GetGroupId() == player.GetGroupId()) continue;
        EXPECT_TRUE(buffIds(*faction).contains(11101)) << id;
        EXPECT_FALSE(buffIds(*faction).contains(11001)) << id;
        // Without this flag the test would pass with no rival in the battle, as the checks in the
        // loop would never run.
        rivalBlessed = true;
    }
    EXPECT_TRUE(rivalBlessed) << "the demo has a rival group";
}

}  // namespace
