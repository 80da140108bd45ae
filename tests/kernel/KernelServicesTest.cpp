/*
 * Exercises what the kernel offers to the rest of the game: scene events, observed settings, text
 * formatting, sounds, network requests, battle controllers and the clock. Callbacks write into
 * small logs handed over as the user pointer or captured by reference, and the tests compare those
 * logs with the expected calls. Several hooks live outside the kernel or refer to a test's local
 * variables, so tests remove them before they end. The settings tests run on real property, effect
 * and text classes, the other kernel tests on fakes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SceneEvent.h"
#include "effects/CEffectSystem.h"
#include "graphics/knGlobalUniforms.h"
#include "kernel/KernelTestSupport.h"
#include "ports/IBattleView.h"
#include "ports/IController.h"
#include "ports/INetworkSystem.h"
#include "save/CEntityProperty.h"
#include "systems/CSoundManager.h"

namespace {

using ::testing::ElementsAre;

// ---- Events ----

struct SEventLog {
    std::vector<std::string> calls;
};

// The user pointer is the log given at subscription, and the letter in front tells which callback
// ran.
void LogA(CKernel*, const char* name, void*, void* user) {
    static_cast<SEventLog*>(user)->calls.push_back(std::string("A:") + name);
}
void LogB(CKernel*, const char* name, void*, void* user) {
    static_cast<SEventLog*>(user)->calls.push_back(std::string("B:") + name);
}
// Changes the subscribers of the event while that event is being raised: it takes itself out and
// puts LogB in.
void AddsAndRemoves(CKernel*, const char* name, void*, void* user) {
    static_cast<SEventLog*>(user)->calls.push_back(std::string("C:") + name);
    RemoveSceneEventSubscriber(name, &AddsAndRemoves, user);
    AddSceneEventSubscriber(name, &LogB, user);
}

class SceneEventTest : public ::testing::Test {
protected:
    // The table is reached through free functions, not through a kernel, so subscriptions would
    // outlast a test and point to its destroyed local log.
    void TearDown() override { FreeSceneEventTable(); }
};

TEST_F(SceneEventTest, RaiseCallsSubscribersInOrder) {
    SEventLog log;
    // False tells the caller that nobody is subscribed to the name.
    EXPECT_FALSE(RaiseSceneEvent("SceneEvent_Nobody", nullptr));
    EXPECT_TRUE(AddSceneEventSubscriber("SceneEvent_X", &LogA, &log));
    // The same callback with the same user pointer is refused for this event, which is why "A:"
    // appears only once below.
    EXPECT_FALSE(AddSceneEventSubscriber("SceneEvent_X", &LogA, &log));
    EXPECT_TRUE(AddSceneEventSubscriber("SceneEvent_X", &LogB, &log));
    EXPECT_TRUE(RaiseSceneEvent("SceneEvent_X", nullptr));
    EXPECT_THAT(log.calls, ElementsAre("A:SceneEvent_X", "B:SceneEvent_X"));
    EXPECT_TRUE(RemoveSceneEventSubscriber("SceneEvent_X", &LogA, &log));
    EXPECT_FALSE(RemoveSceneEventSubscriber("SceneEvent_X", &LogA, &log));
}

TEST_F(SceneEventTest, ChangesMadeByACallbackCountFromTheNextRaise) {
    SEventLog log;
    AddSceneEventSubscriber("SceneEvent_Y", &AddsAndRemoves, &log);
    // LogB is added during this raise but not called by it, so the log holds only "C:".
    RaiseSceneEvent("SceneEvent_Y", nullptr);
    EXPECT_THAT(log.calls, ElementsAre("C:SceneEvent_Y"));
    // Now the subscriber is LogB alone, as AddsAndRemoves took itself out. The log was not
    // cleared, so "B:" follows the "C:" of the first raise.
    RaiseSceneEvent("SceneEvent_Y", nullptr);
    EXPECT_THAT(log.calls, ElementsAre("C:SceneEvent_Y", "B:SceneEvent_Y"));
}

// ---- Settings and observers ----

struct SObserved {
    std::vector<std::string> calls;
};

// Writes the name, then the old and the new value, each marked with its type: a change from 2 to 3
// becomes "GameSpeed i2 i3". Values of a type other than float are read as ints.
void Observe(CKernel*, const char* name, const IVarSet& oldValue, const IVarSet& newValue, void* user) {
    std::string call = name;
    for (const IVarSet* value : {&oldValue, &newValue}) {
        call += value->GetType(0) == IVarSet::kTypeFloat ? " f" + std::to_string(value->GetFloat(0))
                                                         : " i" + std::to_string(value->GetInt(0));
    }
    static_cast<SObserved*>(user)->calls.push_back(call);
}

class KernelSettingsTest : public KernelTest {
protected:
    void SetUp() override {
        // The base has to come first: it empties the factory and would wipe out fakes registered
        // before it.
        KernelTest::SetUp();
        // Keeps the real classes for settings, effects and texts.
        FakeAll({"Property", "EffectSystem", "TextSystem"});
        // Made but not started, so a test can prepare settings or effects before it calls Start.
        MakeKernel();
    }
};

TEST_F(KernelSettingsTest, ObserverIsCalledAtOnceAndOnEveryChange) {
    SObserved seen;
    m_kernel->GetSettings().SetInt("GameSpeed", 2);
    // Subscribing reports the present value at once, with 0 as the old one: "i0 i2". The refused
    // second attempt reports nothing.
    EXPECT_TRUE(m_kernel->AddPropertyObserver("GameSpeed", &Observe, &seen));
    EXPECT_FALSE(m_kernel->AddPropertyObserver("GameSpeed", &Observe, &seen));
    m_kernel->SetIntProperty("GameSpeed", 2);        // unchanged: nothing
    // Forcing reports even an equal value, giving "i2 i2", and the change to 3 then gives "i2 i3".
    m_kernel->SetIntProperty("GameSpeed", 2, true);  // forced
    m_kernel->SetIntProperty("GameSpeed", 3);
    EXPECT_THAT(seen.calls, ElementsAre("GameSpeed i0 i2", "GameSpeed i2 i2", "GameSpeed i2 i3"));
    EXPECT_EQ(m_kernel->GetSettings().GetInt("GameSpeed"), 3);
    EXPECT_TRUE(m_kernel->RemovePropertyObserver("GameSpeed", &Observe, &seen));
    EXPECT_FALSE(m_kernel->RemovePropertyObserver("GameSpeed", &Observe, &seen));
    EXPECT_FALSE(m_kernel->RemovePropertyObserver("Unknown", &Observe, &seen));
    // Still three calls afterwards: the observer was removed, so this change goes unheard.
    m_kernel->SetIntProperty("GameSpeed", 4);
    EXPECT_EQ(seen.calls.size(), 3u);
}

TEST_F(KernelSettingsTest, FloatSettingsAreReportedAsFloatsAndTextsNotAtAll) {
    SObserved seen;
    const float zoom = 1.5f;
    // The table takes a pointer to the value, with the type telling it how to read it.
    m_kernel->GetSettings().Add("Zoom", CVariableTable::kTypeFloat, &zoom);
    m_kernel->AddPropertyObserver("Zoom", &Observe, &seen);
    m_kernel->AddPropertyObserver("Language", &Observe, &seen);
    // The old value has the setting's own type, hence a float zero. Language is a text, so its
    // observer isn't called on subscribing.
    EXPECT_THAT(seen.calls, ElementsAre("Zoom f0.000000 f1.500000"));
}

TEST_F(KernelSettingsTest, MissingOrNonIntSettingNotifiesNobody) {
    SObserved seen;
    m_kernel->AddPropertyObserver("Missing", &Observe, &seen);
    m_kernel->AddPropertyObserver("Language", &Observe, &seen);
    // Forcing doesn't help here: a missing setting is not created, so its type stays -1, and a
    // text setting is not turned into an int.
    m_kernel->SetIntProperty("Missing", 5, true);
    m_kernel->SetIntProperty("Language", 5, true);
    EXPECT_TRUE(seen.calls.empty());
    EXPECT_EQ(m_kernel->GetSettings().GetType("Missing"), -1);
    EXPECT_STREQ(m_kernel->GetSettings().GetString("Language"), "");
}

TEST_F(KernelSettingsTest, StartPicksTheDetailLevelAndAppliesColours) {
    CEffectSystem* effects = m_kernel->GetEffectSystem();
    ASSERT_NE(effects, nullptr);
    // Added before Start, because Start applies the detail level and the colours to the effects
    // that exist by then.
    effects->AddEffect("effect_sharpen_hsl", true);
    effects->AddEffect("normal_draw", true);
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    EXPECT_EQ(m_kernel->GetSettings().GetInt("GameEffect"), 2);
    EXPECT_EQ(m_kernel->GetDetailLevel(), 2);
    EXPECT_TRUE(m_kernel->GetDetailSwitch(5));
    EXPECT_FALSE(effects->IsEffectEnabled("normal_draw"));
    // "Hsl" 0: factor 1, the sharpening off.
    EXPECT_FALSE(effects->IsEffectEnabled("effect_sharpen_hsl"));

    // 100 gives the factor 1.3 and 0 gives 1. The factor goes to the second component of u_hsl,
    // and the sharpening effect is switched on with a strength of 0.2.
    EXPECT_FLOAT_EQ(m_kernel->ApplyHsl(100), 1.3f);
    EXPECT_TRUE(effects->IsEffectEnabled("effect_sharpen_hsl"));
    const knGlobalUniforms& uniforms = knGlobalUniforms::GetInstance();
    EXPECT_FLOAT_EQ(uniforms.Find("u_hsl")->values[1], 1.3f);
    EXPECT_FLOAT_EQ(uniforms.Find("u_sharpness")->values[0], 0.2f);
    m_kernel->ApplyHsl(0);
    EXPECT_FLOAT_EQ(uniforms.Find("u_sharpness")->values[0], 0.0f);

    // Level 1 reverses what Start chose with level 2: normal_draw comes back on, and the setting
    // itself is stored as well.
    m_kernel->SetGameEffect(1);
    EXPECT_EQ(m_kernel->GetSettings().GetInt("GameEffect"), 1);
    EXPECT_FALSE(m_kernel->GetDetailSwitch(0));
    EXPECT_TRUE(effects->IsEffectEnabled("normal_draw"));
    EXPECT_TRUE(m_kernel->GetProperty()->IsChanged());
}

TEST_F(KernelSettingsTest, LanguageIsChosenOnceAndTested) {
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    EXPECT_TRUE(m_kernel->IsLanguage("en"));
    EXPECT_FALSE(m_kernel->IsLanguage("cn"));
}

// ---- Texts and sounds ----

struct SFormatCase {
    const char* format;
    std::vector<SFormatArg> args;
    const char* expected;
};

TEST(FormatTextSafeTest, OnlyDSFAndPercentAreConversions) {
    // Arguments carry their own type and are converted to what the conversion asks for, so 2.9
    // under %d gives "2" and a text under %d is printed as text. Conversions outside the supported
    // set, a width of 999 and conversions with no argument left stay in the output as written: "%d
    // %d" with only 1 gives "1 %d".
    const SFormatCase cases[] = {
        {"%d of %d", {3, 5}, "3 of 5"},
        {"[%s]", {"abc"}, "[abc]"},
        {"%.2f", {1.5f}, "1.50"},
        {"%05d|%-4s|", {42, "ab"}, "00042|ab  |"},
        {"100%%", {}, "100%"},
        {"%n%x%p%ls", {1, 2, 3, 4}, "%n%x%p%ls"},
        {"%d %d", {1}, "1 %d"},
        {"%d", {"text"}, "text"},
        {"%d", {2.9f}, "2"},
        {"%f", {2}, "2.000000"},
        {"%s", {7}, "7"},
        {"%999d", {1}, "%999d"},
        {"end%", {}, "end%"},
    };
    for (const SFormatCase& c : cases) {
        char out[64];
        FormatTextSafe(c.format, c.args.data(), static_cast<int>(c.args.size()), out, sizeof(out));
        EXPECT_STREQ(out, c.expected) << c.format;
    }
}

TEST(FormatTextSafeTest, OutputIsCutToTheBuffer) {
    const std::string longText(3000, 'x');
    char out[1024];
    const SFormatArg arg(longText);
    // The result is the length really written, 1024 less the terminator, and not the 3000
    // characters the text would need. The buffer is full before the second %s, which has no
    // argument, matters.
    EXPECT_EQ(FormatTextSafe("%s%s", &arg, 1, out, sizeof(out)), 1023);
    EXPECT_EQ(std::strlen(out), 1023u);
}

TEST_F(KernelSettingsTest, FormatTextUsesTheKeyWhenTheTableLacksIt) {
    // The text table has no such key, so the key itself serves as the format.
    EXPECT_STREQ(m_kernel->FormatText("Level %d: %s", 4, "ok"), "Level 4: ok");
    // Text passed as an argument is copied as it is; a conversion inside it is not interpreted.
    EXPECT_STREQ(m_kernel->FormatText("%s", std::string("%n")), "%n");
}

TEST_F(KernelSettingsTest, OneSoundIsNotRepeatedWithinFiftyMilliseconds) {
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    CSoundManager* sounds = CSoundManager::GetInstance();
    // Counts are compared with this starting value, since the sound manager is a singleton that
    // isn't made anew for the test.
    const int before = sounds->GetEffectRequests();
    m_kernel->PlaySound("click.wav");
    // The static call and the member share the memory of the last sound, so the second request is
    // dropped.
    CKernel::PlaySoundFile("click.wav");
    EXPECT_EQ(sounds->GetEffectRequests(), before + 1);
    EXPECT_EQ(m_kernel->GetLastSound(), "audio/click.wav");
    // 0.03 s is still within the 0.05 s, so the next request is dropped as well.
    m_kernel->Update(0.03f);
    m_kernel->PlaySound("click.wav");
    EXPECT_EQ(sounds->GetEffectRequests(), before + 1);
    // 0.06 s since the sound was played: it is forgotten and may play again. The dropped request
    // in between did not restart the wait, or only 0.03 s would have passed.
    m_kernel->Update(0.03f);
    EXPECT_EQ(m_kernel->GetLastSound(), "");
    m_kernel->PlaySound("click.wav");
    EXPECT_EQ(sounds->GetEffectRequests(), before + 2);

    // A, B, A in one frame: B replaced A as the last sound, so all three play.
    m_kernel->Update(0.06f);
    const int frame = sounds->GetEffectRequests();
    m_kernel->PlaySound("a.wav");
    CKernel::PlaySoundFile("b.wav");
    m_kernel->PlaySound("a.wav");
    EXPECT_EQ(sounds->GetEffectRequests(), frame + 3);
    EXPECT_EQ(m_kernel->GetLastSound(), "audio/a.wav");
}

TEST_F(KernelSettingsTest, TheDetailSettingRefreshesTheGroundLayerWhileOneIsInstalled) {
    int refreshed = 0;
    m_kernel->ApplyGameEffect(1);
    // The callback refers to a local counter, so it has to be taken out before the test ends. The
    // level applied before it was installed is not counted.
    m_kernel->SetGroundLayerRefresh([&refreshed] { ++refreshed; });
    m_kernel->ApplyGameEffect(2);
    m_kernel->ApplyGameEffect(7);
    EXPECT_EQ(refreshed, 2);
    m_kernel->SetGroundLayerRefresh(nullptr);
    m_kernel->ApplyGameEffect(1);
    EXPECT_EQ(refreshed, 2);
}

// ---- Requests and the clock ----

class CFakeNetwork : public INetworkSystem {
public:
    // The commands in the order they were pushed.
    std::vector<int> pushed;
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    // Sets the flag inherited from INetworkSystem by which the kernel tells whether a request is
    // in flight.
    void SetRequesting(bool requesting) { m_requesting = requesting; }
    void ClearQueue() override { pushed.clear(); }

protected:
    // Keeps the command and lets the completion go without calling it, so a completion heard in
    // the test must come from the kernel.
    void PushRequest(int command, const google::protobuf::Message*, IScene*, bool,
                     RequestCompletion) override {
        pushed.push_back(command);
    }
};

TEST_F(KernelTest, SilentRequestIsDroppedBehindALoudOneInFlight) {
    FakeAll();
    // Comes after FakeAll so that it replaces the plain fake under this name; the cast below would
    // give null otherwise.
    CEntityFactory::GetInstance().Register<CFakeNetwork>("Network");
    MakeKernel();
    auto* network = dynamic_cast<CFakeNetwork*>(m_kernel->GetNetwork());
    ASSERT_NE(network, nullptr);
    struct SCase {
        bool inFlight;
        bool lastSilent;
        bool silent;
        bool queued;
    };
    // Only the first row is dropped: a silent request while one is in flight and the last one
    // queued was loud. Changing any one of the three flags lets the request through.
    const SCase cases[] = {
        {true, false, true, false}, {true, false, false, true}, {true, true, true, true},
        {false, false, true, true}, {false, true, false, true},
    };
    for (const SCase& c : cases) {
        network->pushed.clear();
        // Queue one request to set the remembered silent flag.
        network->SetRequesting(false);
        // Nothing is in flight at this point, so this request is queued whatever its flag. That
        // makes one push for a dropped second request and two for a queued one.
        m_kernel->SendRequest(1, nullptr, nullptr, c.lastSilent);
        network->SetRequesting(c.inFlight);
        int completions = 0;
        bool success = true;
        const bool queued =
            m_kernel->SendRequest(2, nullptr, nullptr, c.silent, [&](int reply, const std::string& /*body*/) {
                // A reply of zero stands for failure.
                const bool ok = reply != 0;
                ++completions;
                success = ok;
            });
        SCOPED_TRACE(testing::Message() << c.inFlight << c.lastSilent << c.silent);
        EXPECT_EQ(queued, c.queued);
        EXPECT_EQ(network->pushed.size(), c.queued ? 2u : 1u);
        // A dropped request still hears that it failed.
        EXPECT_EQ(completions, c.queued ? 0 : 1);
        if (!c.queued) {
            EXPECT_FALSE(success);
        }
    }
}

// A controller that offers a battle view of its own and counts its makings.
class CFakeController : public IController, public IBattleView {
public:
    // Shared by all instances and therefore set back by the test before it counts.
    static inline int made = 0;
    static inline int gone = 0;
    bool game = false;

    explicit CFakeController(bool isGame) : game(isGame) { ++made; }
    ~CFakeController() override { ++gone; }
    // The controller is its own view, so the current battle view can be compared with the
    // controller itself.
    IBattleView* GetBattleView() override { return this; }
    bool HasBattleModel() const override { return false; }
    bool GetMapLayers(std::vector<SLayer>& /*layers*/) const override { return false; }
    int GetMapId() const override { return 0; }

    // Has the form of the kernel's creator function; isGame tells which of the two controllers is
    // being asked for.
    static std::unique_ptr<IController> Make(CKernel* /*kernel*/, bool isGame) {
        return std::make_unique<CFakeController>(isGame);
    }
};

TEST_F(KernelTest, BattleControllersAreMadeOnFirstUseAndGoWithTheKernel) {
    FakeAll();
    StartKernel();
    // The creator is static and outlives a kernel, so it is cleared here to start from a known
    // state and again at the end of the test.
    CKernel::SetBattleControllerCreator(nullptr);
    EXPECT_EQ(m_kernel->GetBattleController(), nullptr) << "nothing to make one with";
    EXPECT_EQ(m_kernel->GetBattleGameController(), nullptr);

    CKernel::SetBattleControllerCreator(&CFakeController::Make);
    CFakeController::made = 0;
    CFakeController::gone = 0;
    IController* plain = m_kernel->GetBattleController();
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(static_cast<CFakeController*>(plain)->game);
    EXPECT_EQ(m_kernel->GetBattleController(), plain);
    // IBattleView is the second base, so its address can differ from that of the IController;
    // going through CFakeController makes the pointers comparable.
    EXPECT_EQ(IBattleView::GetCurrent(), static_cast<CFakeController*>(plain));
    // Peek returns what exists and makes nothing, unlike the Get functions.
    EXPECT_EQ(m_kernel->PeekBattleGameController(), nullptr);

    // The game controller is made once and becomes the current one.
    IController* game = m_kernel->GetBattleGameController();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(static_cast<CFakeController*>(game)->game);
    EXPECT_EQ(m_kernel->GetBattleGameController(), game);
    EXPECT_EQ(m_kernel->PeekBattleController(), game);
    EXPECT_EQ(IBattleView::GetCurrent(), static_cast<CFakeController*>(game));
    EXPECT_EQ(CFakeController::made, 2);

    // None current: nothing is installed for the effects.
    m_kernel->SetBattleController(nullptr);
    EXPECT_EQ(m_kernel->PeekBattleController(), nullptr);
    EXPECT_EQ(IBattleView::GetCurrent(), nullptr);
    m_kernel->SetBattleController(game);
    ShutdownKernel();
    EXPECT_EQ(IBattleView::GetCurrent(), nullptr);
    EXPECT_EQ(CFakeController::gone, 2);
    CKernel::SetBattleControllerCreator(nullptr);
}

TEST_F(KernelTest, RequestWithoutNetworkFails) {
    FakeAll();
    // Takes out the fake just registered, so the kernel is built without a network.
    CEntityFactory::GetInstance().Unregister("Network");
    MakeKernel();
    bool told = false;
    EXPECT_FALSE(
        m_kernel->SendRequest(1, nullptr, nullptr, false, [&](int reply, const std::string& /*body*/) {
            const bool ok = reply != 0;
            told = !ok;
        }));
    // The completion has run by the time SendRequest returns, with a reply of 0, so a caller hears
    // of the failure although nothing was queued.
    EXPECT_TRUE(told);
}

TEST_F(KernelTest, ServerTimeReachesSystemsThenEntitiesAndTheirDirectChildren) {
    FakeAll();
    MakeKernel();
    auto parent = std::make_unique<CFakeEntity>("Parent", &m_log);
    IEntity* child = parent->AddChild("Child", std::make_unique<CFakeEntity>("Child", &m_log));
    // Two levels below the registered entity, which is too deep for the server time to reach.
    child->AddChild("Grandchild", std::make_unique<CFakeEntity>("Grandchild", &m_log));
    m_kernel->AddEntity("Parent", std::move(parent));
    m_log.calls.clear();
    m_kernel->SetServerTime(1700000000);
    const std::vector<std::string> calls = m_log.With("ServerTime:");
    // 18 systems, 5 entities and the one direct child; the grandchild is missing from the sum.
    ASSERT_EQ(calls.size(), 18u + 5u + 1u);
    // Systems come in byte-wise name order, as for updates. The entities go by name here too,
    // whereas updates follow their registration.
    EXPECT_EQ(calls.front(), "AudioSystem");
    EXPECT_EQ(calls[4], "GameStrategy");
    EXPECT_EQ(calls[5], "GameSystem");
    // Entities by name: Camera, Multiplayer, Parent (then its child), Property, Resource.
    EXPECT_THAT(std::vector<std::string>(calls.begin() + 18, calls.end()),
                ElementsAre("Camera", "Multiplayer", "Parent", "Child", "Property", "Resource"));
    EXPECT_TRUE(m_kernel->IsSynchronised());
    EXPECT_DOUBLE_EQ(m_kernel->GetCurrentTime(), 1700000000.0);
}

}  // namespace

namespace {

// The one clock: the UTC clock until the server answers, then the server's
// time running on with it; tests set it without a server.
TEST_F(KernelTest, TheClockRunsOnTheUtcClockFromTheServersAnswer) {
    FakeAll();
    MakeKernel();
    EXPECT_GE(m_kernel->GetServerTime(), 1700000000) << "the device's UTC clock";
    // A clock moved by hand, so the sums below are exact and don't depend on real time passing.
    int64_t utc = 1000;
    m_kernel->SetUtcClock([&utc] { return utc; });
    EXPECT_EQ(m_kernel->GetServerTime(), 1000);
    EXPECT_FALSE(m_kernel->IsSynchronised());
    // Sets the time without counting as an answer from the server. The time then runs on with the
    // UTC clock: five seconds later it reads 259215 instead of 259210.
    m_kernel->SetClockTime(86400 * 3 + 10);
    EXPECT_EQ(m_kernel->GetServerTime(), 86400 * 3 + 10);
    EXPECT_FALSE(m_kernel->IsSynchronised()) << "no server answer";
    utc += 5;
    EXPECT_EQ(m_kernel->GetServerTime(), 86400 * 3 + 15);
    m_kernel->SetServerTime(1800000000);
    EXPECT_TRUE(m_kernel->IsSynchronised());
    // The kernel's time is the UTC clock plus this offset: 1800000000 - 1005 = 1799998995. An hour
    // later the clock reads 4605, and the sum is 1800003600.
    EXPECT_EQ(m_kernel->GetServerOffset(), 1800000000 - utc);
    utc += 3600;
    EXPECT_EQ(m_kernel->GetServerTime(), 1800003600) << "the server's time runs on";
    EXPECT_DOUBLE_EQ(m_kernel->GetCurrentTime(), 1800003600.0);
    m_kernel->SetServerTime(0);
    EXPECT_EQ(m_kernel->GetServerTime(), 1800003600) << "an empty answer moves nothing";
    // The installed clock reads a local variable, and the kernel outlives this function until
    // TearDown, so it has to be removed here.
    m_kernel->SetUtcClock(nullptr);
}

}  // namespace
