/*
 * Drives a CKernel built mostly from logging fakes and checks the order in which it creates,
 * initialises, updates and ends what it holds. Most tests register the fakes, make or start the
 * kernel, clear the shared call log, do one thing and compare the log entries that carry a prefix.
 * The fakes have to be registered before the kernel is made, because its construction already asks
 * the factory for its systems and entities. Clearing the log between the steps matters too, as
 * creation and start write to the same log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "KernelRunner.h"
#include "kernel/KernelTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// KernelRegistrationOrder() without its four entities: Property, Camera, Multiplayer and Resource.
// The expected Init order of Start and, read backwards, the Exit order of shutdown are both built
// from it, so a change to one list has to be made in the other.
const std::vector<std::string> kSystemsInRegistrationOrder = {
    "AudioSystem",      "DataSystem", "RenderSystem", "TextSystem",    "GUISystem",  "MotionSystem",
    "SceneManager",     "GameSystem", "Network",      "TimerSystem",   "UserSystem", "GuideSystem",
    "UserActionSystem", "WebClient",  "EffectSystem", "WeatherSystem", "IAPSystem",  "GameStrategy",
};

TEST_F(KernelTest, ConstructionCreatesTheTwentyTwoInTheirOrder) {
    FakeAll();
    MakeKernel();
    EXPECT_THAT(m_log.With("Create:"), ElementsAreArray(KernelRegistrationOrder()));
    // Entities are initialised when registered, systems only by Start.
    EXPECT_THAT(m_log.With("Init:"), ElementsAre("Property", "Camera", "Multiplayer", "Resource"));
    for (const std::string& name : kSystemsInRegistrationOrder)
        EXPECT_NE(m_kernel->GetSystem(name), nullptr) << name;
    // Systems and entities are looked up separately: an entity's name finds nothing through
    // GetSystem.
    for (const char* name : {"Property", "Camera", "Multiplayer", "Resource"}) {
        EXPECT_NE(m_kernel->GetEntity(name), nullptr) << name;
        EXPECT_EQ(m_kernel->GetSystem(name), nullptr) << name;
    }
}

TEST_F(KernelTest, StartInitialisesSystemsInRegistrationOrderThenMakesTheStartEntities) {
    FakeAll();
    MakeKernel();
    // Drops the four Init entries that construction wrote for the entities, so that what remains
    // comes from Start alone.
    m_log.calls.clear();
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    std::vector<std::string> expected = kSystemsInRegistrationOrder;
    // Start makes these three after the last system is initialised, and each is initialised as it
    // is registered, so they follow the systems in the log.
    expected.insert(expected.end(), {"Script", "Scheduler", "Movie"});
    EXPECT_THAT(m_log.With("Init:"), ElementsAreArray(expected));
    EXPECT_EQ(m_kernel->GetState(), CKernel::kStateRunning);
    EXPECT_NE(m_kernel->GetScript(), nullptr);
    EXPECT_NE(m_kernel->GetMovie(), nullptr);
}

TEST_F(KernelTest, FrameUpdatesSystemsByNameThenEntitiesByRegistration) {
    FakeAll();
    StartKernel();
    m_log.calls.clear();
    m_kernel->Update(0.02f);
    const std::vector<std::string> updates = m_log.With("Update:");
    // Upper case sorts before lower case, so "GUISystem" comes before "GameStrategy", and 't'
    // before 'y' puts "GameStrategy" before "GameSystem".
    const std::vector<std::string> expected = {
        // Systems, byte-wise by name: "GameStrategy" before "GameSystem".
        "AudioSystem", "DataSystem", "EffectSystem", "GUISystem", "GameStrategy", "GameSystem", "GuideSystem",
        "IAPSystem", "MotionSystem", "Network", "RenderSystem", "SceneManager", "TextSystem", "TimerSystem",
        "UserActionSystem", "UserSystem", "WeatherSystem", "WebClient",
        // Entities in the order they were registered.
        "Property", "Camera", "Multiplayer", "Resource", "Script", "Scheduler", "Movie"};
    EXPECT_THAT(updates, ElementsAreArray(expected));
    // m_lastDt starts at -1, so this also fails if the update never reached the camera.
    EXPECT_FLOAT_EQ(dynamic_cast<CFakeEntity*>(m_kernel->GetEntity("Camera"))->m_lastDt, 0.02f);
}

TEST_F(KernelTest, NothingIsSteppedBeforeStart) {
    FakeAll();
    MakeKernel();
    m_log.calls.clear();
    // Time is counted even before Start, while no system or entity is stepped.
    m_kernel->Update(0.02f);
    EXPECT_TRUE(m_log.With("Update:").empty());
    EXPECT_FLOAT_EQ(m_kernel->GetTotalTime(), 0.02f);
}

TEST_F(KernelTest, DuplicateEntityIsSharedAndReleasedAtZero) {
    FakeAll();
    MakeKernel();
    // The newcomer writes to a log of its own, so its end can't be confused with that of the
    // entity already registered.
    SCallLog second;
    IEntity* first = m_kernel->AddEntity("Progress", std::make_unique<CFakeEntity>("Progress", &m_log));
    // Adding under a name in use raises the use count and returns the entity already held. The one
    // passed in is destroyed within the call, so callers must go on with the returned pointer.
    IEntity* again = m_kernel->AddEntity("Progress", std::make_unique<CFakeEntity>("Progress#2", &second));
    EXPECT_EQ(again, first);
    EXPECT_EQ(m_kernel->GetEntityUseCount("Progress"), 2);
    // The newcomer is ended and deleted without ever being initialised.
    EXPECT_THAT(second.calls, ElementsAre("Exit:Progress#2", "Delete:Progress#2"));

    // The count falls from 2 to 1 and the entity stays. The next release brings it to 0, which
    // ends and deletes it, and a third finds nothing and returns false.
    EXPECT_TRUE(m_kernel->ReleaseEntity("Progress"));
    EXPECT_EQ(m_kernel->GetEntity("Progress"), first);
    m_log.calls.clear();
    EXPECT_TRUE(m_kernel->ReleaseEntity("Progress"));
    EXPECT_EQ(m_kernel->GetEntity("Progress"), nullptr);
    EXPECT_THAT(m_log.calls, ElementsAre("Exit:Progress", "Delete:Progress"));
    EXPECT_FALSE(m_kernel->ReleaseEntity("Progress"));
}

TEST_F(KernelTest, ReleasedEntityLeavesThePostUpdateList) {
    FakeAll();
    StartKernel();
    IEntity* entity = m_kernel->AddEntity("Battle", std::make_unique<CFakeEntity>("Battle", &m_log));
    m_kernel->AddPostUpdate(entity);
    // Adding the same entity again has no effect: it is still post-updated once per frame.
    m_kernel->AddPostUpdate(entity);
    m_log.calls.clear();
    m_kernel->Update(0.01f);
    EXPECT_THAT(m_log.With("PostUpdate:"), ElementsAre("Battle"));
    m_kernel->ReleaseEntity("Battle");
    m_kernel->Update(0.01f);  // would step a deleted entity
    // The log was not cleared after the first frame, so the single "Battle" is that frame's entry
    // and the second frame added none.
    EXPECT_THAT(m_log.With("PostUpdate:"), ElementsAre("Battle"));
}

TEST_F(KernelTest, RemoveAllEntitiesGoesFromTheLastAndKeepsPostUpdatesWhenEmpty) {
    FakeAll();
    MakeKernel();
    m_log.calls.clear();
    m_kernel->RemoveAllEntities();
    EXPECT_THAT(m_log.With("Exit:"), ElementsAre("Resource", "Multiplayer", "Camera", "Property"));
    EXPECT_EQ(m_kernel->GetEntity("Property"), nullptr);
    // The pointer behind GetProperty is reset along with the registration, so it doesn't dangle.
    EXPECT_EQ(m_kernel->GetProperty(), nullptr);

    // Lives on the test's stack and is never registered, so the kernel knows it only through the
    // post-update list.
    CFakeEntity outside("Outside", &m_log);
    m_kernel->AddPostUpdate(&outside);
    m_kernel->RemoveAllEntities();  // nothing registered: the list stays
    // Needed because Update steps nothing until the kernel is started.
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    m_log.calls.clear();
    m_kernel->Update(0.01f);
    EXPECT_THAT(m_log.With("PostUpdate:"), ElementsAre("Outside"));
    // The fixture shuts the kernel down after this function has returned, when a pointer to the
    // local entity left in the list would be dangling.
    m_kernel->RemovePostUpdate(&outside);
}

TEST_F(KernelTest, EntityUpdateReachesChildrenButPostUpdateDoesNot) {
    FakeAll();
    StartKernel();
    auto parent = std::make_unique<CFakeEntity>("Parent", &m_log);
    parent->AddChild("Child", std::make_unique<CFakeEntity>("Child", &m_log));
    // The unique_ptr is empty after the move, so the pointer for AddPostUpdate is taken from the
    // return value.
    IEntity* registered = m_kernel->AddEntity("Parent", std::move(parent));
    m_kernel->AddPostUpdate(registered);
    m_log.calls.clear();
    m_kernel->Update(0.01f);
    const std::vector<std::string> updates = m_log.With("Update:");
    // Searched for, not compared by position, since the other systems and entities log their
    // updates in the same frame.
    EXPECT_NE(std::find(updates.begin(), updates.end(), "Child"), updates.end());
    EXPECT_THAT(m_log.With("PostUpdate:"), ElementsAre("Parent"));
}

TEST_F(KernelTest, ShutdownExitsSystemsInReverseAfterTheEntities) {
    FakeAll();
    StartKernel();
    m_log.calls.clear();
    ShutdownKernel();
    // Registration order backwards: the three made by Start were registered last and therefore
    // leave first. The systems follow only when all the entities are gone.
    std::vector<std::string> expected = {"Movie",       "Scheduler", "Script",  "Resource",
                                         "Multiplayer", "Camera",    "Property"};
    expected.insert(expected.end(), kSystemsInRegistrationOrder.rbegin(), kSystemsInRegistrationOrder.rend());
    EXPECT_THAT(m_log.With("Exit:"), ElementsAreArray(expected));
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);
}

TEST_F(KernelTest, AReleasedEntityIsForgottenByItsCachedPointer) {
    FakeAll();
    StartKernel();
    struct SCached {
        const char* name;
        IEntity* (CKernel::*get)() const;
    };
    // Pairs each name with the getter that returns its cached pointer, so one loop can compare the
    // getter with the lookup by name.
    const SCached cached[] = {{"Camera", &CKernel::GetCamera},
                              {"Resource", &CKernel::GetResource},
                              {"Script", &CKernel::GetScript},
                              {"Scheduler", &CKernel::GetScheduler},
                              {"Movie", &CKernel::GetMovie}};
    for (const SCached& entity : cached) {
        SCOPED_TRACE(entity.name);
        ASSERT_NE((m_kernel->*entity.get)(), nullptr);
        EXPECT_EQ((m_kernel->*entity.get)(), m_kernel->GetEntity(entity.name));
        // Raises the use count to 2, so the first release below leaves the entity in place and the
        // second removes it. The newcomer has no log, which the fake allows.
        m_kernel->AddEntity(entity.name, std::make_unique<CFakeEntity>("again", nullptr));
        EXPECT_TRUE(m_kernel->ReleaseEntity(entity.name));
        EXPECT_NE((m_kernel->*entity.get)(), nullptr) << "one use is left";
        EXPECT_TRUE(m_kernel->ReleaseEntity(entity.name));
        EXPECT_EQ((m_kernel->*entity.get)(), nullptr);
    }
    // A release nobody registered is named in the log.
    testing::internal::CaptureStderr();
    // Capturing starts before this call because the messages are written during shutdown. SetUp
    // emptied the factory, so no release is registered for either name.
    ShutdownKernel();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, testing::HasSubstr("no release registered for BattlePatches"));
    EXPECT_THAT(log, testing::HasSubstr("no release registered for GuiCreators"));
}

TEST_F(KernelTest, ARegisteredReleaseRunsInTheShutdownsOrder) {
    FakeAll();
    StartKernel();
    // The callbacks hold a reference to this local, so the shutdown that runs them has to take
    // place inside the test.
    std::vector<std::string> released;
    // Registered in another order than they are expected to run in, which shows that the shutdown
    // sets the order and not the registration.
    for (const char* name : {"Protobuf", "GuiCreators", "BattlePatches"}) {
        CEntityFactory::GetInstance().RegisterRelease(name, [&released, name] {
            // The kernel itself goes between the GUI's and the battle's releases.
            released.push_back(std::string(name) +
                               (CKernel::PeekInstance() != nullptr ? " with" : " without"));
        });
    }
    ShutdownKernel();
    EXPECT_THAT(released, ElementsAre("GuiCreators with", "BattlePatches without", "Protobuf without"));
}

TEST_F(KernelTest, NamesWithoutCreatorAreSkipped) {
    // Only the kernel's own classes: the higher libraries registered nothing.
    MakeKernel();
    // No fakes here, so these come from the classes the kernel registers itself, while names that
    // nobody registered give null and don't stop the construction.
    EXPECT_NE(m_kernel->GetSystem("TimerSystem"), nullptr);
    EXPECT_NE(m_kernel->GetSystem("GameSystem"), nullptr);
    EXPECT_NE(m_kernel->GetProperty(), nullptr);
    EXPECT_EQ(m_kernel->GetSystem("SceneManager"), nullptr);
    EXPECT_EQ(m_kernel->GetEntity("Camera"), nullptr);
    // Start, a frame and a draw all have to cope with the systems and entities that are absent.
    m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    m_kernel->Update(1.0f / 60.0f);
    m_kernel->Draw();
    EXPECT_EQ(m_kernel->GetState(), CKernel::kStateRunning);
}

TEST_F(KernelTest, HeadlessRunCreatesStartsRunsAndShutsDown) {
    // The names listed here are the ones left without a fake, so the run goes through their real
    // classes.
    FakeAll({"AudioSystem", "Property", "Resource", "DataSystem", "RenderSystem", "TextSystem",
             "MotionSystem", "GameSystem", "TimerSystem", "EffectSystem", "WeatherSystem"});
    EXPECT_EQ(RunHeadlessFrames(30), 0);
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);
    // GameStrategy is not in the list above, so its fake logs one update per frame: 30 frames, 30
    // entries.
    EXPECT_EQ(m_log.With("Update:GameStrategy").size(), 30u);
    // A negative frame count is refused with 1, where a finished run returns 0.
    EXPECT_EQ(RunHeadlessFrames(-1), 1);
}

}  // namespace
