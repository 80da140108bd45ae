/*
 * Drives the HTTP client singleton against a real HTTPS server on the loopback interface and
 * checks what reaches the completions. Requests go to the client's worker thread, and finished
 * responses wait there until a tick hands over one of them on the ticking thread. The fixture's
 * completions copy what they see into a list, which the tests compare with the requests the server
 * recorded. The singleton is shared process-wide, so it has to be destroyed after each test, while
 * the objects its completions point to still exist. The last fixture checks the same client when
 * the network system sets it up, ticks it and ends it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CNetworkSystem.h"
#include "CUrlSession.h"
#include "HttpClient.h"
#include "LoopbackHttpsServer.h"
#include "file/knFileUtils.h"
#include "network/NetworkTestSupport.h"

namespace {

// Permission bits of a regular file, or -1 when the path is missing or is something else. lstat
// does not follow links, so a symbolic link also gives -1 instead of the mode of its target.
int FileMode(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<int>(info.st_mode & 0777)
                                                                      : -1;
}

// A file that can't be opened reads as an empty string too. A check for emptiness therefore needs
// FileMode beside it to show that the file exists.
std::string FileText(const std::string& path) {
    std::ifstream file(path);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A copy of what one completion saw, kept so that the test can examine it after the callback has
// returned.
struct SDelivered {
    std::string tag;
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::string error;
    std::thread::id thread;
};

class HttpClientThreads : public ::testing::Test {
protected:
    // Being a member, the server is destroyed after TearDown has run, so the client and its worker
    // are gone before the server they talk to.
    CLoopbackHttpsServer m_server;
    HttpClient* m_client = nullptr;
    std::vector<SDelivered> m_delivered;

    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against a server
        // that did not start. TearDown still runs.
        ASSERT_EQ(m_server.GetError(), "");
        m_client = HttpClient::GetInstance();
        m_client->SetCaFile(CLoopbackHttpsServer::Certificates().caFile);
        // What the network system sets.
        m_client->SetTimeoutForConnect(5);
        // The stall test depends on this limit: its reply is scripted with 12, which lies past 10.
        // Raising the limit means raising that number too.
        m_client->SetTimeoutForRead(10);
    }
    void TearDown() override { HttpClient::DestroyInstance(); }

    void Send(int type, const std::string& path, const std::string& body = "") {
        auto request = std::make_shared<HttpRequest>();
        request->type = type;
        request->url = m_server.Url(path);
        request->body = body;
        request->tag = path;
        // The lambda holds the fixture's address, and the list has no lock. That works because
        // completions run inside OnTick on the test's own thread, which the first test checks
        // through the recorded thread ids.
        request->completion = [this](HttpClient*, HttpResponse& response) {
            m_delivered.push_back({response.request->tag, response.succeeded, response.code, response.body,
                                   response.error, std::this_thread::get_id()});
        };
        m_client->Send(std::move(request));
    }
    // Ticks until the count is reached.
    bool TickUntil(size_t count) {
        // A tick delivers at most one response, so reaching a count of three takes at least three
        // polls. The condition is tested after each tick, and the list may already be longer than
        // asked.
        return WaitUntil([&] {
            m_client->OnTick();
            return m_delivered.size() >= count;
        });
    }
    // Waits for one more delivery than there were before and returns the newest. With an earlier
    // request still outstanding, that could be the other one's answer, so call it with nothing
    // pending. After a time-out the failure is recorded and an empty record returned.
    SDelivered SendAndWait(int type, const std::string& path, const std::string& body = "") {
        const size_t before = m_delivered.size();
        Send(type, path, body);
        EXPECT_TRUE(TickUntil(before + 1));
        return m_delivered.size() > before ? m_delivered.back() : SDelivered{};
    }
};

TEST_F(HttpClientThreads, QueuedPostsComeBackOneATickInOrderOnTheCallingThread) {
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(m_server.Script(std::string("/") + name, {200, name}));
    for (const char* name : {"a", "b", "c"})
        Send(HttpRequest::kPost, std::string("/") + name, std::string("body-") + name);
    // Waits without ticking, so that the three responses are ready together. Ticking here would
    // deliver them early, and the loop below could not show that one tick gives one response.
    ASSERT_TRUE(WaitUntil([&] { return m_client->GetReadyResponseCount() == 3; }));
    for (size_t tick = 1; tick <= 3; ++tick) {
        EXPECT_TRUE(m_client->OnTick());
        EXPECT_EQ(m_delivered.size(), tick);
    }
    // The return value tells whether a response was delivered: true for the three ticks above,
    // false now that nothing is left.
    EXPECT_FALSE(m_client->OnTick());
    ASSERT_EQ(m_delivered.size(), 3u);
    const char* bodies[] = {"a", "b", "c"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(m_delivered[i].succeeded) << m_delivered[i].error;
        EXPECT_EQ(m_delivered[i].code, 200);
        EXPECT_EQ(m_delivered[i].body, bodies[i]);
        EXPECT_EQ(m_delivered[i].thread, std::this_thread::get_id());
    }
    const auto requests = m_server.GetRequests();
    ASSERT_EQ(requests.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].body, std::string("body-") + bodies[i]);
        // One worker: never two transfers at once.
        EXPECT_EQ(requests[i].active, 1);
    }
}

TEST_F(HttpClientThreads, StatusDecidesSuccessAndOnlyGetAndDeleteFollowRedirects) {
    ASSERT_TRUE(m_server.Script("/moved", {302, "", {{"Location", "/target"}}}));
    ASSERT_TRUE(m_server.Script("/target", {200, "arrived"}));
    ASSERT_TRUE(m_server.Script("/created", {201, "made"}));
    ASSERT_TRUE(m_server.Script("/broken", {500, "oops"}));
    struct SCase {
        int type;
        const char* path;
        bool succeeded;
        long code;
        const char* body;
    };
    const SCase cases[] = {
        {HttpRequest::kPost, "/moved", false, 302, ""},
        {HttpRequest::kPut, "/moved", false, 302, ""},
        {HttpRequest::kGet, "/moved", true, 200, "arrived"},
        {HttpRequest::kDelete, "/moved", true, 200, "arrived"},
        {HttpRequest::kPost, "/created", true, 201, "made"},
        {HttpRequest::kGet, "/broken", false, 500, "oops"},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(std::to_string(row.type) + row.path);
        const size_t seen = m_server.GetRequests().size();
        const SDelivered got = SendAndWait(row.type, row.path, "x");
        EXPECT_EQ(got.succeeded, row.succeeded);
        EXPECT_EQ(got.code, row.code);
        EXPECT_EQ(got.body, row.body);
        const auto requests = m_server.GetRequests();
        // A followed redirect costs two requests, the second of them for /target. For the GET row,
        // two requests were seen before it and four after it; the POST row goes from none to one.
        const bool followed = requests.size() == seen + 2 && requests.back().path == "/target";
        EXPECT_EQ(followed, row.code == 200 && std::string(row.path) == "/moved");
    }
    const auto requests = m_server.GetRequests();
    const char* methods[] = {"POST", "PUT", "GET", "GET", "DELETE", "DELETE"};
    // The first four rows account for the first six requests: one each for POST and PUT, two each
    // for GET and DELETE. The redirected DELETE is still a DELETE at its target.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(requests[i].method, methods[i]);
}

TEST_F(HttpClientThreads, PinOfTheLeafInEitherFormPassesAndAnyOtherFails) {
    const STestCertificates& certificates = CLoopbackHttpsServer::Certificates();
    std::string plain;
    // Builds the second form of the same pin, without colons and in lower case. The cast to
    // unsigned char is needed because tolower is undefined for negative values other than EOF.
    for (const char c : certificates.leafPin) {
        if (c != ':') plain.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    ASSERT_TRUE(m_client->SetSslFingerprint(certificates.leafPin));
    const std::vector<uint8_t> colons = m_client->GetPin();
    ASSERT_TRUE(m_client->SetSslFingerprint(plain));
    EXPECT_EQ(m_client->GetPin(), colons);
    // 20 bytes are 40 hex digits. The malformed rows below break this in turn: 39 digits, 40 with
    // a "g" among them, and 41.
    EXPECT_EQ(colons.size(), 20u);
    ASSERT_TRUE(m_server.Script("/pinned", {200, "secret"}));

    struct SCase {
        std::string pin;
        bool accepted;
        bool succeeded;
        bool reached;
    };
    const SCase cases[] = {
        {certificates.leafPin, true, true, true},
        {plain, true, true, true},
        {"", true, true, true},
        {certificates.otherPin, true, false, false},
        {plain.substr(1), false, false, false},
        {"g" + plain.substr(1), false, false, false},
        {plain + "0", false, false, false},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE("pin " + row.pin);
        // A refused pin does not leave the earlier one in force: the request that follows fails as
        // well. The row before the refused ones fails by mismatch, so the word "configuration" in
        // the error is what tells the two failures apart.
        EXPECT_EQ(m_client->SetSslFingerprint(row.pin), row.accepted);
        const size_t seen = m_server.GetRequests().size();
        const SDelivered got = SendAndWait(HttpRequest::kPost, "/pinned");
        EXPECT_EQ(got.succeeded, row.succeeded) << got.error;
        EXPECT_EQ(got.body, row.succeeded ? "secret" : "");
        // A pin that does not match ends the connection before the request is sent, so the
        // server's count stays the same.
        EXPECT_EQ(m_server.GetRequests().size(), seen + (row.reached ? 1 : 0));
        if (!row.accepted) {
            EXPECT_NE(got.error.find("configuration"), std::string::npos) << got.error;
        }
    }
}

TEST_F(HttpClientThreads, UntrustedServerOrDroppedReplyFailsWithoutBody) {
    ASSERT_TRUE(m_server.Script("/data", {200, "data"}));
    ASSERT_TRUE(m_server.Script("/drop", {200, "never", {}, 0, true}));
    m_client->SetCaFile(CLoopbackHttpsServer::Certificates().otherCaFile);
    SDelivered got = SendAndWait(HttpRequest::kGet, "/data");
    EXPECT_FALSE(got.succeeded);
    EXPECT_EQ(got.body, "");
    EXPECT_FALSE(got.error.empty());
    // The certificate is rejected during the TLS handshake, so no HTTP request, with its path and
    // headers, has left the client.
    EXPECT_TRUE(m_server.GetRequests().empty());

    m_client->SetCaFile(CLoopbackHttpsServer::Certificates().caFile);
    got = SendAndWait(HttpRequest::kPost, "/drop");
    EXPECT_FALSE(got.succeeded);
    EXPECT_EQ(got.body, "");
    // The same path that failed above now succeeds on the same client, which shows that neither
    // the rejected certificate nor the dropped reply leaves it unusable.
    got = SendAndWait(HttpRequest::kGet, "/data");
    EXPECT_TRUE(got.succeeded) << got.error;
}

TEST_F(HttpClientThreads, OnlyHttpsIsSpokenAndNoRedirectLeavesIt) {
    CLoopbackHttpsServer plain(CLoopbackHttpsServer::EMode::kPlainHttp);
    ASSERT_EQ(plain.GetError(), "");
    // A good answer is scripted on purpose: had the client gone there in clear, the request would
    // succeed and the checks below would notice.
    ASSERT_TRUE(plain.Script("/hb", {200, "taken in clear"}));
    ASSERT_TRUE(m_server.Script("/hop", {302, "", {{"Location", plain.Url("/hb")}}}));
    for (const int type : {HttpRequest::kPost, HttpRequest::kGet}) {
        SCOPED_TRACE(type);
        auto request = std::make_shared<HttpRequest>();
        request->type = type;
        request->url = plain.Url("/hb");
        SDelivered got;
        request->completion = [&got](HttpClient*, HttpResponse& response) {
            got = {"", response.succeeded, response.code, response.body, response.error, {}};
        };
        m_client->Send(std::move(request));
        // One request is outstanding, so the first tick that returns true has delivered it. The
        // completion writes to a local of this loop pass, which is why the wait comes before the
        // end of the pass.
        ASSERT_TRUE(WaitUntil([&] { return m_client->OnTick(); }));
        EXPECT_FALSE(got.succeeded);
        EXPECT_EQ(got.body, "");
        EXPECT_NE(got.error.find("https"), std::string::npos) << got.error;
    }
    // A GET follows redirects, but never onto plain HTTP.
    const SDelivered hop = SendAndWait(HttpRequest::kGet, "/hop");
    EXPECT_FALSE(hop.succeeded);
    EXPECT_EQ(hop.body, "");
    // Covers the two direct requests and the redirected one: the plain server has seen none of
    // them.
    EXPECT_TRUE(plain.GetRequests().empty());
}

TEST_F(HttpClientThreads, AReplyPastItsBodyOrHeaderCapFails) {
    // 4 << 20 is 4194304 bytes. A body of exactly that size passes, and one of 4194305 fails.
    constexpr long long kCap = 4LL << 20;
    struct SCase {
        const char* path;
        CLoopbackHttpsServer::SReply reply;
        bool succeeded;
    };
    auto sized = [](long long bytes, bool unsized = false) {
        CLoopbackHttpsServer::SReply reply(200, "");
        reply.size = bytes;
        reply.unsized = unsized;
        return reply;
    };
    auto padded = [](int headers) {
        CLoopbackHttpsServer::SReply reply(200, "small");
        reply.padHeaders = headers;
        return reply;
    };
    // The size rows come with and without the unsized flag and must meet the same cap both ways; 1
    // << 30 is 256 times the cap. For headers, 20 pass and 100 fail, so the limit lies somewhere
    // between, and these rows don't fix it more closely.
    const SCase cases[] = {
        {"/at-cap", sized(kCap), true},
        {"/past-cap", sized(kCap + 1), false},
        {"/huge", sized(1LL << 30), false},
        {"/unsized-at-cap", sized(kCap, true), true},
        {"/unsized-huge", sized(1LL << 30, true), false},
        {"/some-headers", padded(20), true},
        {"/header-flood", padded(100), false},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE(row.path);
        ASSERT_TRUE(m_server.Script(row.path, row.reply));
        const SDelivered got = SendAndWait(HttpRequest::kPost, row.path);
        EXPECT_EQ(got.succeeded, row.succeeded) << got.error;
        // From here on the row is a refused reply. Its body has to be empty, so a caller can't
        // mistake the part read before the cap for a whole answer.
        if (row.succeeded) continue;
        EXPECT_EQ(got.body, "");
        EXPECT_NE(got.error.find("larger than"), std::string::npos) << got.error;
    }
}

TEST(HttpClientHostName, ATrustedCertificateOfAnotherHostNameFails) {
    CLoopbackHttpsServer server(CLoopbackHttpsServer::EMode::kOtherHostName);
    ASSERT_EQ(server.GetError(), "");
    HttpClient* client = HttpClient::GetInstance();
    // The issuer is trusted here, so the host name is the one thing left to fail on. Without this
    // line the test would pass for the wrong reason.
    client->SetCaFile(CLoopbackHttpsServer::Certificates().caFile);
    auto request = std::make_shared<HttpRequest>();
    request->type = HttpRequest::kPost;
    request->url = server.Url("/hb");
    bool delivered = false;
    HttpResponse got;
    request->completion = [&](HttpClient*, HttpResponse& response) {
        delivered = true;
        got.succeeded = response.succeeded;
        got.error = response.error;
    };
    client->Send(std::move(request));
    EXPECT_TRUE(WaitUntil([&] {
        client->OnTick();
        return delivered;
    }));
    EXPECT_FALSE(got.succeeded);
    EXPECT_FALSE(got.error.empty());
    EXPECT_TRUE(server.GetRequests().empty());
    // No fixture does it here, so the test ends the client itself; otherwise its settings would
    // carry over to the next test.
    HttpClient::DestroyInstance();
}

TEST_F(HttpClientThreads, CookieFileSendsCookiesBackAndNoFileSendsNone) {
    ASSERT_TRUE(m_server.Script("/login", {200, "in", {{"Set-Cookie", "sid=abc123; Path=/"}}}));
    const std::string file = knFileUtils::GetInstance()->GetWritablePath("cookieFile.txt");
    {
        // Old content has to be there first, or the empty file checked below would prove nothing.
        // The block closes the stream, which writes the text out before the client opens the file.
        std::ofstream old(file);
        old << "# a cookie file of an earlier run\n";
    }
    // Null picks the writable folder's file and starts it afresh, private.
    m_client->SetCookieFilename(nullptr);
    EXPECT_EQ(FileMode(file), 0600);
    EXPECT_EQ(FileText(file), "");
    SendAndWait(HttpRequest::kPost, "/login");
    SendAndWait(HttpRequest::kPost, "/next");
    auto requests = m_server.GetRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].HasHeader("Cookie"));
    EXPECT_EQ(requests[1].Header("Cookie"), "sid=abc123");
    // The cookie is already in the file when the second response has been delivered, while the
    // client still exists.
    EXPECT_NE(FileText(file).find("abc123"), std::string::npos);
    // The server's cookie is the user's own, as every file of the writable folder.
    EXPECT_EQ(FileMode(file), 0600);

    m_client->SetCookieFilename("");
    SendAndWait(HttpRequest::kPost, "/login");
    SendAndWait(HttpRequest::kPost, "/next");
    requests = m_server.GetRequests();
    ASSERT_EQ(requests.size(), 4u);
    // The server's record keeps growing, so these are the third and fourth requests. The login
    // answer sets its cookie again, and still the request after it carries none.
    EXPECT_FALSE(requests[2].HasHeader("Cookie"));
    EXPECT_FALSE(requests[3].HasHeader("Cookie"));
}

TEST_F(HttpClientThreads, StalledServerTimesOutAndTheWorkerTakesTheNextRequest) {
    ASSERT_TRUE(m_server.Script("/stall", {200, "late", {}, 12}));
    ASSERT_TRUE(m_server.Script("/quick", {200, "quick"}));
    // Both requests are queued at once, so the quick one has to wait until the stalled one has
    // given up. Its success shows that the worker survives a time-out.
    Send(HttpRequest::kPost, "/stall");
    Send(HttpRequest::kPost, "/quick");
    ASSERT_TRUE(TickUntil(2));
    EXPECT_EQ(m_delivered[0].tag, "/stall");
    EXPECT_FALSE(m_delivered[0].succeeded);
    EXPECT_EQ(m_delivered[0].body, "");
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(m_delivered[0].error.find("imed out"), std::string::npos) << m_delivered[0].error;
    EXPECT_EQ(m_delivered[1].tag, "/quick");
    EXPECT_TRUE(m_delivered[1].succeeded) << m_delivered[1].error;
}

TEST_F(HttpClientThreads, DestroyedWithResponsesPendingDeliversNone) {
    ASSERT_TRUE(m_server.Script("/slow", {200, "slow", {}, 5}));
    Send(HttpRequest::kPost, "/fast");
    Send(HttpRequest::kPost, "/fast");
    // No tick happens here, so these two stay ready but undelivered.
    ASSERT_TRUE(WaitUntil([&] { return m_client->GetReadyResponseCount() == 2; }));
    // One in flight and one queued behind it as well.
    Send(HttpRequest::kPost, "/slow");
    Send(HttpRequest::kPost, "/fast");
    // The third request at the server is the slow one, after the two fast ones. With one worker
    // the fourth can't have left yet, so the client is destroyed with two responses ready, one
    // transfer running and one request queued.
    ASSERT_TRUE(m_server.WaitForRequests(3, std::chrono::seconds(120)));
    HttpClient::DestroyInstance();
    EXPECT_TRUE(m_delivered.empty());

    // A new client works again.
    m_client = HttpClient::GetInstance();
    m_client->SetCaFile(CLoopbackHttpsServer::Certificates().caFile);
    EXPECT_TRUE(SendAndWait(HttpRequest::kGet, "/fast").succeeded);
    // Exactly one delivery in the whole test: none of the four old requests turns up late through
    // the new client.
    EXPECT_EQ(m_delivered.size(), 1u);
}

}  // namespace

namespace {

// The network system pumps both transports each update and ends them at Exit.
class NetworkSystemTransportThreads : public ::testing::Test {
protected:
    CLoopbackHttpsServer m_server;
    void TearDown() override { HttpClient::DestroyInstance(); }
};

TEST_F(NetworkSystemTransportThreads, InitEmptiesTheCookieFileAndShortensTheTimeOuts) {
    const std::string file = knFileUtils::GetInstance()->GetWritablePath("cookieFile.txt");
    {
        std::ofstream old(file);
        // A well-formed line of the Netscape cookie format, so the client could load it and send
        // it if Init did not empty the file.
        old << "127.0.0.1\tFALSE\t/\tTRUE\t0\tsid\told\n";
    }
    CNetworkSystem network;
    ASSERT_TRUE(network.Init(nullptr));
    EXPECT_EQ(FileText(file), "");
    EXPECT_EQ(FileMode(file), 0600);
    // PeekInstance gives the client without creating one, so a non-null result shows that Init
    // made it. GetInstance would create it here and hide a missing one, and after Exit it would
    // never be null.
    HttpClient* client = HttpClient::PeekInstance();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetTimeoutForConnect(), 5);
    EXPECT_EQ(client->GetTimeoutForRead(), 10);
    network.Exit(nullptr);
    EXPECT_EQ(HttpClient::PeekInstance(), nullptr);
}

TEST_F(NetworkSystemTransportThreads, UpdatesDeliverOneResponseEachAndExitDropsThePending) {
    ASSERT_EQ(m_server.GetError(), "");
    HttpClient* client = HttpClient::GetInstance();
    client->SetCaFile(CLoopbackHttpsServer::Certificates().caFile);
    int delivered = 0;
    for (int i = 0; i < 3; ++i) {
        auto request = std::make_shared<HttpRequest>();
        request->type = HttpRequest::kPost;
        request->url = m_server.Url("/n");
        request->completion = [&delivered](HttpClient*, HttpResponse&) { ++delivered; };
        client->Send(request);
    }
    // All three responses are ready before the network system is even built, so each update below
    // has something to deliver and the counts don't depend on timing.
    ASSERT_TRUE(WaitUntil([&] { return client->GetReadyResponseCount() == 3; }));
    CNetworkSystem network;
    network.SetLocalAnswers(false);
    network.OnUpdate(nullptr, 0.016f);
    EXPECT_EQ(delivered, 1);
    network.OnUpdate(nullptr, 0.016f);
    EXPECT_EQ(delivered, 2);
    network.Exit(nullptr);
    EXPECT_EQ(HttpClient::PeekInstance(), nullptr);
    EXPECT_EQ(CUrlSession::PeekInstance(), nullptr);
    // The third response was ready when Exit ran. The count staying at 2 shows that it was
    // dropped, not flushed.
    EXPECT_EQ(delivered, 2);
}

}  // namespace
