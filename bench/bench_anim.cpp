// The GUI's animation hot paths: stepping tweens, sampling clip tracks, and
// the action pool. Each timed path runs beside a loop that sets the same
// values directly, and reports the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "CElement.h"
#include "CGuiManager.h"
#include "anim/CGUIActionManager.h"
#include "anim/CUI_ANIM.h"
#include "anim/CUIAnimData.h"
#include "base/knLog.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// A root with `count` children named e0, e1, ...
std::unique_ptr<CElement> Tree(int count) {
    auto root = std::make_unique<CElement>();
    for (int i = 0; i < count; ++i) {
        CElement* child = root->AddChild(std::make_unique<CElement>(), false);
        // The clip benchmark names its groups by the same rule, so group i and child i share an
        // id; change both together.
        child->SetId("e" + std::to_string(i));
    }
    return root;
}

void BM_ActionUpdate1000Tweens(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    std::unique_ptr<CElement> root = Tree(1000);
    CGUIActionManager actions;
    for (const auto& child : root->GetChildren()) {
        // The number picks the kind of action and the cast is unchecked, so 2 has to keep yielding
        // a CUIMove.
        auto* move = static_cast<CUIMove*>(actions.CreateAction(2));
        move->Prepare(1.0e6f);
        // Over the prepared 1.0e6 these deltas come to 1 across and 0.5 down per unit of time, the
        // same as the direct loop's t and t * 0.5. At 0.016 an update the end lies 62.5 million
        // updates away, so the tweens don't run out.
        move->deltaX = 1.0e6f;
        move->deltaY = 5.0e5f;
        move->Run(child.get());
    }
    double tweens = 0.0;
    double direct = 0.0;
    float t = 0.0f;
    // Both halves run in each iteration and are summed apart. The library's own time covers the
    // two together; only the ratio separates them.
    for (auto _ : state) {
        const Clock::time_point a = Clock::now();
        actions.Update(0.016f);
        tweens += Seconds(a);
        t += 0.016f;
        const Clock::time_point b = Clock::now();
        for (const auto& child : root->GetChildren()) {
            child->SetX(t);
            child->SetY(t * 0.5f);
        }
        direct += Seconds(b);
    }
    state.counters["ratio"] = direct > 0.0 ? tweens / direct : 0.0;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ActionUpdate1000Tweens)->Unit(benchmark::kMicrosecond);

void BM_SampleClip1000Tracks(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    std::unique_ptr<CElement> root = Tree(1000);
    CUIAnimData clip("bench");
    clip.length = 9.0f;
    clip.loopMode = 1;
    for (int i = 0; i < 1000; ++i) {
        auto group = std::make_unique<SUIAnimGroup>();
        group->elementName = "e" + std::to_string(i);
        auto track = std::make_unique<SUIAnimTrack>();
        track->property = kAnimAlpha;
        for (int k = 0; k < 10; ++k) {
            auto key = std::make_unique<SUIAnimKey>();
            key->position = static_cast<float>(k);
            // Key times are fractions of the clip: positions 0 to 9 over a length of 9 give 0 to
            // 1, with key 3 at 0.333. The length has to be set before this division.
            key->time = key->position / clip.length;
            key->curve = k % 2 == 0 ? 1 : 9;
            const float alpha = k % 2 == 0 ? 0.2f : 0.9f;
            std::memcpy(key->value, &alpha, 4);
            key->valueSize = 4;
            track->keys.push_back(std::move(key));
        }
        group->tracks.push_back(std::move(track));
        clip.groups.push_back(std::move(group));
    }
    CUI_ANIM* player = root->GetOrCreateAnimPlayer();
    player->states["bench"] = std::make_unique<UI_ANIM::CUIAnimState>(player, root.get(), &clip);
    player->clipNames = {"bench"};
    player->AddClip("bench");
    player->PlayState("", -1.0f);
    root->Update(0.0f);
    double sampled = 0.0;
    double direct = 0.0;
    float alpha = 0.2f;
    for (auto _ : state) {
        const Clock::time_point a = Clock::now();
        // Steps the player itself, not the root, so the tree's own update isn't in the figure.
        player->Update(0.016f);
        sampled += Seconds(a);
        // Climbs by 0.001 from 0.2 until it passes 0.8, then starts again, so no two iterations in
        // a row set the same alpha.
        alpha = alpha > 0.8f ? 0.2f : alpha + 0.001f;
        const Clock::time_point b = Clock::now();
        for (const auto& child : root->GetChildren()) child->SetAlpha(alpha);
        direct += Seconds(b);
    }
    state.counters["ratio"] = direct > 0.0 ? sampled / direct : 0.0;
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SampleClip1000Tracks)->Unit(benchmark::kMicrosecond);

void BM_ActionPool10000Cycles(benchmark::State& state) {
    CElement element;
    size_t pool = 0;
    for (auto _ : state) {
        // A new manager each iteration means no pool carries over; its construction and
        // destruction count in the time as well.
        CGUIActionManager actions;
        for (int i = 0; i < 10000; ++i) {
            CUIAction* fade = actions.CreateAction(6);
            fade->Prepare(0.1f);
            fade->Run(&element);
            // Stopping the fade before the next create is what lets it be reused; otherwise the
            // fades would pile up on the element.
            actions.StopActionsOf(&element);
        }
        pool = actions.GetPoolSize();
        benchmark::DoNotOptimize(pool);
    }
    // One fade object serves every cycle.
    state.counters["pool"] = static_cast<double>(pool);
}
BENCHMARK(BM_ActionPool10000Cycles)->Unit(benchmark::kMillisecond);

}  // namespace
