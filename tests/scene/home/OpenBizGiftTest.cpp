/*
 * Opens the gift screen with different argument lists and checks what comes of it: boxes raised,
 * gold gained and the gift remembered in the progress entity. One harness serves the whole table,
 * so gold and granted gifts carry over from row to row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CKernel.h"
#include "SceneHarness.h"
#include "builders/BuilderTools.h"
#include "corps/CCorps.h"
#include "player/CEntityMultiplayer.h"
#include "progress/CEntityProgress.h"
#include "util/CVarSet.h"

namespace {

// The gift screen opened as a news link opens it, over the demo pay table
// (row 601 gives 5,000 gold).
class OpenBizGiftTest : public ::testing::Test {
protected:
    CSceneHarness m_harness;
    CEntityProgress* m_progress = nullptr;
    CCorps* m_corps = nullptr;

    void SetUp() override {
        CKernel* kernel = m_harness.GetKernel();
        auto* multiplayer = static_cast<CEntityMultiplayer*>(
            kernel->AddEntity("Multiplayer", std::make_unique<CEntityMultiplayer>()));
        ASSERT_NE(multiplayer, nullptr);
        multiplayer->InitPlayerCorps();
        m_corps = multiplayer->GetCurrentCorps();
        ASSERT_NE(m_corps, nullptr);
        m_progress =
            static_cast<CEntityProgress*>(kernel->AddEntity("Progress", std::make_unique<CEntityProgress>()));
        ASSERT_NE(m_progress, nullptr);
    }
    // Opens the screen with the ints and lets it leave; the boxes it raised.
    size_t OpenWith(const std::vector<int>& ints) {
        // Boxes are counted as a difference, because the harness's list may still hold some from
        // before this call.
        const size_t before = m_harness.GetBoxes().size();
        CVarSet arguments;
        for (int value : ints) CVarSet::AddInt(arguments, value);
        m_harness.Open("SceneOpenBizGift", arguments);
        m_harness.Step();
        m_harness.Step();
        for (const std::string& name : m_harness.Stack())
            EXPECT_EQ(name.find("SceneOpenBizGift"), std::string::npos);
        return m_harness.GetBoxes().size() - before;
    }
};

TEST_F(OpenBizGiftTest, AValidGiftIsGrantedOnceAndEveryRefusalSaysSo) {
    struct SCase {
        const char* name;
        std::vector<int> arguments;
        bool refused;
        int gold;
    };
    // The gold column is the total gained since the start, so row order matters: the first 601
    // brings it to 5000, the second is refused and it stays 5000. A wrong number of arguments
    // leaves quietly, while a single id that cannot be granted raises a box.
    const SCase cases[] = {
        {"no arguments", {}, false, 0},
        {"two arguments", {601, 601}, false, 0},
        {"the highest refused id", {599}, true, 0},
        {"a low id", {12}, true, 0},
        {"no pay row", {602}, true, 0},
        {"granted", {601}, false, 5000},
        {"granted again", {601}, true, 5000},
    };
    const int start = m_corps->GetGold();
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.name);
        const size_t boxes = OpenWith(row.arguments);
        EXPECT_EQ(boxes, row.refused ? 1u : 0u);
        // The count is checked again here because a failed EXPECT does not stop the test, and
        // back() needs a box to read.
        if (row.refused && boxes == 1) {
            // The player reads the text, not its key.
            const std::string text = PublicMethod::Localise(m_harness.GetKernel(), "btn_check_email_2");
            // A text equal to its key would mean the lookup found no translation, and the
            // comparison below would then prove little.
            EXPECT_NE(text, "btn_check_email_2");
            EXPECT_EQ(m_harness.GetBoxes().back().text, text);
            EXPECT_EQ(m_harness.GetBoxes().back().id, 0);
            EXPECT_EQ(m_harness.GetBoxes().back().titleKey, "");
        }
        EXPECT_EQ(m_corps->GetGold() - start, row.gold);
        // The box stays up over the screen below until it is answered.
        if (boxes == 1) m_harness.GetManager()->CloseScene("");
        m_harness.Step();
    }
    // A grant is recorded under its id; the refused ids 599 and 602 must leave no record.
    EXPECT_TRUE(m_progress->HasBizGift(601));
    EXPECT_FALSE(m_progress->HasBizGift(599));
    EXPECT_FALSE(m_progress->HasBizGift(602));
}

}  // namespace
