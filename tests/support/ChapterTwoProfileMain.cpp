// Writes a new player's profile with the first chapter's stages cleared into
// the writable folder given, so that a window play reaches the screens that
// open with chapter 2 (the barracks, the troops, the lucky draw).
#include <cstdio>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "corps/CEntityHeadquarters.h"
#include "file/knFileUtilsLinux.h"
#include "profile/CEntityStage.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s WRITABLE_FOLDER\n", argv[0]);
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
    headquarters->SetWriteInline(true);
    kernel->GetSettings().SetInt("ShowAgreement", 0);
    if (!headquarters->SaveGame()) return 1;
    std::printf("chapter 2 open: %d\n", stage->IsChapterUnlocked(2) ? 1 : 0);
    return 0;
}
