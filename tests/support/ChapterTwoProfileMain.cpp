// Writes a new player's profile with the first chapter's stages cleared into
// the writable folder given, so that a window play reaches the screens that
// open with chapter 2 (the barracks, the troops, the lucky draw). With
// "castle5" the empire's castle stands at level 5 (a sixth city bought), so
// that the three-kingdoms city opens its screen. With "princess" as well, the
// first princess is won, so that her hall and its gift picker open. With
// "sweep" the expedition city 1004 is bought and this week's expedition there
// finished, so that a tap on it opens its sweep. "expedition", "camp" and
// "quickreward" set that expedition out as their lines below say.
// With "tickets" the player holds 19 draw tickets and 100 medals more, for
// the lucky draw.
// With "library" the castle stands at level 2 with its library built, so
// that the legends open; with "won" as well the first legend is won.
// With "invaded" the home city is held by an invader, so that a tap on it
// offers its siege. With "trade" the trade city 1008 is bought, so that a tap
// on it opens the trade post.
// With "toptitle" generals 2002 and 3001 stand at the last title with their
// fragments held, so that the barracks open the fragment exchange.
// With "skin" general 1001 wears his look 10011, for the battles he leads.
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CCorps.h"
#include "corps/CEntityHeadquarters.h"
#include "empire/CEntityEmpire.h"
#include "expedition/CEntityExpedition.h"
#include "expedition/CExpedition.h"
#include "file/knFileUtilsLinux.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CBankGeneralInfo.h"
#include "profile/CEntityStage.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s WRITABLE_FOLDER [castle5 [princess] | sweep | expedition | camp | "
                     "quickreward | tickets | library [won] | trade | invaded | toptitle | stars | skin]\n",
                     argv[0]);
        return 2;
    }
    knFileUtilsLinux::SetWritableRoot(argv[1]);
    CSceneHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    CKernel* kernel = game.GetKernel();
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(kernel->GetEntity("Headquarters"));
    auto* stage = dynamic_cast<CEntityStage*>(kernel->GetEntity("Stage"));
    if (headquarters == nullptr || stage == nullptr) return 1;
    for (const int cleared : {1, 2, 3}) stage->RecordStage(cleared, 0, 3);
    stage->UnlockStage(4);
    if (argc > 2 && std::string(argv[2]) == "castle5") {
        auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
        CCorps* corps = GetCurrentCorps(kernel);
        if (empire == nullptr || corps == nullptr) return 1;
        corps->SetGold(corps->GetGold() + 20000);
        if (!empire->BuyCity(1002)) return 1;
        for (const int level : {2, 11, 12, 13})
            if (!empire->Build(level)) return 1;
        if (argc > 3 && std::string(argv[3]) == "princess") {
            corps->SetGold(corps->GetGold() + 5000);
            if (!empire->BuyCity(1003) || !empire->DoTask(1003, 1)) return 1;
            empire->RegenerateTasks(true);
            Game::ProtoBuf::ProgressArgs progress;
            empire->Save(&progress);
            for (auto& princess : *progress.mutable_empire()->mutable_princesses())
                if (princess.princessid() == 1) {
                    princess.set_purchased(true);
                    princess.set_taskindex(2);
                }
            empire->Load(progress);
            if (empire->CountObtainedPrincesses() != 1) return 1;
        }
    }
    if (argc > 2 && std::string(argv[2]) == "library") {
        auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
        CCorps* corps = GetCurrentCorps(kernel);
        if (empire == nullptr || corps == nullptr) return 1;
        corps->SetGold(corps->GetGold() + 5000);
        if (!empire->IsUnlocked(1002) && !empire->BuyCity(1002)) return 1;
        // The castle at level 2, then the library it asks for.
        for (const int row : {2, 7})
            if (!empire->Build(row)) {
                std::fprintf(stderr, "building %d cannot be built\n", row);
                return 1;
            }
        // With "won" the first legend's two stages are won, so that it sweeps.
        if (argc > 3 && std::string(argv[3]) == "won") {
            for (const int legend : {4011, 4012}) stage->RecordStage(legend, 0, 1);
            for (const int next : {4012, 4021, 4111}) stage->UnlockStage(next);
        }
    }
    // "invaded": the home city is held by country 2, the root of its own
    // invasion, with campaign stage 3 as its siege.
    if (argc > 2 && std::string(argv[2]) == "invaded") {
        auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
        if (empire == nullptr) return 1;
        Game::ProtoBuf::ProgressArgs progress;
        empire->Save(&progress);
        for (Game::ProtoBuf::EmpireCityArgs& city : *progress.mutable_empire()->mutable_cities()) {
            if (city.cityid() != 1001) continue;
            city.set_invasioncountryid(2);
            city.set_invasionrootcityid(1001);
            city.set_stageid(3);
        }
        empire->Load(progress);
    }
    if (argc > 2 && std::string(argv[2]) == "toptitle") {
        CCorps* corps = GetCurrentCorps(kernel);
        if (corps == nullptr) return 1;
        for (const int id : {2002, 3001}) {
            CBankGeneralInfo* general = corps->GetBanks().GetGeneralBank().GetGeneral(id);
            if (general == nullptr) return 1;
            general->SetTitleId(5);
        }
    }
    if (argc > 2 && std::string(argv[2]) == "skin") {
        CCorps* corps = GetCurrentCorps(kernel);
        if (corps == nullptr ||
            !corps->GetBanks().GetGeneralBank().SetSkin(*kernel->GetDataSystem(), 1001, 10011))
            return 1;
    }
    // "stars": two campaign stars gathered, so that the star rewards' second
    // row (the siege engines) can be claimed.
    if (argc > 2 && std::string(argv[2]) == "stars") {
        CCorps* corps = GetCurrentCorps(kernel);
        if (corps == nullptr) return 1;
        Game::ProtoBuf::CorpsArgs record;
        corps->Save(&record);
        record.set_scorea(2);
        corps->Load(record);
    }
    if (argc > 2 && std::string(argv[2]) == "trade") {
        auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
        CCorps* corps = GetCurrentCorps(kernel);
        if (empire == nullptr || corps == nullptr) return 1;
        corps->SetGold(corps->GetGold() + 20000);
        if (!empire->IsUnlocked(1008) && !empire->BuyCity(1008)) {
            std::fprintf(stderr, "city 1008 cannot be bought\n");
            return 1;
        }
    }
    if (argc > 2 && std::string(argv[2]) == "sweep") {
        auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
        auto* expeditions = dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName));
        CCorps* corps = GetCurrentCorps(kernel);
        if (empire == nullptr || expeditions == nullptr || corps == nullptr) return 1;
        corps->SetGold(corps->GetGold() + 20000);
        if (!empire->IsUnlocked(1004) && !empire->BuyCity(1004)) {
            std::fprintf(stderr, "city 1004 cannot be bought\n");
            return 1;
        }
        kernel->SetServerTime(static_cast<int64_t>(std::time(nullptr)));
        expeditions->RefreshWeek();
        CExpedition* expedition = expeditions->OpenExpedition(1004);
        if (expedition == nullptr) return 1;
        expedition->GetArgs().set_finished(true);
        expedition->GetArgs().set_haveeverfinished(true);
    }
    // "expedition": the expedition city 1004 bought and its start won, its
    // generals worn; "camp": walked on to its camp; "quickreward": won in an
    // earlier week, so that a tap on the city offers this week's quick reward.
    const std::string walk = argc > 2 ? argv[2] : "";
    if (walk == "expedition" || walk == "camp" || walk == "quickreward") {
        auto* empire = dynamic_cast<CEntityEmpire*>(kernel->GetEntity(CEntityEmpire::kName));
        auto* expeditions = dynamic_cast<CEntityExpedition*>(kernel->GetEntity(CEntityExpedition::kName));
        CCorps* corps = GetCurrentCorps(kernel);
        if (empire == nullptr || expeditions == nullptr || corps == nullptr) return 1;
        corps->SetGold(corps->GetGold() + 20000);
        if (!empire->IsUnlocked(1004) && !empire->BuyCity(1004)) return 1;
        kernel->SetServerTime(static_cast<int64_t>(std::time(nullptr)));
        expeditions->RefreshWeek();
        CExpedition* expedition = expeditions->OpenExpedition(1004);
        if (expedition == nullptr) return 1;
        if (walk == "quickreward") {
            expedition->GetArgs().set_haveeverfinished(true);
        } else {
            if (!expeditions->EnterNode(1004, 101) || expeditions->StartNodeBattle(1004, 101) == 0) return 1;
            std::vector<CEntityExpedition::SBattleGeneral> worn;
            float rate = 0.0f;
            for (const auto& [id, general] : expedition->GetGenerals()) {
                worn.push_back({id, rate, 60});
                rate = rate < 0.5f ? rate + 0.45f : 0.95f;
            }
            // The start's blessings wait on the board, but on the way to the camp.
            expeditions->UpdateFromBattle(worn, true);
            if (walk == "camp") {
                expeditions->PassNode(*expedition, 101);
                for (const int node : {103, 104}) {
                    if (!expeditions->EnterNode(1004, node)) return 1;
                    expeditions->PassNode(*expedition, node);
                }
            }
        }
    }
    if (argc > 2 && std::string(argv[2]) == "tickets") {
        CCorps* corps = GetCurrentCorps(kernel);
        if (corps == nullptr || !corps->GrantItem(1003, 19)) return 1;
        corps->SetMedal(corps->GetMedal() + 100);
    }
    headquarters->SetWriteInline(true);
    kernel->GetSettings().SetInt("ShowAgreement", 0);
    if (!headquarters->SaveGame()) return 1;
    std::printf("chapter 2 open: %d\n", stage->IsChapterUnlocked(2) ? 1 : 0);
    return 0;
}
