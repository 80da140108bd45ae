// The battle model: build and save of a generated 100 x 80-cell, 600-area
// battle (parse, BuildFromArgs, PostLoad, SaveToArgs, serialise) against
// parse and serialise of the same BattleArgs alone, in the same run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../tests/battle/BattleTables.h"
#include "../tests/battle/GeneratedBattle.h"
#include "model/CBattleInfo.h"
#include "DataPack.h"
#include "model/IBattleDisplay.h"
#include "model/IBattleHost.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"

namespace {

namespace fs = std::filesystem;
namespace pb = Game::ProtoBuf;

// The tables of the generated battle, sealed into a bundle of the run's own.
class CBattleBundle {
    fs::path m_root;

public:
    CDataSystem data;

    CBattleBundle() {
        char pattern[] = "/tmp/mf_bench_battle_XXXXXX";
        if (::mkdtemp(pattern) == nullptr) std::abort();
        m_root = pattern;
        fs::create_directories(m_root / "data");
        knFileUtils::DestroyInstance();
        knFileUtilsLinux::SetBundleRoot(m_root.string());
        std::vector<std::pair<std::string, std::string>> tables = battletest::StandardBattleTables();
        tables.emplace_back("City", battletest::LargeCityTable());
        for (const auto& [table, json] : tables) {
            const std::vector<unsigned char> sealed = datapack::Seal({json.begin(), json.end()});
            std::ofstream(m_root / "data" / (table + "Settings.json"), std::ios::binary)
                .write(reinterpret_cast<const char*>(sealed.data()),
                       static_cast<std::streamsize>(sealed.size()));
        }
        std::set<std::string> written;
        for (const auto& [table, json] : tables) written.insert(table);
        for (const CDataSystem::STableEntry& entry : CDataSystem::GetJsonTables()) {
            if (written.contains(entry.name)) (data.*entry.load)();
        }
    }
    ~CBattleBundle() {
        data.Exit(nullptr);
        std::error_code error;
        fs::remove_all(m_root, error);
    }
};

class CBenchHost : public IBattleHost {
public:
    CDataSystem* data = nullptr;
    CDataSystem* GetDataSystem() override { return data; }
};

// Passages need their marker's width to lay their dots; nothing is drawn.
class CBenchDisplays : public IBattleDisplayFactory {
public:
    std::unique_ptr<IBattleDisplay> CreateGridDisplay(CBattleGridInfo&) override { return nullptr; }
    std::unique_ptr<IBattleDisplay> CreateAreaDisplay(CBattleAreaInfo&) override { return nullptr; }
    std::unique_ptr<IBattleDisplay> CreateRiverDisplay(CBattleRiverInfo&) override { return nullptr; }
    std::unique_ptr<IBattleDisplay> CreateRiverCourseDisplay(CBattleRiverNodeInfo&) override {
        return nullptr;
    }
    bool FindImageWidth(const std::string&, float* width) override {
        *width = 10.0f;
        return true;
    }
};

std::string ModelRoundTrip(CBenchHost& host, CBenchDisplays& displays, const std::string& bytes) {
    pb::BattleArgs args;
    args.ParseFromString(bytes);
    CBattleInfo battle(host, &displays);
    battle.BuildFromArgs(args);
    battle.PostLoad();
    pb::BattleArgs saved;
    battle.SaveToArgs(&saved);
    return saved.SerializeAsString();
}

std::string RecordRoundTrip(const std::string& bytes) {
    pb::BattleArgs args;
    args.ParseFromString(bytes);
    return args.SerializeAsString();
}

void BM_BattleBuildAndSaveVsRecord(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CBattleBundle bundle;
    CBenchHost host;
    host.data = &bundle.data;
    CBenchDisplays displays;
    const std::string bytes = battletest::MakeLargeBattle().SerializeAsString();
    if (ModelRoundTrip(host, displays, bytes) != bytes) {
        state.SkipWithError("the generated battle does not save back to the same bytes");
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration model{};
    Clock::duration record{};
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ModelRoundTrip(host, displays, bytes));
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(RecordRoundTrip(bytes));
        const auto end = Clock::now();
        model += middle - start;
        record += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double ratio =
        record.count() > 0 ? static_cast<double>(model.count()) / static_cast<double>(record.count()) : 0;
    state.counters["model_ms"] = std::chrono::duration<double, std::milli>(model).count() / iterations;
    state.counters["record_ms"] = std::chrono::duration<double, std::milli>(record).count() / iterations;
    state.counters["model_to_record"] = ratio;
    state.counters["bytes"] = static_cast<double>(bytes.size());
    char label[64];
    std::snprintf(label, sizeof(label), "model/record=%.1f", ratio);
    state.SetLabel(label);
}
BENCHMARK(BM_BattleBuildAndSaveVsRecord)->Unit(benchmark::kMillisecond);

}  // namespace
