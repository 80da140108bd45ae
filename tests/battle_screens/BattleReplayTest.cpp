#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "CElement.h"
#include "app/AppTestSupport.h"
#include "battle_screens/BattleHudFixture.h"
#include "defs/CMovieClip.h"
#include "defs/CMovieInfo.h"
#include "util/CVarSet.h"

namespace {

// The demo battle recorded, then shown again as a replay: the screen opened
// with its fourth argument true plays the clips of the process file.
class BattleReplay : public BattleHudFixture {
protected:
    // The process file goes here, away from other suites' files.
    CTempWritableFolder m_folder;

    void Leave() {
        if (m_harness != nullptr && Controller() != nullptr) Controller()->RemoveObserver(&m_commands);
        m_harness.reset();
    }
    void StartReplay() {
        Leave();
        CVarSet arguments;
        CVarSet::AddString(arguments, "");
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddInt(arguments, 0);
        CVarSet::AddBool(arguments, true);
        Start(false, arguments);
    }
    const std::vector<CFakeMovie::SPlayed>& Played() const { return m_harness->GetMovie().played; }
    static std::vector<std::vector<std::string>> Clips(const std::vector<CFakeMovie::SPlayed>& played) {
        std::vector<std::vector<std::string>> clips;
        for (const CFakeMovie::SPlayed& movie : played) clips.push_back(movie.clips);
        return clips;
    }
    std::string ProcessFile() const { return m_folder.File("campaign.proc"); }
};

// A march of the player's, recorded and written by the controller, comes
// back as one movie of the same clips with the game's own actions.
TEST_F(BattleReplay, TheRecordedClipsPlayAsOneMovieOnTheMovieEntity) {
    Start();
    ASSERT_TRUE(Controller()->IsRecordingProcess());
    CBattleLegionInfo* legion = nullptr;
    CBattleAreaInfo* target = nullptr;
    for (CBattleLegionInfo* idle : m_hud->GetIdleLegions()) {
        std::vector<CBattleAreaInfo*> free;
        if (Controller()->GetReachableFreeAreas(idle->GetArea(), free) == 0) continue;
        legion = idle;
        target = free.front();
        break;
    }
    ASSERT_NE(legion, nullptr);
    TapArea(legion->GetArea()->GetId());
    TapArea(target->GetId());
    ASSERT_TRUE(WaitPlayerTurn(2400));
    ASSERT_EQ(legion->GetArea(), target);
    const CMovieInfo* recorded = Controller()->GetProcessMovie();
    ASSERT_NE(recorded, nullptr);
    std::vector<std::string> clips;
    for (const auto& clip : recorded->GetClips()) clips.push_back(clip->ToXml());
    ASSERT_GE(clips.size(), 3u);
    const std::string& state = clips.back();
    ASSERT_NE(state.find("legion-update legion=\"" + std::to_string(legion->GetId()) + "\""),
              std::string::npos)
        << state;
    ASSERT_TRUE(Controller()->WriteBattleProcessFile(recorded));

    StartReplay();
    EXPECT_TRUE(Controller()->IsReplay());
    EXPECT_FALSE(Controller()->IsRecordingProcess());
    EXPECT_TRUE(m_hud->FindElement("gbox_replay")->IsVisible());
    EXPECT_FALSE(m_hud->FindElement("gbox_normal")->IsVisible());
    const auto same = [&clips](const CFakeMovie::SPlayed& movie) { return movie.clips == clips; };
    EXPECT_EQ(std::count_if(Played().begin(), Played().end(), same), 1);
    const auto movie = std::find_if(Played().begin(), Played().end(), same);
    ASSERT_NE(movie, Played().end());
    EXPECT_EQ(movie->id, 0);
    // The clips were read into the battle's process movie.
    ASSERT_NE(Controller()->GetReplayMovie(), nullptr);
    EXPECT_EQ(Controller()->GetReplayMovie()->GetClips().size(), clips.size());
}

// Without a file, or with one that does not parse, the replay shows the
// battle and plays nothing of its own; the file is left as it was.
TEST_F(BattleReplay, AMissingOrDamagedProcessFilePlaysNothing) {
    const struct {
        const char* name;
        bool write;
        std::string bytes;
    } rows[] = {
        {"missing", false, ""},
        {"damaged", true, "\xff\xff\xff\xff not a process record"},
    };
    // What the battle itself plays up to the player's turn (the camera's move).
    Start();
    const std::vector<std::vector<std::string>> battleOwn = Clips(Played());
    for (const auto& row : rows) {
        if (row.write) std::ofstream(ProcessFile(), std::ios::binary) << row.bytes;
        StartReplay();
        EXPECT_TRUE(Controller()->IsReplay()) << row.name;
        EXPECT_EQ(Clips(Played()), battleOwn) << row.name;
        ASSERT_NE(Controller()->GetReplayMovie(), nullptr) << row.name;
        EXPECT_TRUE(Controller()->GetReplayMovie()->GetClips().empty()) << row.name;
        std::ifstream in(ProcessFile(), std::ios::binary);
        EXPECT_EQ(in.good(), row.write) << row.name;
    }
}

}  // namespace
