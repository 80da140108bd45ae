/*
 * Checks what the load panel shows for a conquest save and whether that save counts as unusable,
 * by writing real bytes to disk and letting the builders read them back. A CWritableFolder has to
 * be alive before a save is written or looked up, because it redirects the writable root.
 * ConquestSave supplies the bytes, and SLoadPanel the elements that the builder fills. The last
 * test uses no files and checks which activity records count as running at the server's time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BuilderFixture.h"
#include "CBattleFile.h"
#include "Game.pb.h"
#include "builders/SaveInfoBuilders.h"
#include "file/knFileUtilsLinux.h"
#include "support/TestAlarm.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"

using namespace PublicMethod;

namespace {

// A writable folder of the test's own for its lifetime.
class CWritableFolder {
    std::string m_previous;
    std::filesystem::path m_root;

public:
    CWritableFolder() : m_previous(knFileUtilsLinux::GetWritableRoot()) {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern
        // holds the real path afterwards.
        std::string pattern = "/tmp/mf_saveinfo_XXXXXX";
        m_root = ::mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp/mf_saveinfo";
        knFileUtilsLinux::SetWritableRoot(m_root.string());
    }
    ~CWritableFolder() {
        // The old root goes back first, so that later tests do not look in a deleted folder. The
        // error code keeps a failed delete from throwing out of the destructor.
        knFileUtilsLinux::SetWritableRoot(m_previous);
        std::error_code error;
        std::filesystem::remove_all(m_root, error);
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(m_root / name, std::ios::binary) << bytes;
    }
};

// The player's faction is added second, so a reader that simply took the first one would get
// country 2 instead of 1. Without complete the message still parses but has no areas or goals.
std::string ConquestSave(int round, bool complete) {
    Game::ProtoBuf::BattleArgs battle;
    battle.set_currentround(round);
    auto* other = battle.add_factions();
    other->set_countryid(2);
    auto* mine = battle.add_factions();
    mine->set_isplayer(true);
    mine->set_countryid(1);
    if (complete) {
        battle.add_areas();
        battle.add_goals();
    }
    return battle.SerializeAsString();
}

// The root owns the children, so the raw pointers are valid only as long as this struct. All boxes
// start visible, which is how an untouched box is recognised.
struct SLoadPanel {
    CElement root;
    CElement* campaign = nullptr;
    CElement* conquest = nullptr;
    CImage* flag = nullptr;
    CLabel* round = nullptr;

    SLoadPanel() {
        campaign = root.AddChild(std::make_unique<CElement>(), false);
        campaign->SetId("gbox_campaign_load_info");
        conquest = root.AddChild(std::make_unique<CElement>(), false);
        conquest->SetId("gbox_conquest_load_info");
        flag = static_cast<CImage*>(conquest->AddChild(std::make_unique<CImage>(), false));
        flag->SetId("img_load_country_flag");
        round = static_cast<CLabel*>(conquest->AddChild(std::make_unique<CLabel>(), false));
        round->SetId("lbl_load_cur_round");
    }
};

}  // namespace

TEST_F(BuilderTest, ConquestLoadPanelsFollowTheSaveFiles) {
    CWritableFolder folder;
    // Same bytes as conquest22.sav, so a different result for id 5 comes from the id alone.
    folder.Write("conquest5.sav", ConquestSave(3, true));
    folder.Write("conquest20.sav", ConquestSave(0, true));
    // The space ends the hex escape; without it the first letters of the word would be read as
    // further hex digits.
    folder.Write("conquest21.sav", "\x08\xff\xff damaged");
    folder.Write("conquest22.sav", ConquestSave(3, true));
    folder.Write("conquest23.sav", ConquestSave(3, false));
    EXPECT_EQ(GetBattleSaveName(1, 22), "conquest22.sav");
    EXPECT_EQ(GetBattleSaveName(3, 22), "");

    // A reserved id: the panel shows that a save exists, but nothing of it.
    SLoadPanel panel;
    ShowSavedGameInfo(kernel, &panel.root, 1, 5);
    EXPECT_TRUE(panel.root.IsVisible());
    EXPECT_FALSE(panel.campaign->IsVisible());
    EXPECT_FALSE(panel.conquest->IsVisible());
    EXPECT_TRUE(IsConquestSaveUnusable(kernel, 1, 5));

    // Round 0: shown as "00" yet unusable; the unknown flag falls back to the demo flag.
    ShowSavedGameInfo(kernel, &panel.root, 1, 20);
    EXPECT_TRUE(panel.conquest->IsVisible());
    EXPECT_EQ(panel.round->GetText(), "00");
    EXPECT_EQ(panel.flag->GetSourceName(), kDemoFlagImage);
    EXPECT_TRUE(IsConquestSaveUnusable(kernel, 1, 20));

    const struct {
        int id;
        bool panelShown;
        bool conquestShown;
        bool unusable;
    } cases[] = {
        {21, true, false, true},  // damaged
        {22, true, true, false},  // complete
        {23, true, true, true},   // no areas, no goals
        {30, false, true, true},  // no save: hidden, its boxes untouched
    };
    for (const auto& c : cases) {
        // A new panel for each case, since a box hidden by one case would otherwise hide the
        // untouched state expected for id 30.
        SLoadPanel fresh;
        ShowSavedGameInfo(kernel, &fresh.root, 1, c.id);
        EXPECT_EQ(fresh.root.IsVisible(), c.panelShown) << c.id;
        EXPECT_EQ(fresh.conquest->IsVisible(), c.conquestShown) << c.id;
        EXPECT_EQ(IsConquestSaveUnusable(kernel, 1, c.id), c.unusable) << c.id;
    }
    EXPECT_FALSE(IsConquestSaveUnusable(kernel, 0, 30));
    ShowSavedGameInfo(kernel, nullptr, 1, 22);
}

// The save is read through the regular-file reader: one past the battle-file
// cap is refused unread, and a FIFO never holds the screen.
TEST_F(BuilderTest, ASaveThatIsNoRegularFileOrTooLargeShowsNothingOfIt) {
    const mftest::CTestAlarm alarm(30);
    CWritableFolder folder;
    // A whole save that parses, made one byte too long by a long path.
    Game::ProtoBuf::BattleArgs battle;
    // The parse proves that the save is sound apart from its size. The path alone takes up the
    // whole cap, so the other fields push the total above it.
    ASSERT_TRUE(battle.ParseFromString(ConquestSave(3, true)));
    battle.set_documentpath(std::string(CBattleFile::kMaxFileSize, 'x'));
    const std::string oversized = battle.SerializeAsString();
    ASSERT_GT(oversized.size(), CBattleFile::kMaxFileSize);
    folder.Write("conquest22.sav", oversized);
    SLoadPanel panel;
    ShowSavedGameInfo(kernel, &panel.root, 1, 22);
    EXPECT_TRUE(panel.root.IsVisible());
    EXPECT_FALSE(panel.conquest->IsVisible());
    EXPECT_TRUE(IsConquestSaveUnusable(kernel, 1, 22));

    const std::string fifo = knFileUtils::GetInstance()->GetWritablePath("conquest23.sav");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    SLoadPanel other;
    ShowSavedGameInfo(kernel, &other.root, 1, 23);
    // A FIFO hides the whole panel, whereas the oversized regular file above leaves the panel
    // visible and hides its conquest box.
    EXPECT_FALSE(other.root.IsVisible());
    EXPECT_TRUE(IsConquestSaveUnusable(kernel, 1, 23));
}

TEST_F(BuilderTest, RunningActivitiesIncludeTheirLastSecond) {
    std::vector<IActivities::SRecord> out;
    EXPECT_FALSE(GetRunningActivities(kernel, 900, 999, out));
    auto* activities =
        static_cast<CFakeActivities*>(kernel->AddEntity("Activity", std::make_unique<CFakeActivities>()));
    ASSERT_NE(activities, nullptr);
    kernel->SetServerTime(1'000'000);
    const int64_t now = GetServerNow(kernel);
    // Record 901 ends exactly now and still counts, 902 starts one second too late, and 5 is
    // running but lies outside the codes 900 to 999.
    activities->records = {{901, now - 10, now}, {902, now + 1, now + 100}, {5, now - 10, now + 10}};
    EXPECT_TRUE(GetRunningActivities(kernel, 900, 999, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].code, 901);
}
