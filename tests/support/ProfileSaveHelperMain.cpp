// The test helper the kill test runs and kills: it starts the game on the
// writable folder given, prints the gold of the profile it found, then saves
// the profile again and again with one more gold each time, printing each
// value once it is on disk, until it is killed.
#include <cstdio>
#include <string>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CEntityHeadquarters.h"
#include "file/knFileUtilsLinux.h"
#include "player/CEntityMultiplayer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WRITABLE_FOLDER [SAVES]\n", argv[0]);
        return 2;
    }
    knFileUtilsLinux::SetWritableRoot(argv[1]);
    const long saves = argc > 2 ? std::stol(argv[2]) : -1;
    CSceneHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); });
    CKernel* kernel = game.GetKernel();
    auto* headquarters = dynamic_cast<CEntityHeadquarters*>(kernel->GetEntity("Headquarters"));
    CCorps* corps = GetCurrentCorps(kernel);
    if (headquarters == nullptr || corps == nullptr) return 1;
    // Written here, so that every kill lands in or between writes.
    headquarters->SetWriteInline(true);
    std::printf("loaded %d\n", corps->GetGold());
    std::fflush(stdout);
    for (long i = 0; saves < 0 || i < saves; ++i) {
        corps->SetGold(corps->GetGold() + 1);
        if (!headquarters->SaveGame()) return 1;
        std::printf("saved %d\n", corps->GetGold());
        std::fflush(stdout);
    }
    return 0;
}
