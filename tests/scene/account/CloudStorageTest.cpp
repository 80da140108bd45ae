/*
 * Drives the cloud save screen through a start-up harness and plays the server by hand. Open sets
 * the account state, opens the screen and runs a frame; the tests then answer its queued request
 * and read back labels, visibility and enabled state. ReplyInfo checks that the latest command is
 * the record request, so it has to follow an Open that sent one. The save and load tests go on
 * through message boxes, where a command is sent only after the box is confirmed.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "../startup/StartupFixture.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "RegisterEntityCreators.h"
#include "builders/BuilderTools.h"
#include "corps/CEntityHeadquarters.h"
#include "daily/CEntityAchievement.h"
#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "online/CSceneCloudStorage.h"
#include "profile/CEntityStage.h"
#include "widgets/CLabel.h"

namespace {

// Writes the summary with the game's own writer, so the tests feed the screen the same text form
// that it has to read back. The time is fixed because no test looks at it.
std::string Summary(int stageId, int medal, int money, int version) {
    SSaveSummary summary;
    summary.Time = 1700000000;
    summary.StageId = stageId;
    summary.Medal = medal;
    summary.Money = money;
    summary.Version = version;
    std::string text;
    CDataSystem::WriteSaveSummary(summary, text);
    return text;
}

class CloudStorageTest : public ::testing::Test {
protected:
    CStartupHarness m_harness{[](CEntityFactory& factory) { RegisterEntityCreators(factory); }};
    CSceneCloudStorage* m_screen = nullptr;

    void SetUp() override { m_harness->Step(); }
    CUserSystem* Users() const { return m_harness.System<CUserSystem>("UserSystem"); }
    std::string Local(const char* key) const { return PublicMethod::Localise(m_harness.Kernel(), key); }
    // Passing false restores an empty account id, which the screen treats as no bound account: it
    // sends nothing and shows the login note.
    void Open(bool bound = true) {
        Users()->RestoreAccount(bound ? "account-1" : "", "Captain", "open-1", false);
        m_screen = dynamic_cast<CSceneCloudStorage*>(m_harness->Open(CSceneCloudStorage::kName));
        ASSERT_NE(m_screen, nullptr);
        m_harness->Step();
    }
    std::string Text(const std::string& path) const {
        auto* label = dynamic_cast<CLabel*>(m_harness->Find(path));
        return label != nullptr ? label->GetStringValue() : "<none>";
    }
    // A missing element counts as hidden, so false does not tell an absent path from an invisible
    // one. Enabled follows the same rule.
    bool Visible(const std::string& path) const {
        CElement* element = m_harness->Find(path);
        return element != nullptr && element->IsVisible();
    }
    bool Enabled(const std::string& path) const {
        CElement* element = m_harness->Find(path);
        return element != nullptr && element->IsEnabled();
    }
    // Code 1 brings a record and 18 says there is none; extra carries the summary text and cd the
    // load cool-down in seconds. The step afterwards gives the screen a frame before the checks.
    void ReplyInfo(int code, const std::string& extra, int cd) {
        ASSERT_EQ(m_harness.SentCommands().back(), PayCenter::GetRecordInfo);
        PayCenter::GetRecordInfoRtArgs reply;
        reply.set_code(code);
        reply.set_extra(extra);
        reply.set_cd(cd);
        ASSERT_TRUE(m_harness->GetNetwork().Reply(reply));
        m_harness->Step();
    }
};

TEST_F(CloudStorageTest, WithNoBoundAccountNothingIsAskedAndTheLoginNoteShows) {
    Open(false);
    EXPECT_TRUE(m_harness.SentCommands().empty());
    EXPECT_TRUE(Visible("gbox_needlogin"));
    EXPECT_FALSE(Visible("gbox_wait"));
    EXPECT_FALSE(Enabled("btn_save"));
    EXPECT_FALSE(Enabled("btn_load"));
    // A binding made while the screen shows asks at once.
    Users()->SetPendingAccount("account-1", "Captain");
    // With an empty master id, this outcome makes the pending account the bound one. No frame runs
    // before the checks, so the screen has to send its request within this call.
    Users()->OnBindAccountResult("", "open-1", CUserSystem::kBindAlreadyBound);
    EXPECT_EQ(m_harness.CountSent(PayCenter::GetRecordInfo), 1);
    EXPECT_TRUE(Visible("gbox_wait"));
}

TEST_F(CloudStorageTest, TheServersRecordFillsTheCloudColumnAndItsCooldownHoldsTheLoad) {
    Open();
    EXPECT_TRUE(Visible("gbox_wait"));
    EXPECT_FALSE(Enabled("btn_save"));
    // The cool-down of 90 seconds is what the label later shows as 01:30. The stage and chapter
    // names come from stage id 2, not from text in the reply.
    ReplyInfo(1, Summary(2, 345, 6789, 152700), 90);
    EXPECT_TRUE(Visible("gbox_main"));
    EXPECT_TRUE(Visible("gbox_info"));
    EXPECT_FALSE(Visible("gbox_none"));
    EXPECT_EQ(Text("gbox_info/lbl_medal"), "Medals: 345");
    EXPECT_EQ(Text("gbox_info/lbl_money"), "Gold: 6789");
    EXPECT_EQ(Text("gbox_info/lbl_stage"), "Stage 2: The Northern Conquest");
    EXPECT_EQ(Text("gbox_info/lbl_campaign"), "Chapter 1: The Western March");
    EXPECT_EQ(m_screen->GetCloudVersion(), 152700);
    // The cool-down holds back the load alone; saving is open as soon as the record has arrived.
    EXPECT_TRUE(Enabled("btn_save"));
    EXPECT_EQ(Text("lbl_loadCD"), "01:30");
    EXPECT_TRUE(Visible("lbl_loadCD"));
    EXPECT_FALSE(Enabled("btn_load"));
    m_harness->Wait(1.0f);
    EXPECT_FALSE(Enabled("btn_load"));
    // The server's clock runs past the cool-down's end.
    m_harness.Kernel()->SetServerTime(static_cast<int64_t>(std::time(nullptr)) + 91);
    // The server time is now 91 seconds ahead, one past the 90 of the cool-down, so this frame has
    // to enable the button and hide the countdown.
    m_harness->Step();
    EXPECT_TRUE(Enabled("btn_load"));
    EXPECT_FALSE(Visible("lbl_loadCD"));
}

TEST_F(CloudStorageTest, InfoRepliesShowTheRecordNoneOrClose) {
    struct Case {
        int code;
        bool info;
        bool none;
        bool closes;
    };
    // Each row gets the same valid summary and no cool-down, so the code alone decides the result:
    // with 18 the record stays hidden although a summary came along.
    const Case cases[] = {{1, true, false, false}, {18, false, true, false}, {4, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Open();
        ReplyInfo(c.code, Summary(1, 1, 1, 152700), 0);
        m_harness->Wait(0.5f);
        const bool open = m_harness->GetManager()->FindScene(CSceneCloudStorage::kName) != nullptr;
        EXPECT_EQ(!open, c.closes);
        if (open) {
            EXPECT_EQ(Visible("gbox_info"), c.info);
            EXPECT_EQ(Visible("gbox_none"), c.none);
            EXPECT_EQ(Enabled("btn_load"), c.info);
            // The screen is closed and given time to go, so the next row opens a new one instead
            // of finding this one.
            m_harness->GetManager()->CloseScene(CSceneCloudStorage::kName);
            m_harness->Wait(0.5f);
        }
        m_harness->GetNetwork().ClearQueue();
    }
}

TEST_F(CloudStorageTest, ASaveAsksForTheRecordAgain) {
    Open();
    ReplyInfo(18, "", 0);
    m_harness->Wait(0.6f);
    ASSERT_TRUE(m_harness->Click("btn_save"));
    ASSERT_FALSE(m_harness->GetBoxes().empty());
    EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneCloudStorage::kSaveBox);
    EXPECT_EQ(m_harness->GetBoxes().back().text, Local("save_desc"));
    m_harness->Wait(0.6f);
    ASSERT_TRUE(m_harness->Click("btn_ok"));
    ASSERT_EQ(m_harness.SentCommands().back(), PayCenter::SaveRecord);
    // Checked before the save is answered: the achievement step counts when the request goes out,
    // not when the server confirms it.
    const auto* achievements =
        dynamic_cast<CEntityAchievement*>(m_harness.Kernel()->GetEntity(CEntityAchievement::kName));
    ASSERT_NE(achievements, nullptr);
    ASSERT_NE(achievements->GetChain(1, 70), nullptr);
    EXPECT_EQ(achievements->GetChain(1, 70)->step, 1) << "a cloud save counts for its achievement";
    PayCenter::SaveRecordRtArgs saved;
    saved.set_code(1);
    ASSERT_TRUE(m_harness->GetNetwork().Reply(saved));
    // The first request came from opening the screen, the second from the successful save, which
    // makes two. It is sent while the reply is handled, without a further frame.
    EXPECT_EQ(m_harness.SentCommands().back(), PayCenter::GetRecordInfo);
    EXPECT_EQ(m_harness.CountSent(PayCenter::GetRecordInfo), 2);
}

TEST_F(CloudStorageTest, ARecordOfANewerGameIsRefusedAndTheProfileIsUnchanged) {
    CCorps* corps = GetCurrentCorps(m_harness.Kernel());
    ASSERT_NE(corps, nullptr);
    corps->SetName("Local Player");
    Open();
    // Uses the lowest refused version, so the test sits right on the boundary.
    ReplyInfo(1, Summary(1, 1, 1, CEntityHeadquarters::kFirstRefusedCloudVersion), 0);
    m_harness->Wait(0.6f);
    ASSERT_TRUE(m_harness->Click("btn_load"));
    ASSERT_FALSE(m_harness->GetBoxes().empty());
    EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneCloudStorage::kRemindBox);
    EXPECT_EQ(m_harness->GetBoxes().back().text, Local("update_desc"));
    // The summary's version is enough to refuse, so no download is ever requested.
    EXPECT_EQ(m_harness.CountSent(PayCenter::LoadRecord), 0);

    // A download that says it is older but carries a newer record is refused too.
    m_harness.Kernel()->RequestLoadRecord(m_screen, false);
    Game::ProtoBuf::CorpsArgs other;
    other.set_name("Other Player");
    Game::ProtoBuf::ProgressArgs progress;
    progress.set_gameversion(CEntityHeadquarters::kFirstRefusedCloudVersion);
    PayCenter::LoadRecordRtArgs reply;
    // The reply reports success and has a readable player, which leaves the version in the
    // progress part as the reason to refuse it.
    reply.set_code(1);
    reply.set_player(other.SerializeAsString());
    reply.set_progress(progress.SerializeAsString());
    ASSERT_TRUE(m_harness->GetNetwork().Reply(reply));
    m_harness->Step();
    EXPECT_EQ(m_harness->GetBoxes().back().id, CSceneCloudStorage::kUpdateBox);
    EXPECT_EQ(m_harness->GetBoxes().back().text, Local("update_desc"));
    // The corps is fetched again instead of using the earlier pointer, so the check reads the
    // profile the kernel holds now.
    EXPECT_EQ(GetCurrentCorps(m_harness.Kernel())->GetName(), "Local Player");
}

}  // namespace
