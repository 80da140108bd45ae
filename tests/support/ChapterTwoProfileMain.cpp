// Writes a new player's profile with the first chapter's stages cleared into
// the writable folder given, so that a window play reaches the screens that
// open with chapter 2 (the barracks, the troops, the lucky draw). With
// "castle5" the empire's castle stands at level 5 (a sixth city bought), so
// that the three-kingdoms city opens its screen. With "princess" as well, the
// first princess is won, so that her hall and its gift picker open. With
// "sweep" the expedition city 1004 is bought and this week's expedition there
// finished, so that a tap on it opens its sweep. With "trade" the trade city
// 1008 is bought, so that a tap on it opens the trade post.
#include <cstdio>
#include <ctime>
#include <string>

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
#include "profile/CEntityStage.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WRITABLE_FOLDER [castle5 [princess] | sweep | trade]\n", argv[0]);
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
    headquarters->SetWriteInline(true);
    kernel->GetSettings().SetInt("ShowAgreement", 0);
    if (!headquarters->SaveGame()) return 1;
    std::printf("chapter 2 open: %d\n", stage->IsChapterUnlocked(2) ? 1 : 0);
    return 0;
}
