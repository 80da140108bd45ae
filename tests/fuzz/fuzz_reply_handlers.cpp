// A game-server reply body of arbitrary bytes taken the way the game takes
// one: sealed in a valid envelope, checked, and handed by the network to the
// data screen and the screen that asked (account info, binding, purchases,
// the arena, the cloud saves, mails, account deletion, the server time),
// or to the activity refresh's completion. The first byte picks the command.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CSceneManager.h"
#include "CUserActionSystem.h"
#include "CUserSystem.h"
#include "PayCenter.pb.h"
#include "ProtocolEnvelope.h"
#include "RegisterEntityCreators.h"
#include "SceneHarness.h"
#include "base/knLog.h"
#include "file/knFileUtilsLinux.h"
#include "front/ActivityRefresh.h"
#include "graphics/recording/knRecordingGraphics.h"

namespace {

constexpr int32_t kSalt = 5151;
constexpr char kDevice[] = "fuzz-device";

// A command, and the screen that asks it (empty: the data screen answers).
struct SWay {
    int command;
    const char* screen;
};
constexpr SWay kWays[] = {
    {PayCenter::GetAccountInfo, ""},
    {PayCenter::BindAccount, ""},
    {PayCenter::BeginRecharge, ""},
    {PayCenter::EndRecharge, ""},
    {PayCenter::SyncArena, ""},
    {PayCenter::GetUTCTime, ""},
    {PayCenter::GetRecordInfo, "SceneCloudStorage"},
    {PayCenter::SaveRecord, "SceneCloudStorage"},
    {PayCenter::LoadRecord, "SceneCloudStorage"},
    {PayCenter::LoadRecord, "SceneAccountWarning"},
    {PayCenter::SyncMails, "SceneHomePage"},
    {PayCenter::DeleteAccount, "SceneAccountDeleteConfirm"},
    {PayCenter::GetAccountInfo, "SceneAccountDeleteConfirm"},
    {PayCenter::DeleteAccount, "SceneAccountDeleteCancel"},
    {PayCenter::GetEnabledActivities, ""},
    {PayCenter::SyncRanking, "SceneConquestMain"},
    {PayCenter::GetIncompleteOrderNos, "ScenePurchase"},
};
constexpr size_t kWayCount = sizeof(kWays) / sizeof(kWays[0]);

const std::vector<std::string> kScreens = {"SceneData",           "SceneLoading",
                                           "SceneCloudStorage",   "SceneAccountWarning",
                                           "SceneHomePage",       "SceneAccountDeleteConfirm",
                                           "SceneAccountDeleteCancel", "SceneConquestMain",
                                           "ScenePurchase"};

struct SGame {
    knRecordingGraphics device;
    std::unique_ptr<CSceneHarness> harness;
    int32_t sequence = 0;
};

SGame* g_game = nullptr;

// The statics the game made during the run go with the process (see
// fuzz_battlegame): the status is kept.
void EndWithTheProcess(int status, void*) { std::_Exit(status); }

// The body as the network takes it from the server: sealed, then checked.
std::string Checked(int command, const std::string& body, int32_t sequence) {
    ProtocolEnvelope::SFields fields;
    fields.command = command;
    fields.body = &body;
    fields.uuid = kDevice;
    fields.sequence = sequence;
    fields.unixTime = 1700000000;
    const std::string sealed = ProtocolEnvelope::Build(fields, kSalt);
    ProtocolEnvelope::SExpected expected;
    expected.command = command;
    expected.sequence = sequence;
    expected.uuid = kDevice;
    expected.now = fields.unixTime;
    expected.salt = kSalt;
    PayCenter::ProtocolData reply;
    if (ProtocolEnvelope::Check(sealed.data(), sealed.size(), expected, reply) !=
        ProtocolEnvelope::ECheck::kAccepted)
        __builtin_trap();
    return reply.commandbody();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    char folder[] = "/tmp/mf_fuzz_reply_handlers_XXXXXX";
    if (::mkdtemp(folder) == nullptr) std::abort();
    knFileUtilsLinux::SetWritableRoot(folder);
    g_game = new SGame();
    SGame& game = *g_game;
    knGraphics::SetInstance(&game.device);
    game.device.Init(CSceneHarness::kWidth, CSceneHarness::kHeight, 0, CSceneHarness::kWidth,
                     CSceneHarness::kHeight);
    game.device.SetLogging(false);
    UseTableScreens(kScreens);
    game.harness = std::make_unique<CSceneHarness>([](CEntityFactory& factory) {
        RegisterEntityCreators(factory);
        factory.Register<CUserSystem>("UserSystem");
        factory.Register<CUserActionSystem>("UserActionSystem");
    });
    if (game.harness->GetManager()->GetDataScene() == nullptr) __builtin_trap();
    ::on_exit(&EndWithTheProcess, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    SGame& game = *g_game;
    CSceneHarness& harness = *game.harness;
    const SWay& way = kWays[data[0] % kWayCount];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    CSceneManager* manager = harness.GetManager();
    IScene* receiver = nullptr;
    if (way.screen[0] != '\0') {
        receiver = manager->FindScene(way.screen);
        if (receiver == nullptr) receiver = harness.Open(way.screen);
        if (receiver == nullptr) return 0;
    }
    CFakeNetwork& network = harness.GetNetwork();
    network.ClearQueue();
    if (way.command == PayCenter::GetEnabledActivities) {
        if (!FrontEnd::UpdateActivitiesFromServer(harness.GetKernel(), [](int, int) {}, true)) return 0;
    } else {
        if (!harness.GetKernel()->SendRequest(way.command, nullptr, receiver, true)) return 0;
    }
    network.ReplyBytes(Checked(way.command, body, ++game.sequence));
    // A screen change the reply started runs to its end first.
    harness.StepUntil([&harness] { return harness.GetManager()->FindScene("SceneLoading") == nullptr; });
    // What the reply opened goes, so that the next input meets the same game.
    for (const std::string& name : harness.Stack()) {
        if (!name.empty() && name[0] != '+' && name != way.screen) manager->CloseScene(name);
    }
    network.ClearQueue();
    harness.Step();
    return 0;
}
