/*
 * Checks the GUI manager as the root of the tree: fades, touch input, events climbing to the
 * receiver, delayed deletion, update order and the entry points of CGUISystem. A recording
 * receiver is attached in SetUp, and the cases drive time by hand with Update, so each fade step
 * is exact and needs no waiting. The last case uses no fixture, because it is about the global
 * manager being torn down at process exit.
 */
#include <cstdlib>
#include <memory>

#include "CGUISystem.h"
#include "IEventReceiver.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUI_ANIM.h"
#include "gui/GuiTestSupport.h"

namespace {

// Keeps every record that reaches the root.
class CRecordingReceiver : public IEventReceiver {
public:
    // Records are copied in, so a test can look at them after the call that raised them has
    // returned. A sender is still a plain pointer and is good for comparing, not for use after its
    // element is deleted.
    std::vector<SGuiEventRecord> events;

    void OnInputEvent(const SGuiEvent& event) override {
        // The GUI manager hands on the records its tree raised.
        events.push_back(static_cast<const SGuiEventRecord&>(event));
    }
    int CountOfType(int type) const {
        int count = 0;
        for (const SGuiEventRecord& event : events) count += !event.IsTouch() && event.id == type ? 1 : 0;
        return count;
    }
};

// Tells when it is deleted.
class CMortal : public CElement {
public:
    // The counter is static and lives on across tests, so a case that reads it sets it to zero
    // first.
    static inline int deleted = 0;
    ~CMortal() override { ++deleted; }
};

class GuiManagerTest : public GuiFixture {
protected:
    CRecordingReceiver m_receiver;

    // The manager pointer belongs to the base fixture, so the base SetUp runs before the receiver
    // is attached.
    void SetUp() override {
        GuiFixture::SetUp();
        m_manager->SetReceiver(&m_receiver);
    }
};

SGuiEventRecord Touch(int phase) { return SGuiEventRecord::Touch(phase, 20.0f, 30.0f, 3); }

}  // namespace

// An update of 0.2 raises the cover by 0.5, so it is complete after 0.4. The report waits for one
// more update, which leaves a frame with the full cover before the receiver hears of it. The
// number given at the start comes back as the event's value.
TEST_F(GuiManagerTest, FadeToBlackReportsOneUpdateAfterTheCoverIsComplete) {
    m_manager->StartFadeToBlack(7, nullptr);
    m_manager->Update(0.2f);
    EXPECT_FLOAT_EQ(m_manager->GetFadeAlpha(), 0.5f);
    m_manager->Update(0.2f);
    EXPECT_FLOAT_EQ(m_manager->GetFadeAlpha(), 1.0f);
    EXPECT_EQ(m_receiver.CountOfType(SGuiEventRecord::kEventFadeToBlackDone), 0);
    EXPECT_EQ(m_manager->GetFadeState(), CGuiManager::kFadeToBlack);

    m_manager->Update(0.2f);
    ASSERT_EQ(m_receiver.CountOfType(SGuiEventRecord::kEventFadeToBlackDone), 1);
    EXPECT_EQ(m_receiver.events.back().value, 7);
    EXPECT_EQ(m_receiver.events.back().sender, m_manager);
    EXPECT_EQ(m_manager->GetFadeState(), CGuiManager::kFadeHeldBlack);

    // Held black: no second report.
    m_manager->Update(0.2f);
    EXPECT_EQ(m_receiver.CountOfType(SGuiEventRecord::kEventFadeToBlackDone), 1);
}

// The fade out starts from full cover and also takes 0.4: it is still running at 0.3 and done at
// 0.3 + 0.1. Here the report comes in the same update that ends the fade. The manager owns the
// overlay and keeps it alive until then.
TEST_F(GuiManagerTest, FadeFromBlackReportsWhenTheCoverIsGoneAndDropsTheOverlay) {
    CMortal::deleted = 0;
    m_manager->StartFadeToBlack(1, std::make_unique<CMortal>());
    m_manager->StartFadeFromBlack(9);
    m_manager->Update(0.3f);
    EXPECT_EQ(m_receiver.CountOfType(SGuiEventRecord::kEventFadeFromBlackDone), 0);
    EXPECT_EQ(CMortal::deleted, 0);
    m_manager->Update(0.1f);
    EXPECT_EQ(m_manager->GetFadeState(), CGuiManager::kFadeNone);
    EXPECT_FLOAT_EQ(m_manager->GetFadeAlpha(), 0.0f);
    ASSERT_EQ(m_receiver.CountOfType(SGuiEventRecord::kEventFadeFromBlackDone), 1);
    EXPECT_EQ(m_receiver.events.back().value, 9);
    EXPECT_EQ(CMortal::deleted, 1);
}

TEST_F(GuiManagerTest, EveryTouchDuringAFadeIsConsumed) {
    CElement* form = Build(R"(<Form id="form_under"><Probe id="button"/></Form>)");
    ASSERT_NE(form, nullptr);
    const int phases[] = {SGuiEventRecord::kTouchBegan, SGuiEventRecord::kTouchMoved,
                          SGuiEventRecord::kTouchEnded};

    m_manager->StartFadeToBlack(0, nullptr);
    for (int phase : phases) EXPECT_EQ(m_manager->OnTouch(Touch(phase)), CElement::kTouchConsumed);
    // The first update completes the cover and the second one reports it, so two are needed to
    // reach the held state.
    m_manager->Update(1.0f);
    m_manager->Update(1.0f);
    ASSERT_EQ(m_manager->GetFadeState(), CGuiManager::kFadeHeldBlack);
    for (int phase : phases) EXPECT_EQ(m_manager->OnTouch(Touch(phase)), CElement::kTouchConsumed);
    m_manager->StartFadeFromBlack(0);
    for (int phase : phases) EXPECT_EQ(m_manager->OnTouch(Touch(phase)), CElement::kTouchConsumed);
    // An empty log shows that the probe was not even asked in any of the three fade states, rather
    // than asked and overruled.
    EXPECT_TRUE(m_log.empty());

    m_manager->Update(1.0f);
    ASSERT_EQ(m_manager->GetFadeState(), CGuiManager::kFadeNone);
    EXPECT_EQ(m_manager->OnTouch(Touch(SGuiEventRecord::kTouchBegan)), CElement::kTouchIgnored);
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch button"}));
}

// Touches arrive in pixels and are divided by the content scale: 100 / 0.5 = 200 and 50 / 0.5 =
// 100. The phase and touch id are kept as they came.
TEST_F(GuiManagerTest, TheLastTouchIsKeptInDesignUnits) {
    CGuiManager::SetContentScale(0.5f);
    m_manager->OnTouch(SGuiEventRecord::Touch(SGuiEventRecord::kTouchMoved, 100.0f, 50.0f, 4));
    EXPECT_EQ(m_manager->GetLastTouch().phase, SGuiEventRecord::kTouchMoved);
    EXPECT_FLOAT_EQ(m_manager->GetLastTouch().x, 200.0f);
    EXPECT_FLOAT_EQ(m_manager->GetLastTouch().y, 100.0f);
    EXPECT_EQ(m_manager->GetLastTouch().touchId, 4);
}

// The event passes the group and the form on its way up, and the sender is still the button when
// it arrives. A touch record given to the same method stops there, so the receiver's count stays
// at one.
TEST_F(GuiManagerTest, GuiEventsClimbToTheReceiverWithTheirSender) {
    CElement* form =
        Build(R"(<Form id="form_events"><Element id="group"><Element id="button"/></Element></Form>)");
    CElement* button = form->FindElement("button");
    SGuiEventRecord click = SGuiEventRecord::GuiEvent(SGuiEventRecord::kEventClick, button, 42);
    EXPECT_EQ(button->OnEvent(click), 0);
    ASSERT_EQ(m_receiver.events.size(), 1u);
    EXPECT_EQ(m_receiver.events[0].sender, button);
    EXPECT_EQ(m_receiver.events[0].GetEventType(), SGuiEventRecord::kEventClick);
    EXPECT_EQ(m_receiver.events[0].value, 42);

    // Touches do not climb.
    EXPECT_EQ(button->OnEvent(Touch(SGuiEventRecord::kTouchBegan)), 0);
    EXPECT_EQ(m_receiver.events.size(), 1u);
}

TEST_F(GuiManagerTest, DeleteLaterDetachesAtOnceAndDeletesAtTheNextUpdate) {
    CMortal::deleted = 0;
    CElement* form = Build(R"(<Form id="form_gone"><Element id="group"/></Form>)");
    CElement* inner = form->AddChild(std::make_unique<CMortal>(), false);
    CElement* top = m_manager->AddChild(std::make_unique<CMortal>(), false);

    // One element is nested and the other sits directly under the manager, so both kinds of parent
    // are covered. Each parent loses its child at once, but the pointers remain valid until the
    // next Update, which is why top can be passed in again below.
    m_manager->DeleteLater(inner);
    m_manager->DeleteLater(top);
    EXPECT_EQ(form->GetChildCount(), 1);
    EXPECT_EQ(m_manager->GetChildCount(), 1);
    EXPECT_EQ(m_manager->GetPendingDeleteCount(), 2u);
    EXPECT_EQ(CMortal::deleted, 0);
    // A second request for a queued element changes nothing.
    m_manager->DeleteLater(top);
    EXPECT_EQ(m_manager->GetPendingDeleteCount(), 2u);

    m_manager->Update(0.016f);
    EXPECT_EQ(CMortal::deleted, 2);
    EXPECT_EQ(m_manager->GetPendingDeleteCount(), 0u);
    EXPECT_EQ(m_manager->FindElement("group"), form->FindElement("group"));
}

// Updates follow the child list, topmost first, so B comes before A; drawing goes the other way.
// The clock is read before the update and compared as a difference, so its starting value does not
// matter.
TEST_F(GuiManagerTest, UpdatesRunInListOrderAndAdvanceTheClock) {
    class COrdered : public CElement {
    protected:
        void OnUpdate(float) override {
            if (CProbe::log != nullptr) CProbe::log->push_back("update " + m_id);
        }
    };
    m_creator.Register<COrdered>("Ordered");
    Build(R"(<Element><Ordered id="A"/><Ordered id="B"/></Element>)");
    const double before = CGuiManager::GetClock();
    m_manager->Update(0.5f);
    EXPECT_EQ(m_log, (std::vector<std::string>{"update B", "update A"}));
    EXPECT_DOUBLE_EQ(CGuiManager::GetClock(), before + 0.5);
}

TEST_F(GuiManagerTest, TheLayoutPassLaysOutEveryFormAgainstTheScreen) {
    CGUISystem::LayoutPass(1334, 750);  // no forms: nothing to do
    CElement* form =
        Build(R"(<Form id="form_layout"><Element id="bar" height="80" valign="bottom"/></Form>)");
    CGUISystem::LayoutPass(1334, 750);
    EXPECT_FLOAT_EQ(form->GetArrangedSize().x, 1334.0f);
    // The bar is aligned to the bottom of a screen 750 high and is 80 high itself, so it starts at
    // 750 - 80 = 670.
    EXPECT_FLOAT_EQ(form->FindElement("bar")->GetWorldPosition().y, 670.0f);
}

TEST_F(GuiManagerTest, TheGuiSystemIsTheKernelsRootForTouches) {
    CGUISystem system;
    Build(R"(<Element><Probe id="button"/></Element>)");
    static_cast<CProbe*>(m_manager->FindElement("button"))->answer = CElement::kTouchConsumed;
    // The kernel's record carries kind, phase, position and touch id.
    EXPECT_EQ(system.OnTouch(SGuiEvent{1, 0, 5.0f, 5.0f, 2}), CElement::kTouchConsumed);
    EXPECT_EQ(m_log, (std::vector<std::string>{"touch button"}));
    // The fixture attached its receiver to the manager directly. Finding null there shows that the
    // system passes its receiver on to the same manager.
    system.SetEventReceiver(nullptr);
    EXPECT_EQ(m_manager->GetReceiver(), nullptr);
}

// A process that exits with the GUI tree still up (a library's exit, as
// Xlib's on a lost display) tears the global manager down among the statics:
// its elements still stop their tweens through the action managers then.
TEST(GuiManagerTeardownTest, AnExitWithTheTreeAndItsTweensStillUpEndsCleanly) {
    // Earlier cases leave threads behind; a plain fork could inherit a held lock.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so the tree and the tween it leaves behind do not
    // touch this one. The wait is prepared for 10 seconds and advanced by 0.1, so it is still
    // running at the exit. std::exit runs the destructors of static objects, which is the teardown
    // being checked; a crash there would end the child by a signal instead of code 0. The action
    // manager is held by a static pointer, so the exit does not destroy it and the elements can
    // still reach it.
    EXPECT_EXIT(
        {
            CGuiManager* manager = CGuiManager::GetInstance();
            CElement* box = manager->AddChild(std::make_unique<CElement>(), true);
            // Still alive at the exit, as the kernel's is.
            static CGUIActionManager* actions = new CGUIActionManager();
            auto* wait = static_cast<CUICallFuncInterval*>(actions->CreateAction(37));
            wait->Prepare(10.0f);
            wait->Run(box);
            actions->Update(0.1f);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
