/*
 * Runs a view controller without a graphics context, over a recording device, and checks what it
 * passes on to the kernel, the store system and the touch filter. The kernel, the entity factory,
 * the touch tracker and the view's static values are shared by the whole process, so the fixture
 * resets them around each of its tests. Load starts the kernel through ViewDidLoad and only then
 * lays out the device and installs the filter, which writes into the fixture's touch list.
 * Application events and store notifications reach the view through the one notification centre it
 * shares with the delegate.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "CEntityFactory.h"
#include "CIAPProtocol.h"
#include "CKernel.h"
#include "CUserSystem.h"
#include "SAppConfig.h"
#include "ViewController.h"
#include "app/AppTestSupport.h"
#include "graphics/recording/knRecordingGraphics.h"
#include "input/knTouchTracker.h"
#include "platform/knNotificationCenter.h"
#include "platform/knStoreReview.h"
#include "ports/ITouchFilter.h"

namespace {

// The phase is 0 for began, 1 for moved and 2 for ended, as the filter below numbers them; the
// position is in design units.
struct STouchSeen {
    int phase = 0;
    int id = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// Takes every touch that passes the kernel's gates.
class CRecordingTouchFilter : public ITouchFilter {
public:
    // Has to be set before the first touch arrives, since Add writes straight through it. The list
    // is not owned and must outlive the kernel that holds the filter.
    std::vector<STouchSeen>* seen = nullptr;
    bool OnTouchBegan(CKernel*, int id, float x, float y) override { return Add(0, id, x, y); }
    bool OnTouchMoved(CKernel*, int id, float x, float y) override { return Add(1, id, x, y); }
    bool OnTouchEnded(CKernel*, int id, float x, float y) override { return Add(2, id, x, y); }
    bool Add(int phase, int id, float x, float y) {
        seen->push_back({phase, id, x, y});
        return true;
    }
};

// A purchase system that only records its binding.
class CFakeIAPSystem : public IEntity, public IIAPSystem {
public:
    // Static because the factory makes the entity and the test holds no pointer to it. The values
    // therefore outlast the kernel, and SetUp has to put them back to 0 and null.
    static inline int bindings = 0;
    static inline CIAPProtocol* bound = nullptr;
    bool Init(CKernel*) override { return true; }
    bool Exit(CKernel*) override { return true; }
    void BindPlatform(CIAPProtocol* platform) override {
        ++bindings;
        bound = platform;
    }
    void SetProductIdentifier(int, const std::string&) override {}
    int GetProductCount() const override { return 0; }
    const SStoreProduct* GetProductAt(int) const override { return nullptr; }
    const SStoreProduct* FindProduct(int) const override { return nullptr; }
    const SStoreProduct* FindProductById(const std::string&) const override { return nullptr; }
    void SetProductPriceText(int, const std::string&) override {}
};

class ViewControllerTest : public ::testing::Test {
protected:
    CTempWritableFolder m_folder;
    // Declared before the view, which is constructed with it, so that it is also destroyed after
    // the view.
    knNotificationCenter m_notifications;
    knRecordingGraphics m_device;
    std::unique_ptr<ViewController> m_view;
    std::vector<STouchSeen> m_touches;

    void SetUp() override {
        CEntityFactory& factory = CEntityFactory::GetInstance();
        factory.Clear();
        // The fake takes the store system's name, so the kernel binds its platform to it and the
        // binding can be counted. The user system is the real one.
        factory.Register<CFakeIAPSystem>("IAPSystem");
        factory.Register<CUserSystem>("UserSystem");
        CFakeIAPSystem::bindings = 0;
        CFakeIAPSystem::bound = nullptr;
        ViewController::ResetProcessValues();
        // A finger left down by an earlier test could otherwise be taken for the nearest one to a
        // touch of this test.
        knTouchTracker::GetInstance().Clear();
        m_view = std::make_unique<ViewController>(m_notifications);
        m_view->SetDevice(&m_device);
    }

    void TearDown() override {
        m_view.reset();
        // PeekInstance makes no kernel, so this does nothing for a test that has already shut its
        // own down or never loaded one.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
        knTouchTracker::GetInstance().Clear();
        ViewController::ResetProcessValues();
    }

    // The view loaded on a 1334 x 750 point screen of the given scale, the
    // device laid out as the render system would lay it out.
    CKernel* Load(float screenScale = 1.0f, int viewWidth = 1334, int viewHeight = 750) {
        SViewEnvironment environment;
        environment.viewWidth = viewWidth;
        environment.viewHeight = viewHeight;
        environment.screenScale = screenScale;
        environment.hasContext = false;
        environment.machine = "x86_64";
        // Starts the kernel, so the layout and the filter below can only be set after this call.
        m_view->ViewDidLoad(environment);
        CKernel* kernel = CKernel::PeekInstance();
        const SScreenLayout& screen = kernel->GetScreen();
        // With the default view this is a 667 x 375 design on 1334 x 750 pixels, the 2 pixels per
        // unit by which the touch test expects points to be divided.
        m_device.Init(screen.designWidth, screen.designHeight, 0, m_view->GetScreenWidth(),
                      m_view->GetScreenHeight());
        auto filter = std::make_unique<CRecordingTouchFilter>();
        // The list belongs to the fixture and TearDown shuts the kernel down first, so the
        // filter's pointer stays valid for as long as touches can arrive.
        filter->seen = &m_touches;
        kernel->SetTouchFilter(std::move(filter));
        return kernel;
    }
};

TEST_F(ViewControllerTest, ALongFrameReachesTheKernelAsAtMostTheClamp) {
    CKernel* kernel = Load();
    struct Row {
        float given;
        float reached;
    };
    const Row rows[] = {{3.0f, 0.05f}, {0.05f, 0.05f}, {0.016f, 0.016f}, {0.0f, 0.0f}};
    for (const Row& row : rows) {
        // The total keeps growing from row to row, so each row measures its own difference: 3.0 s
        // may add only 0.05 s, while 0.016 s passes unchanged.
        const float before = kernel->GetTotalTime();
        m_view->Update(row.given);
        EXPECT_NEAR(kernel->GetTotalTime() - before, row.reached, 1e-6f) << "dt " << row.given;
    }
}

TEST_F(ViewControllerTest, LoadingStartsOneKernelAndBindsTheStoreOnce) {
    CKernel* kernel = Load();
    EXPECT_EQ(kernel->GetState(), CKernel::kStateRunning);
    EXPECT_TRUE(ViewController::IsViewCreated());
    EXPECT_EQ(CFakeIAPSystem::bindings, 1);
    EXPECT_NE(CFakeIAPSystem::bound, nullptr);
    auto* users = dynamic_cast<CUserSystem*>(kernel->GetSystem("UserSystem"));
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->GetHostValue(), 10);
    // Phone class 0 on the 1334 x 750 screen: the 667 x 375 design.
    EXPECT_EQ(kernel->GetScreen().designWidth, 667);
    EXPECT_EQ(kernel->GetScreen().designHeight, 375);

    // A second load with a default environment must be ignored: the same kernel, still one
    // binding, and the width of the first load.
    SViewEnvironment again;
    m_view->ViewDidLoad(again);
    EXPECT_EQ(CKernel::PeekInstance(), kernel);
    EXPECT_EQ(CFakeIAPSystem::bindings, 1);
    EXPECT_EQ(m_view->GetScreenWidth(), 1334);
}

TEST_F(ViewControllerTest, TheServerSettingsComeFromTheConfigurationFile) {
    {
        // The inner scope closes the stream, so the whole text is on disk before Load reads it.
        std::ofstream file(m_folder.File("server.json"));
        file << R"({"serverUrl": "https://game.example.org/hb", "salt": 4242, "pin": "AB:CD:EF"})";
    }
    ResetAppConfig();
    CKernel* kernel = Load();
    EXPECT_STREQ(kernel->GetSettings().GetString("CURL"), "https://game.example.org/hb");
    EXPECT_EQ(kernel->GetSettings().GetInt("Salt"), 4242);
    EXPECT_STREQ(kernel->GetSettings().GetString("FPrint"), "AB:CD:EF");
    // Ends the kernel and the view here, so that no configured value is in use while the settings
    // are cleared. TearDown then finds neither and skips both.
    kernel->Shutdown();
    m_view.reset();
    ResetAppConfig();
    std::filesystem::remove(m_folder.File("server.json"));
    // These settings are set on the class and not on one kernel, so they would reach the kernels
    // of later tests if they were not emptied.
    CKernel::SetServerSettings({});
}

TEST_F(ViewControllerTest, TheScreenSizeFollowsTheContentScale) {
    struct Row {
        float screenScale;
        float contentScale;
        int width;
        int height;
    };
    // Both rows end at the same pixels: 1334 x 750 points at scale 1, and 667 x 375 points at
    // scale 2. EnableRetinaDisplay is expected to return false in the first row and true in the
    // second.
    const Row rows[] = {{1.0f, 1.0f, 1334, 750}, {2.0f, 2.0f, 1334, 750}};
    for (const Row& row : rows) {
        ViewController::ResetProcessValues();
        ViewController view(m_notifications);
        view.SetDevice(&m_device);
        SViewEnvironment environment;
        environment.viewWidth = row.screenScale == 1.0f ? 1334 : 667;
        environment.viewHeight = row.screenScale == 1.0f ? 750 : 375;
        environment.screenScale = row.screenScale;
        environment.hasContext = false;
        view.ViewDidLoad(environment);
        EXPECT_EQ(ViewController::GetContentScale(), row.contentScale);
        EXPECT_EQ(view.GetScreenWidth(), row.width);
        EXPECT_EQ(view.GetScreenHeight(), row.height);
        // Already at the requested scale: answered at once.
        EXPECT_EQ(view.EnableRetinaDisplay(true), row.screenScale != 1.0f);
        // The next row's view must start its own kernel with its own environment.
        CKernel::PeekInstance()->Shutdown();
    }
}

TEST_F(ViewControllerTest, TouchesReachTheKernelInDesignUnitsWithTrackedIds) {
    Load();
    // The view's centre is the design's centre; the device has 2 pixels per unit.
    m_view->TouchesBegan({{667.0f, 375.0f}, {100.0f, 50.0f}});
    // (120, 60) is about 22 points from the second finger at (100, 50) and far from the first, so
    // the move belongs to the second. The cancel that follows lifts that finger and arrives as
    // phase 2, just like an end.
    m_view->TouchesMoved({{120.0f, 60.0f}});
    m_view->TouchesCancelled({{120.0f, 60.0f}});
    m_view->TouchesEnded({{667.0f, 375.0f}});
    // Nothing is down any more: this move is dropped before the kernel.
    m_view->TouchesMoved({{10.0f, 10.0f}});

    ASSERT_EQ(m_touches.size(), 5u);
    // The shared tracker keeps counting ids up after a Clear, so the ids depend on the tests run
    // before and are read from the events here.
    const int first = m_touches[0].id;
    const int second = m_touches[1].id;
    EXPECT_NE(first, second);
    const STouchSeen expected[] = {{0, first, 333.5f, 187.5f},
                                   {0, second, 50.0f, 25.0f},
                                   {1, second, 60.0f, 30.0f},
                                   {2, second, 60.0f, 30.0f},
                                   {2, first, 333.5f, 187.5f}};
    for (size_t i = 0; i < m_touches.size(); ++i) {
        EXPECT_EQ(m_touches[i].phase, expected[i].phase) << i;
        EXPECT_EQ(m_touches[i].id, expected[i].id) << i;
        EXPECT_FLOAT_EQ(m_touches[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(m_touches[i].y, expected[i].y) << i;
    }
    EXPECT_EQ(knTouchTracker::GetInstance().GetTouchCount(), 0);
}

// ReorientTouch is static, so no view or kernel is needed. Code 1 gives b = 300 - 20 = 280, code 2
// gives a = 200 - 20 = 180 and code 3 gives b = 300 - 10 = 290. Code 7 leaves the point as it is,
// like code 0.
TEST(ViewControllerReorientTest, EachOrientationCodeMapsTheViewPoint) {
    struct Row {
        unsigned orientation;
        float a;
        float b;
    };
    // (px, py) = (10, 20) on a logical 300 x 200 device.
    const Row rows[] = {
        {0, 10.0f, 20.0f}, {1, 10.0f, 280.0f}, {2, 180.0f, 10.0f}, {3, 20.0f, 290.0f}, {7, 10.0f, 20.0f},
    };
    for (const Row& row : rows) {
        const SOrientedPoint point =
            ViewController::ReorientTouch(row.orientation, 10.0f, 20.0f, 300.0f, 200.0f);
        EXPECT_FLOAT_EQ(point.a, row.a) << "orientation " << row.orientation;
        EXPECT_FLOAT_EQ(point.b, row.b) << "orientation " << row.orientation;
    }
}

TEST_F(ViewControllerTest, OnlyLandscapeIsOfferedAndANotchedPhoneKeepsToTheRight) {
    struct Row {
        bool tablet;
        bool bottomUnsafe;
        int mask;
        int preferred;
        int deviceClass;
    };
    // Bit n of the mask stands for orientation n: 24 is bits 3 and 4, and 8 is bit 3 alone. Only
    // the phone with an unsafe bottom loses orientation 4; a tablet keeps both. The class counts 2
    // for a tablet and 1 for an unsafe bottom.
    const Row rows[] = {
        {false, false, 24, 4, 0},
        {false, true, 8, 3, 1},
        {true, false, 24, 4, 2},
        {true, true, 24, 4, 3},
    };
    for (const Row& row : rows) {
        ViewController view(m_notifications);
        view.SetDevice(&m_device);
        SViewEnvironment environment;
        environment.tablet = row.tablet;
        environment.bottomUnsafe = row.bottomUnsafe;
        environment.hasContext = false;
        view.ViewDidLoad(environment);
        EXPECT_EQ(view.SupportedInterfaceOrientations(), row.mask);
        EXPECT_EQ(view.PreferredInterfaceOrientationForPresentation(4), row.preferred);
        EXPECT_EQ(ViewController::DeviceClassFor(row.tablet, row.bottomUnsafe), row.deviceClass);
        CKernel::PeekInstance()->Shutdown();
    }
    // Orientation 1 is not a landscape one, so the answer falls back to 3. This view was never
    // loaded.
    EXPECT_EQ(m_view->PreferredInterfaceOrientationForPresentation(1), 3);
    for (int orientation = 0; orientation <= 5; ++orientation) {
        EXPECT_EQ(m_view->ShouldAutorotateToInterfaceOrientation(orientation),
                  orientation == 3 || orientation == 4);
    }
    EXPECT_EQ(AppDelegate(m_notifications).SupportedInterfaceOrientationsForWindow(), 24);
}

TEST_F(ViewControllerTest, ASpinnerHoldsTheKernelBusyAndAnEmptySlotChangesNothing) {
    CKernel* kernel = Load();
    // The kernel stays busy from a begin to the end of the same kind; purchase and restore are
    // tracked apart.
    m_notifications.Post("kInAppPurchaseBeginNotification");
    EXPECT_EQ(kernel->GetState(), CKernel::kStateBusy);
    EXPECT_TRUE(m_view->IsBusy());
    // The restore's end does not end the purchase's spinner.
    m_notifications.Post("kInAppRestoreEndNotification");
    EXPECT_EQ(kernel->GetState(), CKernel::kStateBusy);
    m_notifications.Post("kInAppPurchaseEndNotification");
    EXPECT_EQ(kernel->GetState(), CKernel::kStateRunning);
    EXPECT_FALSE(m_view->IsBusy());

    m_notifications.Post("kInAppRestoreBeginNotification");
    EXPECT_EQ(kernel->GetState(), CKernel::kStateBusy);
    m_notifications.Post("kInAppRestoreEndNotification");
    EXPECT_EQ(kernel->GetState(), CKernel::kStateRunning);
}

TEST_F(ViewControllerTest, TheLifeCycleNeverMakesAKernelAndTerminationEndsTheOneThereIs) {
    AppDelegate application(m_notifications);
    int terminations = 0;
    // The observer writes to a local variable, while the centre lives on in the fixture, so it has
    // to be removed before the test returns.
    m_notifications.AddObserver(kAppWillTerminateNotification, this, [&terminations] { ++terminations; });
    application.DidEnterBackground();
    application.WillEnterForeground();
    application.WillTerminate();
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);

    Load();
    application.WillTerminate();
    EXPECT_EQ(CKernel::PeekInstance(), nullptr);
    // The notification is posted on both terminations, with a kernel or without one.
    EXPECT_EQ(terminations, 2);
    m_notifications.RemoveObserver(this);
}

class CEditBox : public IEditBox {
public:
    std::string text;
    std::string GetEditText() const override { return text; }
    int GetMaxLength() const override { return -1; }
    void SetEditText(const std::string& value) override { text = value; }
};

TEST_F(ViewControllerTest, GoingToTheBackgroundClosesTheKeyboard) {
    Load();
    CEditBox box;
    // The box is a local and is gone when TearDown destroys the view, so the keyboard should be
    // closed by then.
    m_view->GetKeyboard().Open(&box);
    ASSERT_TRUE(m_view->GetKeyboard().IsEditing());
    AppDelegate application(m_notifications);
    application.DidEnterBackground();
    EXPECT_FALSE(m_view->GetKeyboard().IsEditing());
    application.WillEnterForeground();
}

TEST(ReviewPromptTest, ThePromptIsAskedOnTheFirstAndEveryTenthCallAfter) {
    CReviewPrompt prompt;
    std::vector<int> asked;
    // 21 calls are just enough to see the prompt come back twice, ten calls apart.
    for (int call = 1; call <= 21; ++call) {
        if (prompt.RequestEveryTenth()) asked.push_back(call);
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 11, 21}));
    EXPECT_EQ(prompt.GetCallCount(), 21);
    EXPECT_EQ(prompt.GetRequestCount(), 3);
}

}  // namespace
