/*
 * Tests the top bar that screens share: its rolling currency numbers, the dot on the store button,
 * the store page that waits for the server time, and the way back. A small scene built on
 * CSceneTmpForm carries the bar; the fixture registers it, adds a fake corps and a fake store, and
 * publishes amounts as kernel properties. A changed property reaches the matching label, which
 * rolls to the new amount over several frames. Opening the store sends a request, and the page
 * appears only after the test has replied to it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CElement.h"
#include "CEntityFactory.h"
#include "CSceneTmpForm.h"
#include "PayCenter.pb.h"
#include "SceneEvent.h"
#include "SceneHarness.h"
#include "builders/CostBuilders.h"
#include "builders/LabelBuilders.h"
#include "scene/dialogs/DialogTestSupport.h"
#include "systems/CTextSystem.h"
#include "util/CVarSet.h"
#include "widgets/CButton.h"
#include "widgets/CLabel.h"

namespace {

// A full-screen mode screen: the top bar set up in Init, the form named by
// argument 0 (else "form_top_bar").
class CTopBarScene : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneTopBarTest";
    bool Init(CKernel* /*kernel*/) override { return SetupTopBar(); }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    bool OnEntry(const IVarSet& arguments) override {
        const char* form = arguments.GetCount() > 0 ? arguments.GetString(0) : "form_top_bar";
        // A form that cannot be loaded makes the entry fail, so Open gives no usable scene and the
        // asserts on it stop the test.
        if (!LoadForm(form, false)) return false;
        // The dot is an element of the form, so it can only be refreshed once the form is loaded.
        RefreshPurchaseDot(this);
        return true;
    }
};

class TopBarTest : public ::testing::Test {
protected:
    // The real reply receiver keeps the opens that wait for the server time.
    CSceneHarness m_harness{[](CEntityFactory& factory) {
        UseTableScreens({"SceneData"});
        factory.Register<CFakeCorpsEntity>("Multiplayer");
    }};
    CFakeCorpsEntity* m_corps = nullptr;
    // The kernel owns this object; the pointer is kept so a test can change what the store offers.
    CFakePurchase* m_store = nullptr;

    // Takes back what UseTableScreens set up while the harness was built. The two lists of names
    // have to match, or an entry would outlast the test.
    void TearDown() override { ForgetTableScreens({"SceneData"}); }
    void SetUp() override {
        CKernel* kernel = m_harness.GetKernel();
        m_corps = dynamic_cast<CFakeCorpsEntity*>(kernel->GetEntity("Multiplayer"));
        ASSERT_NE(m_corps, nullptr);
        // The static cast holds because the entity handed over on the same line is a
        // CFakePurchase.
        m_store =
            static_cast<CFakePurchase*>(kernel->AddEntity("Purchase", std::make_unique<CFakePurchase>()));
        // The corps publishes these as unsaved int settings.
        const int zero = 0;
        // The settings have to exist, as ints starting at 0, before a test publishes to them. Item
        // 100 gets none on purpose: a test below relies on it having no property of its own.
        for (const char* name : {"Gold", "Medal", "Hawk", "Item1003"}) {
            kernel->GetSettings().Add(name, CVariableTable::kTypeInt, &zero);
        }
        // The scene exists only in this test, so the registry has to learn its name before Open
        // can create it.
        m_harness.GetManager()->GetRegistry().Register(CTopBarScene::kName,
                                                       std::make_unique<CSceneCreator<CTopBarScene>>());
    }
    CSceneBase* Open(const char* form = nullptr) {
        CVarSet arguments;
        // Without a form the arguments stay empty and the scene falls back to "form_top_bar".
        if (form != nullptr) CVarSet::AddString(arguments, form);
        return m_harness.Open(CTopBarScene::kName, arguments);
    }
    std::string Text(const std::string& path) const {
        auto* label = dynamic_cast<CLabel*>(m_harness.Find(path));
        // A missing element, or one that is not a label, gives a text no amount can equal, so the
        // check fails with a readable value and no null is followed.
        return label != nullptr ? label->GetStringValue() : "<none>";
    }
    // Only the property changes here. The amounts held by the fake corps are separate, so a test
    // sets those first and then publishes.
    void Publish(const char* name, int value) { m_harness.GetKernel()->SetIntProperty(name, value); }
};

TEST_F(TopBarTest, ARolledNumberPassesThroughItsMiddleAndEndsOnItsTarget) {
    ASSERT_NE(Open(), nullptr);
    auto* label = dynamic_cast<CLabel*>(m_harness.Find("lbl_gold_num"));
    ASSERT_NE(label, nullptr);
    struct Case {
        const char* start;
        int target;
        std::vector<const char*> shown;  // at 0, 0.2 and 0.4 s
    };
    // A roll takes 0.4 s and moves evenly: halfway from 1200 to 1500 lies 1350, and the same holds
    // counting down.
    const Case cases[] = {{"1200", 1500, {"1200", "1350", "1500"}}, {"1500", 1200, {"1500", "1350", "1200"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        label->SetString(c.start);
        PublicMethod::RollLabelNumber(label, c.target);
        std::vector<std::string> shown;
        // A step of no length runs the roll's first frame, so the start value is seen before any
        // time is counted.
        m_harness.Step(0.0f);
        shown.push_back(label->GetStringValue());
        m_harness.Step(0.2f);
        shown.push_back(label->GetStringValue());
        m_harness.Step(0.2f);
        shown.push_back(label->GetStringValue());
        // The expected texts are turned into strings so that contents are compared and not
        // pointers.
        EXPECT_EQ(shown, std::vector<std::string>(c.shown.begin(), c.shown.end()));
    }
    // A second roll starts from the number shown and stops the first.
    label->SetString("1200");
    // A roll's first frame shows its start.
    PublicMethod::RollLabelNumber(label, 1500);
    m_harness.Step(0.0f);
    m_harness.Step(0.2f);
    // The first roll stands at 1350 here. Half of the way from there to 1000 is 1350 - 175 = 1175;
    // starting again from 1200 would give 1100 instead.
    PublicMethod::RollLabelNumber(label, 1000);
    m_harness.Step(0.0f);
    m_harness.Step(0.2f);
    EXPECT_EQ(label->GetStringValue(), "1175");
    m_harness.Wait(0.5f);
    // Had the first roll gone on as well, it would have pulled the label towards 1500.
    EXPECT_EQ(label->GetStringValue(), "1000");
}

TEST_F(TopBarTest, ACurrencyChangeRollsOnlyTheLabelThatShowsIt) {
    ASSERT_NE(Open(), nullptr);
    CElement* first = m_harness.Find("gbox_cost_other_info/lbl_other_cost_num");
    CElement* second = m_harness.Find("gbox_cost_other_info_2/lbl_other_cost_num");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The tag tells which item a cost label shows, so the bar can match a changed property to it.
    first->SetTag(100);
    second->SetTag(1003);
    m_corps->gold = 1500;
    // The corps holds 40 medals from here on, but none are published yet. The label must stay at 0
    // until they are, which shows that another currency's change does not touch it.
    m_corps->medal = 40;
    m_corps->items[1003] = 7;
    m_corps->items[100] = 9;
    Publish("Gold", 1500);
    Publish("Item1003", 7);
    Publish("Hawk", 5);
    // Longer than the 0.4 s of a roll, so the labels rest on their final numbers.
    m_harness.Wait(0.5f);
    EXPECT_EQ(Text("lbl_gold_num"), "1500");
    EXPECT_EQ(Text("lbl_medal_num"), "0");
    EXPECT_EQ(Text("gbox_cost_other_info_2/lbl_other_cost_num"), "7");
    // "Item1003" is not the property of item 100.
    EXPECT_EQ(Text("gbox_cost_other_info/lbl_other_cost_num"), "0");
    Publish("Medal", 40);
    m_harness.Wait(0.5f);
    EXPECT_EQ(Text("lbl_medal_num"), "40");
}

TEST_F(TopBarTest, AFormWithoutTheBarChangesNothing) {
    CSceneBase* scene = Open("form_placeholder");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetForm(), nullptr);
    m_corps->gold = 10;
    // The form has no labels for these, so each change has to pass without finding one, and the
    // scene stays on top.
    Publish("Gold", 10);
    Publish("Item1003", 3);
    m_harness.Wait(0.5f);
    EXPECT_EQ(m_harness.Top(), scene);
}

TEST_F(TopBarTest, ThePurchaseDotFollowsTheStoresFirstOffer) {
    // Set before the scene opens, because the dot is first refreshed as the form loads.
    m_store->available = true;
    ASSERT_NE(Open(), nullptr);
    CElement* dot = m_harness.Find("img_purchase_dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->IsVisible());
    m_store->available = false;
    // Changing the store alone does not move the dot; this event makes the scene ask again. No
    // step follows, so the dot changes while the event is being raised.
    RaiseSceneEvent("SceneEvent_Purchase", nullptr);
    EXPECT_FALSE(dot->IsVisible());
}

// A cost prompt's store page waits for the server time as the top bar's does.
TEST_F(TopBarTest, ThePurchasePageOpensWithItsValueOnceTheServerTimeIsKnown) {
    ASSERT_NE(Open(), nullptr);
    PublicMethod::OpenPurchasePage(m_harness.GetKernel(), 1002);
    m_harness.Step();
    // The time is not known yet, so the page is held back and exactly one request is waiting.
    EXPECT_EQ(m_harness.GetManager()->FindScene(CSceneTmpForm::kPurchaseScene), nullptr);
    ASSERT_EQ(m_harness.GetNetwork().GetPendingCount(), 1u);
    PayCenter::IntRtArgs time;
    time.set_code(1);
    time.set_value(1700000000);
    // The reply answers the waiting request; the page that was held back opens in the step after
    // it.
    ASSERT_TRUE(m_harness.GetNetwork().Reply(time));
    m_harness.Step();
    EXPECT_EQ(m_harness.Stack().back(), CSceneTmpForm::kPurchaseScene);
}

TEST_F(TopBarTest, TheStoreOpensOnceTheServerTimeIsKnownAndBackCloses) {
    ASSERT_NE(Open(), nullptr);
    // The first opening goes through the button, and like the cost prompt it has to wait for the
    // reply.
    ASSERT_TRUE(m_harness.Click("btn_purchase"));
    m_harness.Step();
    EXPECT_EQ(m_harness.GetManager()->FindScene(CSceneTmpForm::kPurchaseScene), nullptr);
    ASSERT_EQ(m_harness.GetNetwork().GetPendingCount(), 1u);
    PayCenter::IntRtArgs time;
    time.set_code(1);
    time.set_value(1700000000);
    ASSERT_TRUE(m_harness.GetNetwork().Reply(time));
    m_harness.Step();
    EXPECT_EQ(m_harness.Stack().back(), CSceneTmpForm::kPurchaseScene);
    m_harness.GetManager()->CloseScene("");
    // Closing may take several frames, and the bar's scene must be on top again before its button
    // can be clicked.
    ASSERT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() == CTopBarScene::kName; }));

    // Known now: the store opens at once, once the button takes clicks again
    // (its lock runs down while its pictures, loaded in real time, are there).
    CElement* purchase = m_harness.Find("btn_purchase");
    ASSERT_NE(purchase, nullptr);
    // The deadline only bounds a hang: a loaded machine loads them late.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    // The pictures load in real time, so the loop really sleeps between frames; stepping alone
    // would spin without giving them time.
    while (!purchase->IsReady() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_harness.Step();
    }
    // The button's lock only runs down once its pictures are there, so this wait has to come after
    // the loop.
    m_harness.Wait(1.0f);
    ASSERT_TRUE(m_harness.Click("btn_purchase"));
    // No reply is given this time: the page is up right after the click, as the time from the
    // first request is kept.
    EXPECT_EQ(m_harness.Stack().back(), CSceneTmpForm::kPurchaseScene);
    m_harness.GetManager()->CloseScene("");
    ASSERT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() == CTopBarScene::kName; }));
    ASSERT_TRUE(m_harness.Click("btn_back"));
    EXPECT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() != CTopBarScene::kName; }));
}

// The back button spans the title bar; its icon stays left of the title's
// text, short or long, inside the plate, and a tap on it goes back.
TEST_F(TopBarTest, TheBackIconKeepsLeftOfTheTitleAndGoesBack) {
    CKernel* kernel = m_harness.GetKernel();
    // The two test titles go into the string table before a scene asks for them. The third title,
    // "campaign_title", is not added here.
    kernel->GetTextSystem()->GetStringTable().SetString("test_title_short", "Map");
    kernel->GetTextSystem()->GetStringTable().SetString("test_title_long",
                                                        "The Chapters Of The Long Western March");
    for (const char* title : {"test_title_short", "test_title_long", "campaign_title"}) {
        SCOPED_TRACE(title);
        CSceneBase* scene = Open("form_campaign_chapter");
        ASSERT_NE(scene, nullptr);
        scene->SetTitle(title);
        m_harness.Step();
        const auto* label = dynamic_cast<CLabel*>(m_harness.Find("lbl_title"));
        const CElement* icon = m_harness.Find("img_back_icon");
        const CElement* plate = m_harness.Find("img_title_back");
        ASSERT_NE(label, nullptr);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(plate, nullptr);
        // An icon can be visible itself and still be hidden by its parent, so both are asked.
        ASSERT_TRUE(icon->IsVisible() && icon->IsParentVisible());
        const SGuiRect text = label->GetDesignBounds();
        const SGuiRect mark = icon->GetDesignBounds();
        const SGuiRect bar = plate->GetDesignBounds();
        // A centred short title starts where its text does, inside the label.
        const float textLeft = text.x + (text.w - label->GetTextWidth(false)) / 2.0f *
                                            (label->GetHTextAlign() == CElement::kAlignCenter ? 1.0f : 0.0f);
        EXPECT_GT(mark.w, 0.0f);
        // The icon ends before the text begins and starts within the plate, and the label ends
        // within the plate on the other side.
        EXPECT_LE(mark.x + mark.w, textLeft);
        EXPECT_GE(mark.x, bar.x);
        EXPECT_LE(text.x + text.w, bar.x + bar.w);

        // The click is aimed at the icon, not at the button, to show that the icon does not keep
        // the tap from going back. Leaving the scene also clears the way for the next title.
        ASSERT_TRUE(m_harness.Click("img_back_icon"));
        EXPECT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() != CTopBarScene::kName; }));
    }
}

// A form shown by name with the top bar: its store button opens the store once the
// server's time is known, its back button leaves the form.
TEST_F(TopBarTest, TheTopBarOfAFormShownByNameOpensTheStoreAndGoesBack) {
    CVarSet arguments;
    CVarSet::AddString(arguments, "form_top_bar");
    // The general form scene is used here and not the one defined above, so the bar has to work
    // without a screen of its own.
    ASSERT_NE(m_harness.Open("SceneForm", arguments), nullptr);
    m_harness.Wait(0.5f);
    // Captioned as the store it opens.
    const auto* button = dynamic_cast<const GUI::CButton*>(m_harness.Find("btn_purchase"));
    ASSERT_NE(button, nullptr);
    // The button's text is compared as a key, not as the words it shows.
    EXPECT_EQ(button->GetText(), "purchase_title");
    ASSERT_TRUE(m_harness.Click("btn_purchase"));
    m_harness.Step();
    EXPECT_EQ(m_harness.GetManager()->FindScene(CSceneTmpForm::kPurchaseScene), nullptr);
    // One request only: the click must not ask for the time twice.
    ASSERT_EQ(m_harness.GetNetwork().GetPendingCount(), 1u);
    PayCenter::IntRtArgs time;
    time.set_code(1);
    time.set_value(1700000000);
    ASSERT_TRUE(m_harness.GetNetwork().Reply(time));
    m_harness.Step();
    ASSERT_EQ(m_harness.Stack().back(), CSceneTmpForm::kPurchaseScene);
    // The store is closed by name, and the form beneath has to be on top again before its back
    // button is tried.
    m_harness.GetManager()->CloseScene(CSceneTmpForm::kPurchaseScene);
    ASSERT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() == "SceneForm"; }));
    m_harness.Wait(0.5f);
    ASSERT_TRUE(m_harness.Click("btn_back"));
    // Looks for the scene anywhere in the manager, so a form merely covered by another scene would
    // not pass as closed.
    EXPECT_TRUE(
        m_harness.StepUntil([&] { return m_harness.GetManager()->FindScene("SceneForm") == nullptr; }, 10));
}

}  // namespace
