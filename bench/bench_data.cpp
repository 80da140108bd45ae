// Table loading: CDataSystem::Init over the sealed demo set and over a
// generated set of about 5 MB, each against the bare cost of the same files
// (read, decipher, digest and RapidJSON parse); and GetTroopSetting per call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SealedBundle.h"
#include "base/knLog.h"
#include "codec/DataCodec.h"
#include "data/CDataSystem.h"
#include "data/TroopTables.h"
#include "file/knFileUtilsLinux.h"
#include "json/JsonUtils.h"

namespace {

constexpr int kGeneratedRows = 1000;

// A bundle folder of sealed tables made for the run.
class CGeneratedBundle {
    CSealedBundle m_bundle{"mf_bench_data"};

public:
    size_t bytes = 0;

    std::string Root() const { return m_bundle.GetRoot().string(); }

    void Write(const std::string& table, const std::string& json) {
        m_bundle.WriteTable(table, json);
        bytes += json.size();
    }
};

// Rows of about 60 bytes with members most tables know; TroopLevel rows come ten
// levels to a troop, each troop with a block of Ids of its own.
std::string GeneratedRows(const std::string& table, int rows) {
    std::string json = "[";
    for (int i = 0; i < rows; ++i) {
        const int id = 10000 + i;
        if (i > 0) json += ",\n";
        if (table == "TroopLevel") {
            json += "{\"Id\": " + std::to_string((i / 10) * 100 + i % 10) +
                    ", \"TroopId\": " + std::to_string(i / 10) + ", \"Level\": " + std::to_string(i % 10) +
                    ", \"UpCostNums\": [2, 50]}";
        } else {
            json += "{\"Id\": " + std::to_string(id) + ", \"Type\": " + std::to_string(i % 7) +
                    ", \"BaseId\": " + std::to_string(id - i % 5) + ", \"RewardNums\": [1, " +
                    std::to_string(i % 90) + "]}";
        }
    }
    return json + "]";
}

void UseBundle(const std::string& root) {
    knFileUtils::DestroyInstance();
    knFileUtilsLinux::SetBundleRoot(root);
}

// The demo set of the build: bench/ sits beside res/.
std::string DemoRoot() { return knFileUtilsLinux::GetExecutableDir() + "/.."; }

CGeneratedBundle& Generated() {
    static CGeneratedBundle* bundle = [] {
        kn::SetLogLevel(kn::LogLevel::Error);
        auto* made = new CGeneratedBundle();
        for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
            made->Write(table.name, GeneratedRows(table.name, kGeneratedRows));
        }
        return made;
    }();
    return *bundle;
}

// The bare cost of the same files: read, decipher, digest and parse.
size_t RawLoad() {
    size_t rows = 0;
    for (const CDataSystem::STableEntry& table : CDataSystem::GetJsonTables()) {
        const std::string name = std::string("json/") + table.name + "Settings.json";
        rapidjson::Document doc;
        if (JsonParseText(doc, LoadEncryptedDataFile(name.c_str()), true)) rows += JsonGetArraySize(doc);
    }
    benchmark::DoNotOptimize(rows);
    return rows;
}

void InitVsRaw(benchmark::State& state, const std::string& root) {
    UseBundle(root);
    using Clock = std::chrono::steady_clock;
    Clock::duration init{}, raw{};
    for (auto _ : state) {
        CDataSystem data;
        const auto start = Clock::now();
        data.Init(nullptr);
        const auto middle = Clock::now();
        RawLoad();
        const auto end = Clock::now();
        init += middle - start;
        raw += end - middle;
        state.PauseTiming();
        data.Exit(nullptr);
        state.ResumeTiming();
    }
    const double ratio =
        raw.count() > 0 ? static_cast<double>(init.count()) / static_cast<double>(raw.count()) : 0;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["init_ms"] = std::chrono::duration<double, std::milli>(init).count() / iterations;
    state.counters["raw_ms"] = std::chrono::duration<double, std::milli>(raw).count() / iterations;
    state.counters["init_to_raw"] = ratio;
    char label[64];
    std::snprintf(label, sizeof(label), "init/raw=%.2f (expected <= 2.00)", ratio);
    state.SetLabel(label);
}

void BM_InitVsRawDemo(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    InitVsRaw(state, DemoRoot());
}
BENCHMARK(BM_InitVsRawDemo)->Unit(benchmark::kMillisecond);

void BM_InitVsRawGenerated(benchmark::State& state) {
    CGeneratedBundle& bundle = Generated();
    InitVsRaw(state, bundle.Root());
    state.counters["plain_mb"] = static_cast<double>(bundle.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_InitVsRawGenerated)->Unit(benchmark::kMillisecond);

// A TroopLevel table of the given row count (ten levels to a troop) with random queries.
class CTroopLevels {
    CGeneratedBundle m_bundle;

public:
    CDataSystem data;
    int troops = 0;

    explicit CTroopLevels(int rows) : troops(rows / 10) {
        m_bundle.Write("TroopLevel", GeneratedRows("TroopLevel", rows));
        UseBundle(m_bundle.Root());
        data.LoadTroopLevelSettings();
    }
    ~CTroopLevels() { data.Exit(nullptr); }
};

void BM_GetTroopSetting(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CTroopLevels levels(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    std::vector<std::pair<int, int>> queries(4096);
    for (auto& query : queries) {
        query = {static_cast<int>(random() % static_cast<unsigned>(levels.troops)),
                 static_cast<int>(random() % 35)};
    }
    size_t next = 0;
    for (auto _ : state) {
        const auto& [troop, level] = queries[next++ & 4095];
        benchmark::DoNotOptimize(levels.data.GetTroopSetting(troop, level));
    }
}
BENCHMARK(BM_GetTroopSetting)->Arg(1000)->Arg(10000);

// What one call costs as a scan of the Id map, for comparison with the index.
void BM_GetTroopSettingByScan(benchmark::State& state) {
    kn::SetLogLevel(kn::LogLevel::Error);
    CTroopLevels levels(static_cast<int>(state.range(0)));
    std::mt19937 random(3);
    size_t next = 0;
    std::vector<std::pair<int, int>> queries(4096);
    for (auto& query : queries) {
        query = {static_cast<int>(random() % static_cast<unsigned>(levels.troops)),
                 static_cast<int>(random() % 31)};
    }
    for (auto _ : state) {
        const auto& [troop, level] = queries[next++ & 4095];
        const STroopLevelSetting* found = nullptr;
        const STroopLevelSetting* top = nullptr;
        for (const auto& [id, row] : levels.data.GetTroopLevelTable().Map) {
            if (row->TroopId != troop) continue;
            if (row->Level == level) {
                found = row;
                break;
            }
            if (top == nullptr || row->Level > top->Level) top = row;
        }
        benchmark::DoNotOptimize(found != nullptr ? found : top);
    }
}
BENCHMARK(BM_GetTroopSettingByScan)->Arg(1000)->Arg(10000);

}  // namespace
