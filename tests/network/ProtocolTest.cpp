/*
 * Runs the game's network code end to end against a loopback server that speaks the same protocol
 * and can be told to misbehave. A request goes from the kernel into the network system's queue, is
 * sealed in a checksummed envelope and sent one at a time; the reply is checked and then told to
 * the data scene, the receiver and the completion. These write into one shared log, so its order
 * is the order in which they were told. Nothing moves unless a test pumps frames. Derived fixtures
 * add the profile's entities, or the statistics and web client, before the kernel starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CEntityFactory.h"
#include "CKernel.h"
#include "CNetworkSystem.h"
#include "CUserActionSystem.h"
#include "CWebClient.h"
#include "FakeSceneManager.h"
#include "Game.pb.h"
#include "HttpClient.h"
#include "PayCenter.pb.h"
#include "ProtocolEnvelope.h"
#include "ProtocolTestServer.h"
#include "SAppConfig.h"
#include "SealedBundle.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "network/NetworkTestSupport.h"
#include "online/CSceneConnect.h"
#include "online/CSceneRetryConn.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IDeviceIdentity.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityProgress.h"

namespace {

using Fault = CProtocolTestServer::EFault;

// Given both to the test server and to the kernel's server settings. The checksum depends on it,
// so the two sides must agree or they would refuse each other's envelopes.
constexpr int32_t kSalt = 20240611;
constexpr const char* kDevice = "device-0001";

// Stands in for the device's identity. It is registered by plain pointer, so it has to be
// unregistered before it is destroyed.
class CFixedIdentity : public IDeviceIdentity {
public:
    std::string id = kDevice;
    std::string GetDeviceId() override { return id; }
};

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    // The unsigned type matters: a byte such as 0xa8 in a signed char would be negative, and the
    // shift would give an index before the digits. As it is, 0xa8 becomes "a8".
    for (unsigned char c : bytes) {
        text.push_back(digits[c >> 4]);
        text.push_back(digits[c & 15]);
    }
    return text;
}

// The Code field of a reply, read by name whatever its number.
int ReplyCode(const google::protobuf::Message& prototype, const std::string& body) {
    // New makes an empty message of the prototype's own type, so a single helper serves every
    // reply type. The caller owns the message, hence the unique_ptr.
    std::unique_ptr<google::protobuf::Message> reply(prototype.New());
    if (!reply->ParseFromString(body)) return -1;
    const google::protobuf::FieldDescriptor* code = reply->GetDescriptor()->FindFieldByName("Code");
    // -1 stands both for a body that does not parse and for a type without a Code field. None of
    // the codes the tests expect is negative, so either case fails the comparison.
    return code != nullptr ? reply->GetReflection()->GetInt32(*reply, code) : -1;
}

TEST(ProtocolEnvelope, TheEnvelopeEqualsItsHandBuiltBytes) {
    PayCenter::LoadRecordArgs load;
    load.set_forcible(true);
    // Shows up in the bytes below as the varint fca809: 124 + (40 << 7) + (9 << 14) = 152700. The
    // same three bytes end each envelope, which carries the version as well.
    load.set_clientversion(152700);
    const std::string loadBody = load.SerializeAsString();
    struct SCase {
        const char* name;
        int32_t salt;
        int command;
        const std::string* body;
        int32_t sequence;
        int32_t time;
        const char* hex;
        // The checksum is negative: a 10-byte varint.
        bool negative;
    };
    // The bytes are fixed by hand so that a change of field order, tag or checksum shows even if
    // builder and reader change together. In the load rows 5a07 opens the 7-byte body; the time
    // row has no body and starts at 600f. Then 68 is the checksum, 70 the sequence, where c0c407
    // reads as 123456, and 82010b the 11 characters of the device id.
    const SCase cases[] = {
        {"load, negative checksum", 777, 2, &loadBody, 123456, 1700000000,
         "5a070801a001fca809600f68dba188f3f8ffffffff0170c0c407780282010b6465766963652d30303031880180e2cfaa06"
         "90010aa801fca809",
         true},
        {"load, positive checksum", -5, 2, &loadBody, 123456, 1700000000,
         "5a070801a001fca809600f68c0b2e82a70c0c407780282010b6465766963652d30303031880180e2cfaa0690010aa801fca"
         "8"
         "09",
         false},
        {"time, no body", 777, 11, nullptr, 123457, 1700000001,
         "600f68ae9c94be0170c1c407780b82010b6465766963652d30303031880181e2cfaa0690010aa801fca809", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProtocolEnvelope::SFields fields;
        fields.command = c.command;
        fields.body = c.body;
        fields.uuid = kDevice;
        fields.sequence = c.sequence;
        fields.unixTime = c.time;
        const std::string bytes = ProtocolEnvelope::Build(fields, c.salt);
        EXPECT_EQ(Hex(bytes), c.hex);
        PayCenter::ProtocolData read;
        ASSERT_TRUE(read.ParseFromString(bytes));
        EXPECT_EQ(read.checksum() < 0, c.negative);
        // Measures the checksum's varint as the distance between its tag, 0x68, and the sequence's
        // tag, 0x70. This is a plain byte search, good for these rows because neither value occurs
        // earlier by chance; new rows have to be checked for that.
        const size_t at = bytes.find('\x68');
        const size_t next = bytes.find('\x70', at);
        if (c.negative) {
            // Protobuf extends a negative int32 to 64 bits, which takes 10 varint bytes:
            // dba188f3f8ffffffff01 in the first row. The positive ones take 4 and 5.
            EXPECT_EQ(next - at - 1, 10u);
        } else {
            EXPECT_LT(next - at - 1, 10u);
        }
        // The salt itself never travels.
        EXPECT_NE(read.checksum(), c.salt);
    }
}

// The real network system in a kernel with a recording scene manager,
// posting to the loopback game server.
class ProtocolTest : public ::testing::Test {
protected:
    CProtocolTestServer m_server{kSalt};
    CFixedIdentity m_identity;
    CKernel* m_kernel = nullptr;
    CNetworkSystem* m_network = nullptr;
    CFakeSceneManager* m_scenes = nullptr;
    // Declared before the two scenes that are given its address. The completions made by Logged
    // write here too.
    std::vector<CRecordingScene::SHeard> m_log;
    CRecordingScene m_data{"SceneData", &m_log};
    CRecordingScene m_receiver{"receiver", &m_log};

    void SetUp() override {
        ASSERT_EQ(m_server.GetError(), "");
        SetDeviceIdentity(&m_identity);
        // Settings and identity go in before the kernel starts, because starting brings up the
        // network system, which judges the server address there and then.
        CKernel::SetServerSettings({m_server.Url(), kSalt, ""});
        CEntityFactory& factory = CEntityFactory::GetInstance();
        factory.Clear();
        factory.Register<CNetworkSystem>("Network");
        factory.Register<CFakeSceneManager>("SceneManager");
        // The hook for derived fixtures. It sits between clearing the factory and starting the
        // kernel, so what they register exists when the kernel builds its entities, and m_server
        // is already running.
        RegisterProfile(factory);
        m_kernel = CKernel::GetInstance();
        m_kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
        m_network = dynamic_cast<CNetworkSystem*>(m_kernel->GetNetwork());
        m_scenes = dynamic_cast<CFakeSceneManager*>(m_kernel->GetSceneManager());
        ASSERT_NE(m_network, nullptr);
        ASSERT_NE(m_scenes, nullptr);
        // Without this check a refused address would leave the game offline, and the tests would
        // fail much later for reasons hard to see.
        ASSERT_TRUE(m_network->IsOnline());
        m_scenes->data = &m_data;
        // A test that brings a receiver of its own has to add it here as well, and take it out
        // again before it is destroyed, since the set holds plain pointers.
        m_scenes->alive.insert(&m_receiver);
        // The loopback certificate has to be trusted before the first request, or each transfer
        // would fail in the handshake.
        HttpClient::GetInstance()->SetCaFile(m_server.CaFile());
    }
    void TearDown() override {
        // PeekInstance, not GetInstance: if SetUp stopped before the kernel existed, this must not
        // create one. The kernel goes down first, while the settings, the identity and the log its
        // requests may refer to are still there.
        if (CKernel* kernel = CKernel::PeekInstance()) kernel->Shutdown();
        CEntityFactory::GetInstance().Clear();
        CKernel::SetServerSettings({});
        // The identity is a member of this fixture, so the global pointer is cleared before the
        // member goes away.
        SetDeviceIdentity(nullptr);
    }
    virtual void RegisterProfile(CEntityFactory& /*factory*/) {}

    // Runs network frames until the condition holds.
    bool Pump(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            // Updates the network system alone, not the whole kernel. Systems with an update of
            // their own, such as the web client, get no frame time here unless the condition gives
            // it to them.
            m_network->OnUpdate(m_kernel, 0.016f);
            return condition();
        });
    }
    // A completion that logs as "callback".
    RequestCompletion Logged() {
        // A failed request reaches the completion as command 0 with an empty body, so the log
        // tells failures and answers apart by the command.
        return [this](int command, const std::string& body) { m_log.push_back({"callback", command, body}); };
    }
    bool Heard(const std::string& who) const {
        for (const auto& heard : m_log) {
            if (heard.who == who) return true;
        }
        return false;
    }
    // Returns false when the request is not taken. A null body is allowed and leaves that field
    // out of the envelope.
    bool Send(int command, const google::protobuf::Message* body, bool silent = false) {
        return m_kernel->SendRequest(command, body, &m_receiver, silent, Logged());
    }
    // The retry overlay's own retry button.
    void ClickRetry() {
        // The overlay the game opened is just a record in the fake scene manager, so the click
        // handler gets a throwaway one. The effect comes through the kernel passed to it.
        CSceneRetryConn overlay;
        CSceneRetryConn::GuiEvent_OnBtnRetryClick(m_kernel, nullptr, &overlay);
    }
    void ClickCancel() {
        CSceneRetryConn overlay;
        CSceneRetryConn::GuiEvent_OnBtnCancelClick(m_kernel, nullptr, &overlay);
    }
};

TEST(ProtocolConfiguration, AServerAddressInClearIsRefusedAndTheGamePlaysOffline) {
    CKernel::SetServerSettings({"http://127.0.0.1:9/hb", kSalt, ""});
    CEntityFactory& factory = CEntityFactory::GetInstance();
    factory.Clear();
    factory.Register<CNetworkSystem>("Network");
    factory.Register<CFakeSceneManager>("SceneManager");
    ::testing::internal::CaptureStderr();
    CKernel* kernel = CKernel::GetInstance();
    kernel->Start(1334, 750, 0, 0, nullptr, nullptr);
    // The capture is ended right after the start, before the assertions, so that a test that stops
    // early does not leave stderr captured.
    const std::string log = ::testing::internal::GetCapturedStderr();
    auto* network = dynamic_cast<CNetworkSystem*>(kernel->GetNetwork());
    ASSERT_NE(network, nullptr);
    EXPECT_FALSE(network->IsOnline());
    EXPECT_NE(log.find("http://127.0.0.1:9/hb is not https"), std::string::npos) << log;
    // No fixture is at work here, so the kernel, the factory and the settings have to be put back
    // by hand for the next test.
    kernel->Shutdown();
    factory.Clear();
    CKernel::SetServerSettings({});
}

TEST_F(ProtocolTest, EachReplyCheckDecidesBetweenTheAnswerAndAFailure) {
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    struct SCase {
        const char* name;
        Fault fault;
        int skew;
        bool accepted;
    };
    // The window is 300 seconds each way, ends included: a reply stamped now + 300 is taken and
    // now + 301 is refused. The "none" row, with no fault, shows that the rows around it fail
    // because of their fault and not because of the setup.
    const SCase cases[] = {
        {"clock +300", Fault::kClock, 300, true},
        {"clock -300", Fault::kClock, -300, true},
        {"clock +301", Fault::kClock, 301, false},
        {"clock -301", Fault::kClock, -301, false},
        {"sequence", Fault::kWrongSequence, 0, false},
        {"device", Fault::kWrongUuid, 0, false},
        {"game", Fault::kWrongGameId, 0, false},
        {"checksum", Fault::kWrongChecksum, 0, false},
        {"3 bytes", Fault::kShortBody, 0, false},
        {"none", Fault::kNone, 0, true},
        {"another command", Fault::kWrongCommand, 0, false},
    };
    // Our clock stands still, so the window is exact.
    m_network->SetClock([now] { return now; });
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without clearing, the previous row's "callback" entry would satisfy the wait below
        // before the new reply had arrived.
        m_log.clear();
        m_scenes->changes.clear();
        CProtocolTestServer::SFault fault;
        fault.fault = c.fault;
        fault.replyTime = c.fault == Fault::kClock ? now + c.skew : 0;
        // A fault applies to one exchange and is then used up. This is why it is set for each row,
        // and why retries elsewhere succeed without resetting it.
        m_server.SetFault(fault);
        PayCenter::SyncRankingArgs ranking;
        ranking.set_domain("Conquest");
        ASSERT_TRUE(Send(PayCenter::SyncRanking, &ranking));
        ASSERT_TRUE(Pump([&] { return Heard("callback"); }));
        // A reply that arrived is told in this order whether or not it passed the checks. A
        // transfer that failed goes another way: the completion hears first, and SceneData is left
        // out.
        ASSERT_EQ(m_log.size(), 3u);
        EXPECT_EQ(m_log[0].who, "SceneData");
        EXPECT_EQ(m_log[1].who, "receiver");
        EXPECT_EQ(m_log[2].who, "callback");
        PayCenter::SyncRankingRtArgs reply;
        ASSERT_TRUE(reply.ParseFromString(m_log[1].body));
        EXPECT_EQ(m_log[0].command, PayCenter::SyncRanking);
        EXPECT_EQ(m_log[0].body, m_log[1].body);
        if (c.accepted) {
            EXPECT_EQ(reply.code(), 1);
            EXPECT_EQ(reply.rankingcounts_size(), 3);
            EXPECT_EQ(m_log[2].command, PayCenter::SyncRanking);
            EXPECT_EQ(m_log[2].body, m_log[1].body);
        } else {
            // A refused reply is replaced by one made on this side: SceneData and the receiver get
            // a message of the expected type with code 99, so they can parse it as usual, while
            // the completion gets command 0 and no body.
            EXPECT_EQ(reply.code(), 99);
            EXPECT_EQ(m_log[2].command, 0);
            EXPECT_EQ(m_log[2].body, "");
        }
        // Refused or not, the request is done: no retry overlay, nothing queued.
        EXPECT_EQ(m_scenes->Opened("SceneRetryConn"), 0);
        EXPECT_EQ(m_network->GetQueuedCount(), 0);
        EXPECT_FALSE(m_network->IsRequesting());
    }
}

TEST_F(ProtocolTest, TheEnvelopeCarriesTheFieldsTheServerReads) {
    const int32_t start = m_network->GetSequence();
    PayCenter::SyncArenaArgs arena;
    arena.set_season(4);
    arena.set_oldscore(10);
    arena.set_newscore(25);
    ASSERT_TRUE(Send(PayCenter::SyncArena, &arena));
    ASSERT_TRUE(Send(PayCenter::GetUTCTime, nullptr));
    // An empty queue means that both requests were answered, so both envelopes are recorded and
    // six entries are in the log.
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    const auto envelopes = m_server.GetEnvelopes();
    ASSERT_EQ(envelopes.size(), 2u);
    // The starting number varies from run to run within this range, so the checks below are
    // relative to it. The first request takes start + 1, not start.
    EXPECT_GE(start, 10001);
    EXPECT_LE(start, 300001);
    EXPECT_EQ(envelopes[0].sequence, start + 1);
    EXPECT_EQ(envelopes[1].sequence, start + 2);
    for (const auto& envelope : envelopes) {
        EXPECT_TRUE(envelope.checksumOk);
        EXPECT_EQ(envelope.uuid, kDevice);
        EXPECT_EQ(envelope.gameId, 15);
        EXPECT_EQ(envelope.platform, 10);
        EXPECT_EQ(envelope.clientVersion, 152700);
        // The real clock is in use here, so two seconds are allowed for the time between building
        // the envelope and this check.
        EXPECT_LE(std::llabs(envelope.unixTime - static_cast<int64_t>(std::time(nullptr))), 2);
    }
    EXPECT_EQ(envelopes[0].command, PayCenter::SyncArena);
    EXPECT_EQ(envelopes[0].body, arena.SerializeAsString());
    // A command without a body leaves the field out.
    EXPECT_FALSE(envelopes[1].hasBody);
    PayCenter::SyncArenaRtArgs reply;
    // Entries 0 to 2 belong to the first request, and index 1 is its receiver.
    ASSERT_TRUE(reply.ParseFromString(m_log[1].body));
    EXPECT_EQ(reply.code(), 1);
    EXPECT_EQ(reply.season(), 4);
}

TEST_F(ProtocolTest, ASilentRequestBehindALoudFlightIsDroppedAndToldAtOnce) {
    CProtocolTestServer::SFault late;
    late.fault = Fault::kLate;
    // The delay keeps the first request in flight while the next ones are tried. Without it they
    // could find the queue already empty and be accepted.
    late.delaySeconds = 0.3;
    m_server.SetFault(late);
    ASSERT_TRUE(Send(PayCenter::GetAccountInfo, nullptr));
    ASSERT_TRUE(Pump([&] { return m_network->IsRequestSent(); }));
    EXPECT_EQ(m_scenes->Opened("SceneConnect"), 1);
    EXPECT_FALSE(m_kernel->RequestBindAccount("player@example", &m_receiver));
    EXPECT_FALSE(Send(PayCenter::SyncMails, nullptr, true));
    // The one entry is the refused SyncMails, told within Send, since no frame ran in between. The
    // refused bind has no completion and left no trace; the receiver is told nothing either.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].who, "callback");
    EXPECT_EQ(m_log[0].command, 0);
    // Just the loud request, still waiting for its answer. The server's single envelope below
    // confirms that the refused ones were not sent later.
    EXPECT_EQ(m_network->GetQueuedCount(), 1);
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_EQ(m_server.GetEnvelopes().size(), 1u);
}

TEST_F(ProtocolTest, ALoudPushDuringASilentFlightShowsItsFailure) {
    CProtocolTestServer::SFault failing;
    failing.fault = Fault::kStatus;
    failing.status = 500;
    failing.delaySeconds = 0.3;
    m_server.SetFault(failing);
    ASSERT_TRUE(Send(PayCenter::GetEnabledActivities, nullptr, true));
    // The loud request has to arrive while the silent one is in flight, so wait until it has
    // really been sent; the 0.3 seconds of delay leave room for that.
    ASSERT_TRUE(Pump([&] { return m_network->IsRequestSent(); }));
    EXPECT_EQ(m_scenes->Opened("SceneConnect"), 0);
    ASSERT_TRUE(Send(PayCenter::GetUTCTime, nullptr, false));
    // The silent request is the one that fails. It would have ended quietly, but the loud one
    // waiting behind it turns the failure into a retry overlay, which is what state 2 stands for
    // here.
    ASSERT_TRUE(Pump([&] { return m_network->GetOverlayState() == 2; }));
    EXPECT_EQ(m_scenes->Opened("SceneRetryConn"), 1);
    // Silent alone, the same failure is given up at once without an overlay.
    ClickCancel();
    // The cancel gives up the failed request, and the loud one behind it then goes out and is
    // answered normally, as the fault is already used up.
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    m_log.clear();
    m_scenes->changes.clear();
    m_server.SetFault(failing);
    ASSERT_TRUE(Send(PayCenter::GetEnabledActivities, nullptr, true));
    // No click is needed this time. The completion hears the failure first, then the receiver gets
    // its message with code 99, and the request leaves the queue by itself.
    ASSERT_TRUE(Pump([&] { return m_log.size() >= 2; }));
    EXPECT_TRUE(m_scenes->changes.empty());
    ASSERT_EQ(m_log.size(), 2u);
    EXPECT_EQ(m_log[0].who, "callback");
    EXPECT_EQ(m_log[0].command, 0);
    EXPECT_EQ(m_log[1].who, "receiver");
    EXPECT_EQ(ReplyCode(PayCenter::GetEnabledActivitiesRtArgs(), m_log[1].body), 99);
    EXPECT_EQ(m_network->GetQueuedCount(), 0);
}

TEST_F(ProtocolTest, AFailedTransferOffersARetryThatGoesAgainWithAFreshClock) {
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    // The lambda reads the local by reference, so adding to it later moves the client's clock
    // without another call.
    m_network->SetClock([&now] { return now; });
    CProtocolTestServer::SFault failing;
    failing.fault = Fault::kStatus;
    failing.status = 500;
    m_server.SetFault(failing);
    ASSERT_TRUE(m_kernel->RequestLoadRecord(&m_receiver, true));
    ASSERT_TRUE(Pump([&] { return m_network->GetOverlayState() == 2; }));
    ASSERT_FALSE(m_scenes->changes.empty());
    // A reference into the recorded changes, good only until another change is recorded. It is
    // read here, before the retry click closes or opens anything.
    const CFakeSceneManager::SChange& retry = m_scenes->changes.back();
    EXPECT_TRUE(retry.open);
    EXPECT_EQ(retry.name, "SceneRetryConn");
    EXPECT_EQ(retry.argument, 500);
    // The failed request stays at the head of the queue while the overlay waits for a choice; the
    // retry sends this same entry again.
    EXPECT_EQ(m_network->GetQueuedCount(), 1);
    now += 7;
    ClickRetry();
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    const auto envelopes = m_server.GetEnvelopes();
    ASSERT_EQ(envelopes.size(), 2u);
    // The retry keeps its sequence number and body but is stamped anew, 7 seconds later. The
    // envelope is thus built for each sending; with the old stamp, a player who waited long before
    // the click would fall outside the allowed clock window.
    EXPECT_EQ(envelopes[1].sequence, envelopes[0].sequence);
    EXPECT_EQ(envelopes[1].unixTime, envelopes[0].unixTime + 7);
    EXPECT_EQ(envelopes[1].body, envelopes[0].body);
    PayCenter::LoadRecordArgs load;
    ASSERT_TRUE(load.ParseFromString(envelopes[0].body));
    EXPECT_TRUE(load.forcible());
    EXPECT_EQ(load.clientversion(), 152700);
    // Nothing saved yet for this device.
    EXPECT_EQ(ReplyCode(PayCenter::LoadRecordRtArgs(), m_log.back().body), 18);
}

TEST_F(ProtocolTest, AnUnansweredRequestIsOfferedAgainAndThenAnswered) {
    CProtocolTestServer::SFault dropped;
    dropped.fault = Fault::kDrop;
    m_server.SetFault(dropped);
    ASSERT_TRUE(Send(PayCenter::GetEnabledActivities, nullptr));
    ASSERT_TRUE(Pump([&] { return m_network->GetOverlayState() == 2; }));
    EXPECT_EQ(m_scenes->Opened("SceneRetryConn"), 1);
    // So far just the completion knows of the failure. The receiver hears nothing while a retry is
    // still possible.
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].command, 0);
    ClickRetry();
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    // The completion hears the answer of the retry too.
    ASSERT_EQ(m_log.size(), 4u);
    // One entry from the failure plus three from the answer, SceneData, receiver and completion,
    // makes four; the last is at index 3. A completion must therefore expect a command 0 first and
    // a real answer afterwards.
    EXPECT_EQ(m_log[3].who, "callback");
    EXPECT_EQ(m_log[3].command, PayCenter::GetEnabledActivities);
    PayCenter::GetEnabledActivitiesRtArgs reply;
    ASSERT_TRUE(reply.ParseFromString(m_log[3].body));
    EXPECT_EQ(reply.code(), 1);
    EXPECT_GT(reply.currenttime(), 0);
}

TEST_F(ProtocolTest, ACompletionMayQueueMoreWhenItHearsOfAFailure) {
    CProtocolTestServer::SFault failing;
    failing.fault = Fault::kStatus;
    failing.status = 502;
    m_server.SetFault(failing);
    int answered = 0;
    ASSERT_TRUE(m_kernel->SendRequest(PayCenter::GetRecordInfo, nullptr, &m_receiver, false,
                                      [&](int command, const std::string&) {
                                          // Reacts to the failure alone. The cancel below does not
                                          // call it again, or another 40 requests would be queued
                                          // and the count at the end would not be 40.
                                          if (command != 0) return;
                                          // Enough to move the queue's records.
                                          for (int i = 0; i < 40; ++i) {
                                              m_kernel->SendRequest(PayCenter::GetUTCTime, nullptr, nullptr, false,
                                                                    [&answered](int reply, const std::string&) {
                                                                        // Counts answers, not failures: a failed request
                                                                        // comes with command 0 and adds nothing.
                                                                        answered += reply != 0 ? 1 : 0;
                                                                    });
                                          }
                                      }));
    ASSERT_TRUE(Pump([&] { return m_network->GetOverlayState() == 2; }));
    // The failed request itself plus the 40 queued from inside its completion. The new ones wait,
    // because the head of the queue is still undecided.
    EXPECT_EQ(m_network->GetQueuedCount(), 41);
    ClickCancel();
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_EQ(answered, 40);
}

TEST_F(ProtocolTest, ACancelReadsAsRequestFailedInEveryReplyType) {
    struct SCase {
        int command;
        // A reference is enough, since protobuf's default instances live as long as the program.
        const google::protobuf::Message& reply;
    };
    // The reply type does not always follow the command's name: GetUTCTime answers with IntRtArgs
    // and DeleteAccount with ResultArgs. Each type has its own field numbers, so a failure message
    // has to be built for the right one, which reading Code by name confirms.
    const SCase cases[] = {
        {PayCenter::SaveRecord, PayCenter::SaveRecordRtArgs::default_instance()},
        {PayCenter::LoadRecord, PayCenter::LoadRecordRtArgs::default_instance()},
        {PayCenter::BeginRecharge, PayCenter::BeginRechargeRtArgs::default_instance()},
        {PayCenter::EndRecharge, PayCenter::EndRechargeRtArgs::default_instance()},
        {PayCenter::GetRecordInfo, PayCenter::GetRecordInfoRtArgs::default_instance()},
        {PayCenter::GetAccountInfo, PayCenter::GetAccountInfoRtArgs::default_instance()},
        {PayCenter::BindAccount, PayCenter::BindAccountRtArgs::default_instance()},
        {PayCenter::GetUTCTime, PayCenter::IntRtArgs::default_instance()},
        {PayCenter::GetIncompleteOrderNos, PayCenter::GetIncompleteOrderNosRtArgs::default_instance()},
        {PayCenter::GetEnabledActivities, PayCenter::GetEnabledActivitiesRtArgs::default_instance()},
        {PayCenter::SyncRanking, PayCenter::SyncRankingRtArgs::default_instance()},
        {PayCenter::SyncMails, PayCenter::SyncMailsRtArgs::default_instance()},
        {PayCenter::Redeem, PayCenter::RedeemRtArgs::default_instance()},
        {PayCenter::SyncArena, PayCenter::SyncArenaRtArgs::default_instance()},
        {PayCenter::DeleteAccount, PayCenter::ResultArgs::default_instance()},
    };
    CProtocolTestServer::SFault failing;
    failing.fault = Fault::kStatus;
    failing.status = 503;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.command);
        m_log.clear();
        m_server.SetFault(failing);
        ASSERT_TRUE(Send(c.command, nullptr));
        ASSERT_TRUE(Pump([&] { return m_network->GetOverlayState() == 2; }));
        ClickCancel();
        // Checked without another frame: the cancel empties the queue and tells the receiver
        // within the click.
        EXPECT_EQ(m_network->GetQueuedCount(), 0);
        ASSERT_EQ(m_log.size(), 2u);
        // The completion heard of the failure when the transfer failed, and only then.
        EXPECT_EQ(m_log[0].who, "callback");
        EXPECT_EQ(m_log[0].command, 0);
        EXPECT_EQ(m_log[1].who, "receiver");
        // The receiver is told the real command together with code 99, while the completion got 0.
        // A receiver can therefore tell which of its requests was cancelled.
        EXPECT_EQ(m_log[1].command, c.command);
        EXPECT_EQ(ReplyCode(c.reply, m_log[1].body), 99);
    }
}

TEST_F(ProtocolTest, OneRequestIsInFlightOverManyMixedRequests) {
    constexpr int kRequests = 200;
    const int kCommands[] = {PayCenter::GetUTCTime,           PayCenter::SyncRanking,
                             PayCenter::GetAccountInfo,       PayCenter::SyncArena,
                             PayCenter::GetEnabledActivities, PayCenter::GetRecordInfo};
    int answered = 0;
    for (int i = 0; i < kRequests; ++i) {
        // Cycles through the six commands, so SyncArena, at index 3, comes up for i = 3, 9, 15 and
        // so on, and it is the one sent with a body.
        const int command = kCommands[i % 6];
        PayCenter::SyncArenaArgs arena;
        arena.set_season(i);
        ASSERT_TRUE(m_kernel->SendRequest(
            command, command == PayCenter::SyncArena ? &arena : nullptr, &m_receiver, false,
            [&answered, command](int reply, const std::string&) { answered += reply == command ? 1 : 0; }));
        // Some are pushed while others fly.
        if (i % 7 == 0) m_network->OnUpdate(m_kernel, 0.016f);
    }
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_EQ(answered, kRequests);
    // The server counts the requests it handles at the same moment. Together with the unbroken
    // sequence numbers this shows that they went one at a time and in the order they were queued.
    EXPECT_EQ(m_server.GetMostActive(), 1);
    const auto envelopes = m_server.GetEnvelopes();
    ASSERT_EQ(envelopes.size(), static_cast<size_t>(kRequests));
    for (size_t i = 1; i < envelopes.size(); ++i) {
        EXPECT_EQ(envelopes[i].sequence, envelopes[i - 1].sequence + 1);
        EXPECT_EQ(envelopes[i].active, 1);
    }
}

TEST_F(ProtocolTest, AClockAnHourOffLearnsTheServerTimeAndIsThenAccepted) {
    // The offset is far beyond the 300 seconds allowed, so an ordinary request can't succeed until
    // the client has learnt the difference.
    m_server.SetClockOffset(3600);
    // The server refuses a clock so far off: the retry overlay names the wrong time.
    ASSERT_TRUE(Send(PayCenter::SyncRanking, nullptr));
    ASSERT_TRUE(Pump([&] { return m_network->GetOverlayState() == 2; }));
    // The overlay's argument is a code of its own here, where a failed transfer passes the HTTP
    // status, such as 500.
    EXPECT_EQ(m_scenes->changes.back().argument, CSceneRetryConn::kCodeWrongTime);
    ClickCancel();
    // The time request is exempt on both sides; its screen sets the kernel's clock.
    CSceneConnect screen;
    screen.SetKernel(m_kernel);
    // The screen takes the reply itself, so it has to count as alive like the fixture's receiver.
    m_scenes->alive.insert(&screen);
    screen.RequestServerTime(0);
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_TRUE(m_kernel->IsSynchronised());
    // The offset is what has to be added to the local clock to get the server's. Two seconds allow
    // for the transfer and for rounding to whole seconds.
    EXPECT_NEAR(static_cast<double>(m_kernel->GetServerOffset()), 3600.0, 2.0);
    m_log.clear();
    ASSERT_TRUE(Send(PayCenter::SyncRanking, nullptr));
    ASSERT_TRUE(Pump([&] { return Heard("callback"); }));
    EXPECT_EQ(m_log.back().command, PayCenter::SyncRanking);
    EXPECT_EQ(ReplyCode(PayCenter::SyncRankingRtArgs(), m_log.back().body), 1);
    // The screen is a local and the set would keep its address past the end of the test, into the
    // kernel's shutdown.
    m_scenes->alive.erase(&screen);
}

// With the profile's entities: the record and mail requests.
class ProtocolProfileTest : public ProtocolTest {
protected:
    void RegisterProfile(CEntityFactory& factory) override {
        factory.Register<CEntityMultiplayer>("Multiplayer");
        factory.Register<CEntityProgress>("Progress");
        factory.Register<CEntityStage>("Stage");
    }
    // Creates the player's corps on first use and gives the same one afterwards. Null when the
    // profile's entities were not registered, so callers check it before use.
    CCorps* Corps() {
        auto* players = dynamic_cast<CEntityMultiplayer*>(m_kernel->GetEntity("Multiplayer"));
        if (players == nullptr) return nullptr;
        if (players->GetCurrentCorps() == nullptr) players->InitPlayerCorps();
        return players->GetCurrentCorps();
    }
};

TEST_F(ProtocolProfileTest, TheProfileMakesTheRoundTripThroughTheServer) {
    CCorps* corps = Corps();
    ASSERT_NE(corps, nullptr);
    corps->SetName("Aldric");
    corps->SetGold(420);
    corps->SetMedal(17);
    // The summary names the furthest open stage of the campaign chapters:
    // neither a locked one nor one of another kind of chapter.
    ASSERT_NE(m_kernel->GetDataSystem(), nullptr);
    CSealedBundle bundle("mf_protocol_stages");
    // Chapter comes first because the stages refer to it by ChapterId. Stage 50004 waits for
    // 50003, which has not been won, and 60001 belongs to chapter 9, which is of type 2; that
    // leaves 50003.
    LoadTablesInOrder(bundle, *m_kernel->GetDataSystem(),
                      {{"Chapter", R"([{"Id": 3, "Type": 1, "Difficulty": 1}, {"Id": 9, "Type": 2}])"},
                       {"Stage", R"([{"Id": 50003, "ChapterId": 3, "Unlocked": true},
                                     {"Id": 50004, "ChapterId": 3, "PreviousIds": [50003]},
                                     {"Id": 60001, "ChapterId": 9, "Unlocked": true}])"}});
    // Checked before the save, so that a wrong stage in the summary further down can be blamed on
    // the summary and not on the tables.
    ASSERT_EQ(GetProfileEntity<CEntityStage>(m_kernel, "Stage")->GetProgressStageId(), 50003);
    ASSERT_TRUE(m_kernel->RequestSaveRecord(&m_receiver));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_EQ(ReplyCode(PayCenter::SaveRecordRtArgs(), m_log.back().body), 1);
    PayCenter::SaveRecordArgs saved;
    ASSERT_TRUE(m_server.GetRecord(kDevice, saved));
    SSaveSummary summary;
    // The summary travels as text in the extra field, beside the full record, and is read back
    // with the game's own reader.
    ASSERT_TRUE(CDataSystem::ReadSaveSummary(summary, saved.extra()));
    EXPECT_EQ(summary.PlayerName, "Aldric");
    EXPECT_EQ(summary.StageId, 50003);
    // The corps' gold is called Money in the summary.
    EXPECT_EQ(summary.Money, 420);
    EXPECT_EQ(summary.Medal, 17);
    EXPECT_EQ(summary.Star, 0);
    EXPECT_EQ(summary.Version, 152700);
    EXPECT_EQ(summary.GeneralCount, 0);
    EXPECT_LE(std::llabs(summary.Time - static_cast<int64_t>(std::time(nullptr))), 2);
    // Star and GeneralCount are 0 here, and a zero alone does not show that the key was written.
    // So the text is searched for each name, quotes included, to keep one key from matching inside
    // another.
    for (const char* key : {"\"Time\"", "\"PlayerName\"", "\"StageId\"", "\"GeneralCount\"", "\"Medal\"",
                            "\"Money\"", "\"Star\"", "\"Version\""}) {
        EXPECT_NE(saved.extra().find(key), std::string::npos) << key;
    }
    EXPECT_FALSE(saved.has_home());
    EXPECT_FALSE(saved.has_intro());
    EXPECT_FALSE(saved.has_timestamp());

    // Cleared so that the last entry below is sure to come from the load and not from the save.
    m_log.clear();
    ASSERT_TRUE(m_kernel->RequestLoadRecord(&m_receiver, false));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    PayCenter::LoadRecordRtArgs loaded;
    ASSERT_TRUE(loaded.ParseFromString(m_log.back().body));
    EXPECT_EQ(loaded.code(), 1);
    Game::ProtoBuf::CorpsArgs player;
    ASSERT_TRUE(player.ParseFromString(loaded.player()));
    // Parsing and writing the record again gives the same bytes, so nothing was lost on the way.
    // The comparison with a fresh Save below also shows that the round trip left the corps itself
    // unchanged.
    EXPECT_EQ(player.SerializeAsString(), saved.player());
    Game::ProtoBuf::CorpsArgs expected;
    corps->Save(&expected);
    EXPECT_EQ(loaded.player(), expected.SerializeAsString());
    EXPECT_EQ(loaded.progress(), saved.progress());
}

TEST_F(ProtocolProfileTest, FinishedMailsGoAscendingAndTheServerLeavesThemOut) {
    CCorps* corps = Corps();
    ASSERT_NE(corps, nullptr);
    Game::ProtoBuf::CorpsArgs args;
    // Deliberately out of order, as the server has to receive 3, 5, 9.
    for (int id : {9, 3, 5}) args.add_mailreadedargs(id);
    corps->Load(args);
    std::vector<PayCenter::MailArgs> mails;
    // Of these the client has finished 3 and 9, so 4 and 12 come back. The finished 5 is unknown
    // to the server and does no harm.
    for (int id : {3, 4, 9, 12}) {
        PayCenter::MailArgs mail;
        mail.set_id(id);
        mail.set_type(1);
        mail.set_reward("2,100");
        mails.push_back(mail);
    }
    m_server.SetMails(mails);
    ASSERT_TRUE(m_kernel->RequestSyncMails(&m_receiver));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_EQ(m_server.GetFinishedMails(kDevice), (std::vector<int>{3, 5, 9}));
    PayCenter::SyncMailsRtArgs reply;
    ASSERT_TRUE(reply.ParseFromString(m_log.back().body));
    ASSERT_EQ(reply.mails_size(), 2);
    EXPECT_EQ(reply.mails(0).id(), 4);
    EXPECT_EQ(reply.mails(1).id(), 12);
    // The corps took the reply in: its list is the server's, newer first,
    // each reward read.
    const auto listed = [corps] {
        // Reads the mailbox again on each call, so the same lambda serves before and after each
        // reply.
        std::vector<int> ids;
        for (const SMail& mail : corps->GetMailBox().GetList()) ids.push_back(mail.id);
        return ids;
    };
    EXPECT_EQ(listed(), (std::vector<int>{12, 4}));
    // The reward text "2,100" is read as 100 of counter 2.
    EXPECT_EQ(corps->GetMailBox().GetList()[0].reward.reward.GetCounter(2), 100);
    // A refused reply leaves the list as it was.
    m_server.SetMails({});
    // The server's list is empty by now, so if the refused reply were taken in after all, the two
    // mails would disappear and the check below would fail.
    CProtocolTestServer::SFault refused;
    refused.fault = Fault::kWrongChecksum;
    m_server.SetFault(refused);
    ASSERT_TRUE(m_kernel->RequestSyncMails(&m_receiver));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_EQ(listed(), (std::vector<int>{12, 4}));
    // An accepted one replaces it.
    ASSERT_TRUE(m_kernel->RequestSyncMails(&m_receiver));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    EXPECT_TRUE(listed().empty());
    // No finished mails: an empty message.
    corps->Load(Game::ProtoBuf::CorpsArgs());
    ASSERT_TRUE(m_kernel->RequestSyncMails(&m_receiver));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    // A protobuf message with no field set has zero bytes. The command still goes out; the list it
    // carries is just empty.
    EXPECT_TRUE(m_server.GetEnvelopes().back().body.empty());
}

TEST_F(ProtocolTest, TheRecordRequestsNeedTheProfile) {
    // This fixture registers no profile entities, so there is nothing to save and no mail list to
    // send. The calls return false and queue nothing, so no half-filled record reaches the server.
    EXPECT_FALSE(m_kernel->RequestSaveRecord(&m_receiver));
    EXPECT_FALSE(m_kernel->RequestSyncMails(&m_receiver));
    EXPECT_EQ(m_network->GetQueuedCount(), 0);
    // The order numbers need just the device id, so this request works without the profile.
    ASSERT_TRUE(m_kernel->RequestIncompleteOrderNos(&m_receiver));
    ASSERT_TRUE(Pump([&] { return m_network->GetQueuedCount() == 0; }));
    PayCenter::StringArgs device;
    ASSERT_TRUE(device.ParseFromString(m_server.GetEnvelopes().back().body));
    EXPECT_EQ(device.value(), kDevice);
}

// The statistics and the web client over the URL session, to hosts named by
// the server configuration.
class OnlineServicesTest : public ProtocolTest {
protected:
    std::string m_configFile;
    // The identity lambda reads this member on each call, so a test can take the device away and
    // give it back while the system runs.
    std::string m_deviceId = kDevice;
    CUserActionSystem* m_actions = nullptr;
    CWebClient* m_web = nullptr;

    void RegisterProfile(CEntityFactory& factory) override {
        // The process id keeps test processes that run side by side from overwriting each other's
        // file.
        m_configFile = "/tmp/mf-protocol-" + std::to_string(::getpid()) + "-server.json";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when it is loaded next.
        std::ofstream(m_configFile) << "{\"serverUrl\": \"" << m_server.Url() << "\", \"statisticsUrl\": \""
                                    << m_server.StatisticsUrl() << "\", \"platformName\": \"linux\", "
                                    << "\"caFile\": \"" << m_server.CaFile() << "\"}";
        // This happens inside the base SetUp, when the server's addresses are known and before the
        // kernel starts, so the systems find the configuration in place.
        ASSERT_TRUE(LoadAppConfig(m_configFile));
        factory.Register<CUserActionSystem>("UserActionSystem");
        factory.Register<CWebClient>("WebClient");
        CUserActionSystem::SDevice device;
        device.identity = [this] { return m_deviceId; };
        device.version = "1.5.27";
        CUserActionSystem::SetDevice(device);
    }
    void SetUp() override {
        // The base comes first, as it starts the kernel that holds the two systems looked up here.
        ProtocolTest::SetUp();
        m_actions = dynamic_cast<CUserActionSystem*>(m_kernel->GetSystem("UserActionSystem"));
        m_web = dynamic_cast<CWebClient*>(m_kernel->GetSystem("WebClient"));
        ASSERT_NE(m_actions, nullptr);
        ASSERT_NE(m_web, nullptr);
        m_kernel->GetSettings().SetInt(CUserActionSystem::kEnabledSetting, 1);
    }
    void TearDown() override {
        // The base comes first here too: the kernel has to be down before the device lambda, which
        // points into this fixture, and the configuration are taken from its systems.
        ProtocolTest::TearDown();
        CUserActionSystem::SetDevice({});
        ResetAppConfig();
        std::remove(m_configFile.c_str());
    }
    // Runs frames until the server has seen the statistics posts.
    std::vector<UserAction> Posted(size_t count) {
        std::vector<UserAction> posted;
        EXPECT_TRUE(Pump([&] {
            // Keeps the latest snapshot. On a time-out the posts seen so far are still returned,
            // and there may be more than asked, so callers check the size.
            posted = m_server.GetStatistics();
            return posted.size() >= count;
        }));
        return posted;
    }
};

TEST_F(OnlineServicesTest, TheStatisticsServerReadsEachPostAsOneUserAction) {
    m_actions->PostCostAction(3, 2001, 1, 40);
    m_actions->PostSceneAction(1, "SceneShop", 7);
    const std::vector<UserAction> posted = Posted(2);
    ASSERT_EQ(posted.size(), 2u);
    // Starts at -1 so that a 0 shows the server really wrote its count of unreadable posts.
    int bad = -1;
    m_server.GetStatistics(&bad);
    EXPECT_EQ(bad, 0);
    for (const UserAction& action : posted) {
        EXPECT_EQ(action.game(), "mzc");
        EXPECT_EQ(action.platform(), "linux");
        EXPECT_EQ(action.version(), "1.5.27");
        EXPECT_EQ(action.uid(), kDevice);
        // Milliseconds: a time in seconds would be about a thousand times smaller and fail this
        // check.
        EXPECT_GT(action.time(), 1600000000000LL);
    }
    EXPECT_EQ(posted[0].action_type(), 3);
    ASSERT_TRUE(posted[0].has_cost());
    EXPECT_EQ(posted[0].cost().id(), 2001);
    EXPECT_EQ(posted[0].cost().count(), 40);
    // Each action fills just the part that belongs to its kind, so a cost action has no scene.
    EXPECT_FALSE(posted[0].has_scene());
    // The scene's kind, 5, is fixed by the call; for a cost the kind is the first argument, 3
    // above.
    EXPECT_EQ(posted[1].action_type(), 5);
    EXPECT_EQ(posted[1].scene().scene_id(), "SceneShop");
    for (const auto& request : m_server.Http().GetRequests()) {
        if (request.path == "/statistics/appstore/") {
            EXPECT_EQ(request.method, "POST");
        }
    }
}

TEST_F(OnlineServicesTest, AStageEventPostsTheStageAsTheStatisticsCountIt) {
    struct SCase {
        int type;
        int stageId;
        int country;
        int stageDo;
        int postedType;
        int postedId;
        bool hasCountry;
    };
    // For type 1 the posted type depends on the stage number: 30001 and 49999 give 3, 50001 and
    // 59999 give 2, 60000 gives 1. Type 3 stays 3. Type 4 keeps its type but posts a shorter id,
    // 23 for 6000123 and 0 for 6000001, and is the one that names a country.
    const SCase cases[] = {
        {4, 6000001, 3, 1, 4, 0, true},    {4, 6000123, 2, 2, 4, 23, true},
        {1, 50001, 0, 1, 2, 50001, false}, {1, 59999, 0, 3, 2, 59999, false},
        {1, 60000, 0, 1, 1, 60000, false}, {1, 30001, 0, 2, 3, 30001, false},
        {1, 49999, 0, 1, 3, 49999, false}, {3, 101, 0, 1, 3, 101, false},
    };
    for (const SCase& c : cases) m_actions->PostStageAction(c.type, c.stageId, c.country, c.stageDo, 6);
    const std::vector<UserAction> posted = Posted(std::size(cases));
    ASSERT_EQ(posted.size(), std::size(cases));
    for (size_t i = 0; i < posted.size(); ++i) {
        // Posts arrive in the order they were made, so a row can be matched to its post by index.
        const SCase& c = cases[i];
        SCOPED_TRACE(c.stageId);
        ASSERT_TRUE(posted[i].has_stage());
        const Stage& stage = posted[i].stage();
        // The action's kind is 2 for each stage event and has nothing to do with the stage type
        // inside it.
        EXPECT_EQ(posted[i].action_type(), 2);
        EXPECT_EQ(stage.stage_type(), c.postedType);
        EXPECT_EQ(stage.stage_id(), c.postedId);
        EXPECT_EQ(stage.has_country_id(), c.hasCountry);
        if (c.hasCountry) {
            EXPECT_EQ(stage.country_id(), c.country);
        }
        // Only a victory carries its result, with no time.
        EXPECT_EQ(stage.has_stage_result(), c.stageDo == 2);
        if (c.stageDo == 2) {
            // The 6 passed to each call above; the rows that are not victories drop it.
            EXPECT_EQ(stage.stage_result().result(), 6);
            EXPECT_EQ(stage.stage_result().use_time(), 0);
        }
    }
}

TEST_F(OnlineServicesTest, NoStatisticsWithoutADeviceOrWhileTheSettingIsOff) {
    // Without an id the two posts below have no one to be counted for, and they must be dropped,
    // not kept until the id is back.
    m_deviceId.clear();
    m_actions->PostCostAction(1, 2, 1, 3);
    m_actions->PostSceneAction(1, "SceneShop", 7);
    m_deviceId = kDevice;
    m_kernel->GetSettings().SetInt(CUserActionSystem::kEnabledSetting, 0);
    // The device is back here, so the setting alone stops this one.
    m_actions->PostCostAction(1, 2, 1, 3);
    // A post made afterwards arrives; nothing went before it.
    m_kernel->GetSettings().SetInt(CUserActionSystem::kEnabledSetting, 1);
    m_actions->PostSceneAction(2, "SceneArena", 1);
    const std::vector<UserAction> posted = Posted(1);
    ASSERT_EQ(posted.size(), 1u);
    // Posts keep their order, so if one of the three earlier calls had been held back instead of
    // dropped, it would be first in the list.
    EXPECT_EQ(posted[0].scene().scene_id(), "SceneArena");
}

TEST_F(OnlineServicesTest, TheWebClientRunsOneRequestAtATime) {
    m_server.Http().Script("/redeem", CLoopbackHttpsServer::SReply(200, "granted", {}, 0.4));
    std::vector<std::string> answers;
    const auto record = [&answers](bool success, int, const std::string& body) {
        answers.push_back((success ? "ok " : "failed ") + body);
    };
    ASSERT_TRUE(m_web->Post(1, m_server.StatisticsUrl() + "/redeem", "code=A1", record, false));
    // Refused because the first request is still waiting for its delayed answer. Its completion is
    // not called, neither now nor later, which is why the list of answers below has one entry.
    EXPECT_FALSE(m_web->Post(1, m_server.StatisticsUrl() + "/redeem", "code=B2", record, false));
    // Under a second of waiting: no overlay.
    ASSERT_TRUE(Pump([&] {
        // Pump does not update the web client, so its waiting time is fed in by hand. The answer
        // takes 0.4 seconds, at most about 80 polls of 5 milliseconds, or 0.8 seconds of frame
        // time, which stays below the overlay's limit.
        m_web->OnUpdate(m_kernel, 0.01f);
        return !answers.empty();
    }));
    EXPECT_EQ(answers, (std::vector<std::string>{"ok granted"}));
    EXPECT_EQ(m_scenes->Opened("SceneConnect"), 0);
    int posts = 0;
    for (const auto& request : m_server.Http().GetRequests()) {
        if (request.path == "/redeem") {
            ++posts;
            EXPECT_EQ(request.body, "code=A1");
        }
    }
    EXPECT_EQ(posts, 1);
    // A long wait shows the overlay once; the answer closes it.
    ASSERT_TRUE(m_web->Post(1, m_server.StatisticsUrl() + "/redeem", "code=C3", record, false));
    // The waiting time starts again with the new request: 0.6 seconds is not enough for the
    // overlay, and 1.2 after the second update is.
    m_web->OnUpdate(m_kernel, 0.6f);
    EXPECT_EQ(m_scenes->Opened("SceneConnect"), 0);
    m_web->OnUpdate(m_kernel, 0.6f);
    EXPECT_EQ(m_scenes->Opened("SceneConnect"), 1);
    // The answer arrives through the network system's update, which also drives the URL session;
    // the web client itself gets no frame here.
    ASSERT_TRUE(Pump([&] { return answers.size() == 2; }));
    EXPECT_FALSE(m_scenes->changes.back().open);
    EXPECT_EQ(m_scenes->changes.back().name, "SceneConnect");
    // The client is free again once the answer has come, and a request without a completion is
    // accepted. Nobody waits for it, so the fixture shuts down with it still open.
    EXPECT_TRUE(m_web->Post(1, m_server.StatisticsUrl() + "/redeem", "code=D4", nullptr, true));
}

}  // namespace
