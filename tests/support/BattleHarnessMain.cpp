// mf_battle_harness: plays battles to their end with the AI on every side.
//
//   mf_battle_harness [--seed N] [--stage N] [--passive] [--runs N] [--fast]
//       [--max-frames N] [--brief] [--commands] [--areas]
//       [--save-at ROUND --save FILE [--fresh-ai]] [BATTLE ...]
//   mf_battle_harness --resume ROUND [--seed N] SAVE
//   mf_battle_harness --generate AREAS [--factions N] [--seed N] [--runs N]
//       [--fast] [--commands] [SAVE ...]
//
// BATTLE is a bundle path ("battle/battle1.btlx", the default) or a file. A
// save written with --save-at plays on with --resume and the same round and
// seed; a generated battle's save with the same --generate, which then plays
// the files named instead of the generated battle. --fresh-ai has the AI
// forget its groups and tasks at the save, as a resumed game's AI starts.
// --passive has the computer sides only end their turns.
// --stage starts the battles as that stage of the chapters, as the game's
// stage list does (0, the default: as the battle editor plays them).
// --runs plays each battle from that many seeds in a row (seed, seed + 1, ...)
// and prints the spread of the worst AI frame and of the AI's time per round;
// --fast steps each frame on within the AI's frame budget, as the map does
// in unattended turns; --areas prints, at each round's start, every held or
// defended area: its owner, its legion's strength and its building's.
// --max-frames ends a battle that has not ended in that many frames (a
// failure); --brief prints one line a run and the whole report only of the
// runs that failed.
// Prints, for each battle, its rounds, outcome and winner, the commands and
// areas of every faction and the time the AI spent, then the process's peak
// memory; exits 1 when a battle does not load or does not reach its end.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BattleGenerator.h"
#include "CBattleHarness.h"
#include "PackedBundle.h"
#include "base/knLog.h"
#include "controller/CBattleGameController.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"
#include "domain/BTNodeFactory.h"
#include "file/knFileUtils.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/building/CBattleBuildingInfo.h"
#include "model/legion/CBattleLegionInfo.h"

namespace {

int Usage() {
    std::cerr << "usage: mf_battle_harness [--seed N] [--stage N] [--passive] [--runs N] [--fast]\n"
                 "           [--max-frames N] [--brief] [--commands] [--areas]\n"
                 "           [--save-at ROUND --save FILE [--fresh-ai]] [BATTLE ...]\n"
                 "       mf_battle_harness --resume ROUND [--seed N] SAVE\n"
                 "       mf_battle_harness --generate AREAS [--factions N] [--seed N] [--runs N]\n"
                 "           [--fast] [--commands] [SAVE ...]\n";
    return 2;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// "best B, median M, worst W" of the values.
std::string Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::ostringstream text;
    text << std::fixed << std::setprecision(2) << "best " << values.front() << ", median " << Median(values)
         << ", worst " << values.back();
    return text.str();
}

// One line per round: "area:owner[Lfaction:strength/max][Bstrength/max]" for each
// area that has an owner, a legion or a building.
void PrintAreasByRound(CDataSystem& data, const AIBTDomain& domain, const std::string& path,
                       const SHarnessOptions& options) {
    CBattleHarnessGame game(data, domain, path, options);
    if (!game.IsStarted()) return;
    do {
        const CBattleGameController* controller = game.GetController();
        if (controller == nullptr || controller->GetBattle() == nullptr) break;
        std::cout << "  round " << game.GetRound() << ":";
        for (const CBattleAreaInfo* area : controller->GetBattle()->GetAreaList()) {
            const CBattleLegionInfo* legion = area->GetLegion();
            const CBattleBuildingInfo* building = area->GetBuilding();
            if (area->GetFactionId() == 0 && legion == nullptr && building == nullptr) continue;
            std::cout << " " << area->GetId() << ":" << area->GetFactionId();
            if (legion != nullptr) {
                std::cout << "[L" << legion->GetFactionId() << ":" << legion->GetStrength() << "/"
                          << legion->GetMaxStrength() << "]";
            }
            if (building != nullptr)
                std::cout << "[B" << building->GetStrength() << "/" << building->GetMaxStrength() << "]";
        }
        std::cout << "\n";
    } while (game.PlayRound());
}

bool ReadNumber(const char* text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    SHarnessOptions options;
    std::vector<std::string> battles;
    long generate = 0;
    long factions = 8;
    bool listCommands = false;
    bool listAreas = false;
    bool brief = false;
    int runs = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--seed" && hasValue && ReadNumber(argv[i + 1], &value) && value >= 0) {
            options.seed = static_cast<uint32_t>(value);
            ++i;
        } else if (arg == "--save-at" && hasValue && ReadNumber(argv[i + 1], &value) && value > 0) {
            options.saveAtRound = static_cast<int>(value);
            ++i;
        } else if (arg == "--runs" && hasValue && ReadNumber(argv[i + 1], &value) && value >= 1 &&
                   value <= 1000) {
            runs = static_cast<int>(value);
            ++i;
        } else if (arg == "--stage" && hasValue && ReadNumber(argv[i + 1], &value) && value >= 0) {
            options.stageId = static_cast<int>(value);
            ++i;
        } else if (arg == "--max-frames" && hasValue && ReadNumber(argv[i + 1], &value) && value >= 1) {
            options.maxFrames = static_cast<int>(std::min<long>(value, 100000000));
            ++i;
        } else if (arg == "--brief") {
            brief = true;
        } else if (arg == "--passive") {
            options.passiveComputers = true;
        } else if (arg == "--fast") {
            options.fastFrames = true;
        } else if (arg == "--fresh-ai") {
            options.freshAIAtSave = true;
        } else if (arg == "--commands") {
            listCommands = true;
        } else if (arg == "--areas") {
            listAreas = true;
        } else if (arg == "--resume" && hasValue && ReadNumber(argv[i + 1], &value) && value > 0) {
            options.resumedRound = static_cast<int>(value);
            ++i;
        } else if (arg == "--save" && hasValue) {
            options.savePath = argv[++i];
        } else if (arg == "--generate" && hasValue && ReadNumber(argv[i + 1], &value) && value >= 2 &&
                   value <= 5000) {
            generate = value;
            ++i;
        } else if (arg == "--factions" && hasValue && ReadNumber(argv[i + 1], &value) && value >= 1 &&
                   value <= 8) {
            factions = value;
            ++i;
        } else if (!arg.empty() && arg[0] != '-') {
            battles.push_back(arg);
        } else {
            return Usage();
        }
    }
    if ((options.saveAtRound > 0) != !options.savePath.empty()) return Usage();
    kn::SetLogLevel(kn::LogLevel::Error);

    std::unique_ptr<battletest::CGeneratedBattleBundle> generated;
    std::unique_ptr<CPackedBundle> packed;
    if (generate > 0) {
        const std::string name = "generated_" + std::to_string(generate);
        generated = std::make_unique<battletest::CGeneratedBattleBundle>(
            std::vector<std::pair<std::string, Game::ProtoBuf::BattleArgs>>{
                {name, battletest::GenerateBattle(static_cast<int>(generate), static_cast<int>(factions), options.seed)}});
        // Battles named beside it (its saves) are played on its tables.
        if (battles.empty()) battles.push_back(generated->GetPath(0));
    } else {
        packed = std::make_unique<CPackedBundle>();
        if (battles.empty()) battles.emplace_back("battle/battle1.btlx");
    }

    // Battle files named by their paths (saves written with --save) are read
    // where they are; the file layer reads no other file outside the bundle.
    for (std::string& battle : battles) {
        knFileUtils* files = knFileUtils::GetInstance();
        if (!files->IsAbsolutePath(battle) && !files->FullPathForFilename(battle).empty()) continue;
        if (!std::filesystem::is_regular_file(battle)) continue;
        battle = std::filesystem::absolute(battle).lexically_normal().string();
        files->AllowFile(battle);
    }

    CDataSystem data;
    if (!data.Init(nullptr)) {
        std::cerr << "the game data did not load\n";
        return 1;
    }
    AIBTDomain domain;
    RegisterPQSFactories(domain);
    const BTNodeFactory factory;
    if (!domain.load(factory, "config/def_bt.xml")) {
        std::cerr << "the behaviour trees did not load\n";
        data.Exit(nullptr);
        return 1;
    }
    const CBattleHarness harness(data, domain);
    int failures = 0;
    for (const std::string& battle : battles) {
        std::vector<double> worstFrames;
        std::vector<double> roundMedians;
        std::vector<double> changes;
        int victories = 0;
        int midway = 0;
        int eliminations = 0;
        int unended = 0;
        for (int r = 0; r < runs; ++r) {
            SHarnessOptions run_options = options;
            run_options.seed = options.seed + static_cast<uint32_t>(r);
            if (!brief) std::cout << battle << " (seed " << run_options.seed << ")\n";
            const SHarnessRun run = harness.Play(battle, run_options);
            if (!run.started) {
                std::cout << battle << " (seed " << run_options.seed << ") not loaded\n";
                ++failures;
                break;
            }
            if (brief) {
                CBattleHarness::PrintBrief(run, std::cout << battle << " (seed " << run_options.seed << "): ");
                if (!run.ended) {
                    std::cout << "  " << battle << " at seed " << run_options.seed << " did not end within "
                              << run_options.maxFrames << " frames\n";
                    CBattleHarness::Print(run, std::cout);
                }
            } else {
                if (listCommands) {
                    for (const std::string& command : run.commands) std::cout << "  " << command << "\n";
                }
                if (listAreas) PrintAreasByRound(data, domain, battle, run_options);
                CBattleHarness::Print(run, std::cout);
            }
            if (options.saveAtRound > 0) {
                std::cout << (run.saved ? "saved at round " : "not saved; no round ") << options.saveAtRound
                          << "\n";
            }
            if (!run.ended) {
                ++failures;
                ++unended;
            }
            if (run.outcome == CBattleGameController::kStatusVictory) ++victories;
            if (run.midwayRound > 0) ++midway;
            if (run.eliminated > 0) ++eliminations;
            changes.push_back(run.areaChanges);
            worstFrames.push_back(run.worstFrameAiMs);
            roundMedians.push_back(Median(run.roundAiMs));
        }
        if (runs > 1 && !worstFrames.empty()) {
            std::cout << std::fixed << std::setprecision(2) << battle << " over " << worstFrames.size()
                      << " runs: worst AI frame " << Spread(worstFrames)
                      << " ms; AI per round (median of each run) " << Spread(roundMedians) << " ms\n"
                      << "  won " << victories << ", won midway " << midway << ", a side eliminated in "
                      << eliminations << ", not ended " << unended << "; areas changed hands "
                      << Spread(changes) << "\n";
        }
    }
    data.Exit(nullptr);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            const std::size_t from = line.find_first_not_of(" \t", 6);
            std::cout << "peak memory " << (from != std::string::npos ? line.substr(from) : line) << "\n";
        }
    }
    return failures == 0 ? 0 : 1;
}
