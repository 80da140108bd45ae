/*
 * Checks message boxes shown over a recording host scene: which answer the host hears, how the box
 * closes and which id it leaves in the MsgBoxId setting. The fixture opens the host through the
 * harness; a test then shows a box on it, steps a frame, and clicks or goes back. Answers filters
 * what the host recorded, while BoxOpen reads the scene stack. The item box also compares its list
 * with the counts in the fake corps entity, which the harness registers as "Multiplayer".
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CEntityFactory.h"
#include "SceneHarness.h"
#include "dialogs/CSceneMessageBox.h"
#include "scene/dialogs/DialogTestSupport.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

using Events = std::vector<std::pair<int, std::string>>;

// The answers among the events a host heard.
Events Answers(const CSceneTestHost* host) {
    // Other kinds of event are dropped and the order is kept, so a comparison with an expected
    // list also catches an answer sent twice.
    Events answers;
    for (const auto& event : host->events) {
        if (event.first == CSceneMessageBox::kAnswerKind) answers.push_back(event);
    }
    return answers;
}

// A stack entry counts with or without a leading "+", so the box is found in either form of the
// entry.
bool Holds(const std::vector<std::string>& stack, const std::string& name) {
    for (const std::string& entry : stack) {
        if (entry == name || entry == "+" + name) return true;
    }
    return false;
}

class MessageBoxTest : public ::testing::Test {
protected:
    CSceneHarness m_harness{
        [](CEntityFactory& factory) { factory.Register<CFakeCorpsEntity>("Multiplayer"); }};
    // Set by SetUp and not deleted here. It stops being usable once its scene ends, which the
    // restart test has to respect.
    CSceneTestHost* m_host = nullptr;

    void SetUp() override {
        m_host = dynamic_cast<CSceneTestHost*>(m_harness.Open(CSceneTestHost::kName));
        ASSERT_NE(m_host, nullptr);
    }
    // Showing a box writes its id here. The setting outlives the box, so it can be read after the
    // answer.
    int MsgBoxId() const { return m_harness.GetKernel()->GetSettings().GetInt("MsgBoxId"); }
    bool BoxOpen() const { return Holds(m_harness.Stack(), CSceneMessageBox::kName); }
    CFakeCorpsEntity* Corps() const {
        return dynamic_cast<CFakeCorpsEntity*>(m_harness.GetKernel()->GetEntity("Multiplayer"));
    }
};

TEST_F(MessageBoxTest, TheAnswerReachesTheSceneBeneathAndTheBoxCloses) {
    // One host serves all the cases, so each must end with its box gone and the host on top again.
    // Going back closes the box without an answer, and a disabled OK neither answers nor closes.
    enum class EDo { kOk, kCancel, kBack };
    struct Case {
        const char* what;
        int id;
        bool okEnabled;
        EDo action;
        Events heard;
        bool staysOpen;
        // Gone in the very frame of the answer: no close animation.
        bool goneAtOnce;
    };
    const Case cases[] = {
        {"ok", 16, true, EDo::kOk, {{15, "10000"}}, false, false},
        {"cancel", 16, true, EDo::kCancel, {{15, "10001"}}, false, true},
        {"back", 16, true, EDo::kBack, {}, false, false},
        {"ok disabled", 16, false, EDo::kOk, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the answer of an earlier case would still be in the list and fail the
        // comparison below.
        m_host->events.clear();
        CSceneBase* box = ShowMessageBox(m_host, c.id, "remind", "msg_demo_text", false, c.okEnabled);
        ASSERT_NE(box, nullptr);
        m_harness.Step();
        ASSERT_TRUE(BoxOpen());
        switch (c.action) {
            case EDo::kOk:
                // The click has to land even in the disabled case; what differs there is that no
                // answer follows.
                ASSERT_TRUE(m_harness.Click("btn_ok"));
                break;
            case EDo::kCancel:
                ASSERT_TRUE(m_harness.Click("btn_cancel"));
                break;
            case EDo::kBack:
                // Going back is called on the scene directly, so it needs a step of its own before
                // the checks.
                box->OnBack(m_harness.GetKernel());
                m_harness.Step();
                break;
        }
        EXPECT_EQ(Answers(m_host), c.heard);
        EXPECT_EQ(MsgBoxId(), c.id);
        if (c.staysOpen) {
            // Waiting 0.3 s rules out a box that is merely slow to close. Nothing has closed it by
            // then, so going back does, and the next case starts on a bare host.
            m_harness.Wait(0.3f);
            EXPECT_TRUE(BoxOpen());
            box->OnBack(m_harness.GetKernel());
        } else {
            // After OK or back the box is still on the stack here, playing its close animation;
            // after cancel it has already left.
            EXPECT_EQ(BoxOpen(), !c.goneAtOnce);
        }
        EXPECT_TRUE(m_harness.StepUntil([&] { return !BoxOpen(); }, 30));
        EXPECT_EQ(m_harness.Top(), m_host);
    }
}

TEST_F(MessageBoxTest, BoxSevenRestartsOnTheLogoAndAnswersNobody) {
    ASSERT_NE(ShowMessageBox(m_host, CSceneMessageBox::kRestartBoxId, "remind", "msg_demo_text", true, true),
              nullptr);
    m_harness.Step();
    // The click as the GUI raises it, without a frame: the restart ends the host at the next one.
    m_harness.Raise(SGuiEventRecord::kEventClick, "btn_ok");
    // Read before any further frame, because the restart ends the host and m_host must not be used
    // after that.
    EXPECT_EQ(Answers(m_host), Events{});
    EXPECT_EQ(MsgBoxId(), 7);
    EXPECT_EQ(m_harness.GetManager()->GetChangeTarget(), "SceneLogo");
    // The logo has to be the only scene left, so the stack's size is checked as well as its front.
    EXPECT_TRUE(m_harness.StepUntil([&] {
        const std::vector<std::string> stack = m_harness.Stack();
        return stack.size() == 1 && stack.front() == "SceneLogo";
    }));
}

TEST_F(MessageBoxTest, TwoBoxesAnswerEachItsOwnHost) {
    ASSERT_NE(ShowMessageBox(m_host, 16, "remind", "msg_demo_text", false, true), nullptr);
    m_harness.Step();
    // A second host of the same name opens above the first box. The two share a name, so the test
    // tells them apart by pointer.
    auto* second = dynamic_cast<CSceneTestHost*>(m_harness.Open(CSceneTestHost::kName));
    ASSERT_NE(second, nullptr);
    ASSERT_NE(ShowMessageBox(second, 20, "remind", "msg_demo_text", false, true), nullptr);
    m_harness.Step();
    EXPECT_EQ(MsgBoxId(), 20);

    ASSERT_TRUE(m_harness.Click("btn_ok"));
    EXPECT_EQ(Answers(second), (Events{{15, "10000"}}));
    EXPECT_EQ(Answers(m_host), Events{});
    // The second box has to finish closing first, so that the close that follows reaches the
    // second host and uncovers the first box.
    ASSERT_TRUE(m_harness.StepUntil([&] { return m_harness.Top() == second; }));
    m_harness.GetManager()->CloseScene("");
    ASSERT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() == CSceneMessageBox::kName; }));

    ASSERT_TRUE(m_harness.Click("btn_ok"));
    EXPECT_EQ(Answers(m_host), (Events{{15, "10000"}}));
    // The setting keeps the id of the box shown last: answering box 16 does not put 16 back over
    // 20.
    EXPECT_EQ(MsgBoxId(), 20);
}

TEST_F(MessageBoxTest, TheItemBoxListsTheRequiredCountsRedWhereThePlayerIsShort) {
    // The player holds 2 of item 1001 and has been given none of 1101, so both rows below come up
    // short.
    Corps()->items[1001] = 2;
    CVarSet items;
    // The list is flat, an id followed by its required count: 5 of item 1001, then 3 of item 1101.
    // Four values therefore make two cells.
    for (int value : {1001, 5, 1101, 3}) CVarSet::AddInt(items, value);
    CSceneBase* box = ShowMessageBoxWithItems(m_host, 30, "remind", "msg_items_text", items, false, true);
    ASSERT_NE(box, nullptr);
    m_harness.Step();
    auto* grid = dynamic_cast<CRepeater*>(box->FindElement("rpt_item"));
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->GetItemCount(), 2);
    const std::pair<int, const char*> expected[] = {{1001, "5"}, {1101, "3"}};
    for (int i = 0; i < 2; ++i) {
        CElement* cell = grid->GetItem(i);
        ASSERT_NE(cell, nullptr);
        // Cell and button both carry the item's id as their tag, and the label shows the required
        // count, not the 2 held.
        EXPECT_EQ(cell->GetTag(), expected[i].first);
        ASSERT_NE(cell->FindElement("btn_grid"), nullptr);
        EXPECT_EQ(cell->FindElement("btn_grid")->GetTag(), expected[i].first);
        auto* count = dynamic_cast<CLabel*>(cell->FindElement("lbl_count"));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->GetStringValue(), expected[i].second);
        EXPECT_EQ(count->GetColor(), CSceneMessageBoxWithItems::kShortColour);
    }
    // A cell's button shows the tip of its item.
    ASSERT_TRUE(m_harness.Click("btn_grid"));
    EXPECT_TRUE(m_harness.StepUntil([&] { return m_harness.Stack().back() == "SceneTip"; }, 5));
    // The tip lies over the box, so it is closed before the box is filled and clicked again.
    m_harness.GetManager()->CloseScene("SceneTip");
    m_harness.Step();
    // Held in full: the count keeps its own colour.
    Corps()->items[1101] = 3;
    // Filling works on a box already open and replaces its rows. Holding exactly 3 of the 3
    // required is enough to lose the short colour.
    FillMessageBoxItems(box, items);
    EXPECT_NE(grid->GetItem(1)->FindElement("lbl_count")->GetColor(),
              CSceneMessageBoxWithItems::kShortColour);

    // An odd list empties the grid; the box still answers.
    CVarSet odd;
    // Item 1101 has no count here. The whole list is refused, so even the complete pair 1001, 5
    // gives no cell.
    for (int value : {1001, 5, 1101}) CVarSet::AddInt(odd, value);
    FillMessageBoxItems(box, odd);
    EXPECT_EQ(grid->GetItemCount(), 0);
    ASSERT_TRUE(m_harness.Click("btn_ok"));
    EXPECT_EQ(Answers(m_host), (Events{{15, "10000"}}));
}

TEST_F(MessageBoxTest, ASingleButtonBoxShowsOnlyACentredOk) {
    // The fifth argument asks for the single button, the sixth enables OK.
    CSceneBase* box = ShowMessageBox(m_host, 16, "remind", "msg_demo_text", true, true);
    ASSERT_NE(box, nullptr);
    m_harness.Step();
    CElement* ok = box->FindElement("btn_ok");
    CElement* cancel = box->FindElement("btn_cancel");
    ASSERT_NE(ok, nullptr);
    ASSERT_NE(cancel, nullptr);
    // Cancel stays in the form and is only hidden, which is why it is looked up and tested for
    // visibility.
    EXPECT_FALSE(cancel->IsVisible());
    const SGuiRect& button = ok->GetScreenBounds();
    const SGuiRect& window = box->GetForm()->GetScreenBounds();
    // The two centres are compared, not the left edges, with one unit allowed for rounding.
    EXPECT_NEAR(button.x + button.w / 2.0f, window.x + window.w / 2.0f, 1.0f);
    ASSERT_TRUE(m_harness.Click("btn_ok"));
    EXPECT_EQ(Answers(m_host), (Events{{15, "10000"}}));
}

}  // namespace
