/*
 * Opens each account screen in a game of its own, signed in or not as the case needs, and reports
 * what CheckScreen finds wrong with it. A case can pass arguments to the screen and act once it is
 * open, and the picture is saved only when MF_ACCOUNT_SHOTS names a folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "../scene/startup/StartupFixture.h"
#include "PayCenter.pb.h"
#include "RegisterEntityCreators.h"
#include "ScreenCheck.h"
#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "online/CSceneAccountDeleteConfirm.h"
#include "online/CSceneAccountDisabled.h"
#include "online/CSceneAccountWarning.h"
#include "online/CSceneCloudStorage.h"
#include "platform/knScreenshot.h"
#include "util/CVarSet.h"

namespace {

// Each account screen as the player meets it, drawn and looked over for
// string keys, overlaps, unwired buttons and missing pictures.
TEST(AccountScreensLookTest, EveryAccountScreenDrawsCleanly) {
    struct Case {
        const char* name;
        const char* scene;
        std::function<void(CVarSet&)> arguments;
        // Runs after the screen opened (a server reply, say).
        std::function<void(CStartupHarness&)> after;
    };
    // Plays the server's answer to the cloud record request, with the save summary packed into the
    // reply's extra field.
    const auto recordInfo = [](CStartupHarness& game) {
        SSaveSummary summary;
        summary.Time = 1700000000;
        summary.StageId = 2;
        summary.Medal = 120;
        summary.Money = 3456;
        summary.Version = 152700;
        PayCenter::GetRecordInfoRtArgs reply;
        reply.set_code(1);
        CDataSystem::WriteSaveSummary(summary, *reply.mutable_extra());
        reply.set_cd(90);
        game->GetNetwork().Reply(reply);
    };
    const Case cases[] = {
        {"cloud_record", CSceneCloudStorage::kName, {}, recordInfo},
        {"cloud_needlogin", CSceneCloudStorage::kName, {}, {}},
        {"delete_confirm", CSceneAccountDeleteConfirm::kName, {}, {}},
        {"delete_cancel", CSceneAccountDeleteCancel::kName, {}, {}},
        {"disabled", CSceneAccountDisabled::kName, {}, {}},
        {"warning_keep", CSceneAccountWarning::kName, [](CVarSet& a) { CVarSet::AddBool(a, false); }, {}},
        {"warning_switch", CSceneAccountWarning::kName, [](CVarSet& a) { CVarSet::AddBool(a, true); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case keeps the account and open screens of one from reaching the next.
        CStartupHarness game([](CEntityFactory& factory) { RegisterEntityCreators(factory); }, true);
        if (!game->HasDevice()) GTEST_FAIL() << "no headless device: " << game->GetDeviceError();
        game->Change(CSceneTestHost::kName);
        // The host scene must have settled before the account is restored and the tested screen
        // opened over it.
        ASSERT_TRUE(game->StepUntil([&game] { return CUserSystem::IsStackIdle(game.Kernel()); }));
        auto* users = game.System<CUserSystem>("UserSystem");
        // An empty account id is what makes the cloud_needlogin case signed out.
        users->RestoreAccount(std::string(c.name) == "cloud_needlogin" ? "" : "account-1", "Captain",
                              "3F2A-OPEN-ID", false);
        CVarSet arguments;
        // Most cases leave this empty, and calling an empty std::function throws.
        if (c.arguments) c.arguments(arguments);
        CSceneBase* scene = game->Open(c.scene, arguments);
        ASSERT_NE(scene, nullptr);
        if (c.after) c.after(game);
        game->Wait(1.0f);
        // ADD_FAILURE lets the loop go on, so one run lists all faults of all screens; the ASSERT
        // checks around it end the whole test.
        for (const std::string& fault : CheckScreen(*game, *scene)) ADD_FAILURE() << fault;
        const CSceneHarness::SPicture picture = game->Screenshot();
        ASSERT_GT(picture.width, 0);
        if (const char* folder = std::getenv("MF_ACCOUNT_SHOTS")) {
            WritePngScreenshot(std::string(folder) + "/" + c.name + ".png", picture.width, picture.height,
                               picture.rgba);
        }
    }
}

}  // namespace
