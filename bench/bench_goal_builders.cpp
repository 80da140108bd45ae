// The goal and report rows: grouped goal rows of the demo battle and the
// dated lines of a conquest report, each row laid out as it is added.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CKernel.h"
#include "PackedBundle.h"
#include "SceneHarness.h"
#include "SealedBundle.h"
#include "builders/GoalBuilders.h"
#include "builders/StageTextBuilders.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "controls/CGroupRepeater.h"
#include "data/CDataSystem.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "profile/CEntityConquest.h"
#include "util/CVarSet.h"

namespace {

// Times two row builders that fill a panel of a demo form opened through OpenForm, which returns
// the named panel, or null when it is not found. The first benchmark creates goals inside a live
// battle and groups them into a repeater; the second feeds a protobuf log of dated events to the
// report builder. Both publish the laid-out height, so a change in speed can be checked against an
// unchanged result.
CElement* OpenForm(CSceneHarness& harness, const char* form, const char* panel) {
    CVarSet arguments;
    CVarSet::AddString(arguments, form);
    harness.Open(CSceneTestHost::kName, arguments);
    return harness.Find(panel);
}

// Goals of every kind the demo names, a fifth of them targets; the group's
// row heights are summed so that a faster layout must give the same ones.
void BM_AddGroupedGoalRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    // Set before the harness is built, since its kernel supplies the controller used below.
    CKernel::SetBattleControllerCreator(&MakeHeadlessGameController);
    {
        // The enclosing block ends the harness's life before the creator is cleared at the bottom,
        // on the skipped path too.
        CSceneHarness harness;
        auto* controller =
            dynamic_cast<CBattleGameController*>(harness.GetKernel()->GetBattleGameController());
        CElement* root = OpenForm(harness, "form_goal_lists_demo", "gbox_condition");
        auto* list = dynamic_cast<CVGroupRepeater*>(harness.Find("rpt_victory_condition"));
        if (controller == nullptr || !controller->StartBattle("battle/battle1.btlx", 0, 0) ||
            list == nullptr) {
            state.SkipWithError("no demo battle or goal form");
        } else {
            CBattleInfo& battle = *controller->GetBattle();
            const int kinds[] = {10, 201, 210, 401, 1000};
            const int areas[] = {101, 201, 301};
            std::vector<CBattleGoalInfo*> goals;
            for (int i = 0; i < count; ++i) {
                auto goal = std::make_unique<CBattleGoalInfo>(battle, 1000 + i);
                // Cycles through the five kinds and, for the first four, shifts the value by 0 to
                // 2 every five goals. Goal 7 gets 210 + 1 = 211 and goal 12 gets 212, while 1000
                // is never shifted.
                goal->SetCondition(kinds[i % 5] + (kinds[i % 5] == 1000 ? 0 : (i / 5) % 3));
                // Goals of the 401 kind take an area id as their parameter, the others their own
                // index: goal 8 has condition 402 and area 301.
                goal->SetParameterX(kinds[i % 5] == 401 ? areas[i % 3] : i);
                goal->SetFinished(i % 2 == 0);
                goal->SetInited(true);
                // Ownership passes to the battle; the vector holds plain pointers that stay usable
                // only while the battle lives.
                goals.push_back(battle.AddGoal(std::move(goal)));
            }
            float height = 0.0f;
            for (auto _ : state) {
                // Without this the rows of each round would pile up on the last; clearing is
                // therefore part of the measured time.
                list->ClearItems();
                PublicMethod::AddGroupedGoalRows(harness.GetKernel(), root, list, goals);
                height = 0.0f;
                for (const CGroupRepeaterItem* row : list->GetItems()) height += row->GetHeight();
                benchmark::DoNotOptimize(height);
            }
            state.counters["rows"] = static_cast<double>(list->GetItems().size());
            state.counters["height"] = height;
        }
    }
    CKernel::SetBattleControllerCreator(nullptr);
    // Throughput is counted in goals, not in rows of the repeater.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddGroupedGoalRows)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_FillConquestReportItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CSceneHarness harness;
    CKernel* kernel = harness.GetKernel();
    {
        // The small bundle lives only for this block, so the Conquest table has to be reloaded
        // inside it. The kernel's data system then has the one conquest that the log refers to.
        CSealedBundle bundle("mf_bench_report");
        bundle.WriteTable("Conquest",
                          R"([{"Id": 1, "RoundMonth": 3, "InitialYear": 190, "InitialMonth": 1}])");
        ReloadTable(*kernel->GetDataSystem(), "Conquest");
    }
    // Chosen before OpenForm, so that the form is looked up in the packed bundle.
    CPackedBundle::Use(CPackedBundle::GetRoot());
    kernel->AddEntity(CEntityConquest::kName, std::make_unique<CEntityConquest>());
    CElement* panel = OpenForm(harness, "form_conquest_report_demo", "gbox_report");
    if (panel == nullptr) {
        state.SkipWithError("no report form");
        return;
    }
    Game::ProtoBuf::ConquestLogArgs log;
    // Must match the Id of the row written above, which supplies the dates for the rounds.
    log.set_conquestid(1);
    for (int i = 0; i < count; ++i) {
        auto* item = log.add_items();
        // Three items share a round, and the behaviour types cycle through 1 to 4. Item 7 gets
        // round 3, type 4 and the arguments 7 and 2.
        item->set_round(1 + i / 3);
        item->set_behaviortype(1 + i % 4);
        item->add_behaviorargs(i);
        item->add_behaviorargs(i % 3 + 1);
    }
    float height = 0.0f;
    for (auto _ : state) {
        height = PublicMethod::FillConquestReportItems(kernel, &log, panel);
        benchmark::DoNotOptimize(height);
    }
    state.counters["height"] = height;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillConquestReportItems)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
