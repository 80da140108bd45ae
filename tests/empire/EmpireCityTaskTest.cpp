#include "empire/CSceneEmpireCityTask.h"
#include "empire/EmpireCastleFixture.h"
#include "empire/EmpireCastleRules.h"
#include "profile/CEntityStage.h"

namespace {

// The battle of a battle task: the first option with two values and a positive second.
TEST(EmpireCityTaskRules, TheBattleStageComesFromTheFirstFittingOption) {
    struct SCase {
        const char* name;
        std::vector<int> o1, o2, o3;
        int stage;
    };
    const SCase cases[] = {
        {"the first option", {2, 7}, {3, 8}, {}, 7},
        {"a single value is passed over", {5}, {2, 9}, {}, 9},
        {"a zero second value is passed over", {2, 0}, {}, {2, 4}, 4},
        {"a negative second value is passed over", {2, -3}, {1, 6, 7}, {}, 6},
        {"none fits", {1}, {}, {2, 0}, 0},
    };
    for (const SCase& c : cases) EXPECT_EQ(CityTaskStage(c.o1, c.o2, c.o3), c.stage) << c.name;
}

class EmpireCityTaskTest : public EmpireCastleTest {
protected:
    static constexpr int kPrincessCity = 1003;
    CSceneEmpireCityTask* OpenTask(int cityId) {
        CVarSet arguments;
        CVarSet::AddInt(arguments, cityId);
        return OpenScreen<CSceneEmpireCityTask>(CSceneEmpireCityTask::kName, arguments);
    }
    // The princess's city bought: her first task waits there.
    void BuyPrincessCity() {
        Corps().SetGold(5000);
        ASSERT_TRUE(Empire().BuyCity(kPrincessCity));
        ASSERT_NE(Empire().FindTask(kPrincessCity), nullptr);
    }
};

// Her first task is a talk without a second answer: answers 1 and 3 show;
// answering gives her favour, finishes the task and is kept after a restart.
TEST_F(EmpireCityTaskTest, ATalkShowsItsAnswersAndTheAnswerIsKept) {
    BuyPrincessCity();
    ASSERT_EQ(Empire().FindTask(kPrincessCity)->taskid(), 4);
    ASSERT_NE(OpenTask(kPrincessCity), nullptr);
    EXPECT_TRUE(Shown("group_dialog_action"));
    EXPECT_FALSE(Shown("group_battle_action"));
    EXPECT_TRUE(Shown("btn_action_1"));
    EXPECT_FALSE(Shown("btn_action_2"));
    EXPECT_TRUE(Shown("btn_action_3"));
    EXPECT_EQ(Game().TextOf("lbl_content"), Game().Local("city_task_4_desc"));
    EXPECT_EQ(Game().TextOf("lbl_general_name"), "Ilka Dunmere");
    ASSERT_TRUE(Game().Press("btn_action_1"));
    EXPECT_FALSE(Shown("group_dialog_action"));
    EXPECT_EQ(Game().TextOf("lbl_content"), Game().Local("city_task_4_1_resp"));
    EXPECT_EQ(Empire().GetPrincesses().at(1).taskindex(), 1);
    EXPECT_EQ(Empire().GetPrincesses().at(1).favor(), 20);
    ASSERT_TRUE(Game().Press("btn_exit"));
    EXPECT_FALSE(Game().IsOpen(CSceneEmpireCityTask::kName));
    Start();
    EXPECT_EQ(Empire().GetPrincesses().at(1).taskindex(), 1);
    EXPECT_EQ(Empire().GetPrincesses().at(1).favor(), 20);
}

// Her second task is a battle: its stage opens and starts once the stage before it is won.
TEST_F(EmpireCityTaskTest, ABattleTaskStartsItsStage) {
    BuyPrincessCity();
    ASSERT_TRUE(Empire().DoTask(kPrincessCity, 1));
    // The next day places her next task.
    Empire().RegenerateTasks(true);
    int city = 0;
    for (const auto& [id, task] : Empire().GetTasks())
        if (!task.finished() && task.taskid() == 2) city = id;
    ASSERT_NE(city, 0);
    CSceneEmpireCityTask* screen = OpenTask(city);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(Shown("group_dialog_action"));
    EXPECT_TRUE(Shown("group_battle_action"));
    EXPECT_EQ(screen->GetBattleStage(), 2);
    // Stage 2 follows stage 1: locked until it is won, the battle does not start.
    CEntityStage& stages = *m_game->Entity<CEntityStage>(CEntityStage::kName);
    EXPECT_FALSE(screen->StartBattle());
    EXPECT_EQ(stages.GetStatus(2), -1);
    EXPECT_FALSE(Empire().HasSavedCamera());
    stages.RecordStage(1, 0, 0);
    EXPECT_TRUE(screen->StartBattle());
    EXPECT_EQ(stages.GetStatus(2), 0);
    EXPECT_TRUE(Empire().HasSavedCamera());
}

}  // namespace
