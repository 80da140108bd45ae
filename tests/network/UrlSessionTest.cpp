/*
 * Drives CUrlSession against an HTTPS server on this machine, from the configuration file through
 * to the delivered callback. A test gives the server its answers, queues requests, then pumps
 * DispatchResponses until the callbacks have filled m_results. The session is a singleton, so the
 * fixture destroys it around each test, and a test that changes the configuration destroys it
 * again before sending. Callbacks are expected on the dispatching thread, which is why m_results
 * has no lock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "CUrlSession.h"
#include "LoopbackHttpsServer.h"
#include "SAppConfig.h"
#include "file/knFileUtils.h"
#include "network/NetworkTestSupport.h"

namespace {

// One callback's arguments together with the thread it ran on, so a test can check what was
// delivered and where.
struct SResult {
    bool success = false;
    std::string body;
    int type = 0;
    std::string tag;
    void* userData = nullptr;
    std::thread::id thread;
};

// The session as the game makes it: from the server configuration file.
class UrlSessionThreads : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so scripted answers and the request log start
    // afresh every time.
    CLoopbackHttpsServer m_server;
    std::vector<SResult> m_results;

    // A failed ASSERT here makes gtest skip the test body, so no test runs against a server that
    // did not start.
    void SetUp() override {
        ASSERT_EQ(m_server.GetError(), "");
        const std::string path = knFileUtils::GetInstance()->GetWritablePath("server.json");
        {
            // The inner scope closes the stream, and so flushes the file, before LoadAppConfig
            // reads it.
            std::ofstream file(path);
            file << "{\"serverUrl\": \"" << m_server.Url("/hb") << "\", \"caFile\": \""
                 << CLoopbackHttpsServer::Certificates().caFile << "\"}";
        }
        ASSERT_TRUE(LoadAppConfig(path));
        CUrlSession::DestroyInstance();
    }
    void TearDown() override { CUrlSession::DestroyInstance(); }

    // Queues one request whose tag is derived from its type: type 3 goes out with "tag3". The
    // callback captures the fixture, so it must not run after the fixture is gone; TearDown
    // destroys the session first.
    void Send(int method, const std::string& url, const std::string& body, int type) {
        HttpRequestRecord record;
        record.method = method;
        record.url = url;
        record.body = body;
        record.type = type;
        record.tag = "tag" + std::to_string(type);
        CUrlSession::GetInstance()->Send(
            [this](bool success, const std::string& got, int gotType, const std::string& tag,
                   void* userData) {
                m_results.push_back({success, got, gotType, tag, userData, std::this_thread::get_id()});
            },
            record, this);
    }
    // Pumps the queue on the calling thread. The wait ends at count or more, so a test that needs
    // an exact number checks the size afterwards.
    bool DispatchUntil(size_t count) {
        return WaitUntil([&] {
            CUrlSession::GetInstance()->DispatchResponses();
            return m_results.size() >= count;
        });
    }
};

TEST_F(UrlSessionThreads, OnlyStatus200SucceedsAndTheUserAgentIsTheOneHeaderOfOurs) {
    struct SCase {
        int status;
        const char* body;
        bool success;
    };
    // 201 and 204 are here to show that a 2xx status is not enough: 200 alone counts as success,
    // with or without a body.
    const SCase cases[] = {{200, "", true},
                           {200, "feed", true},
                           {201, "made", false},
                           {204, "", false},
                           {404, "missing", false}};
    int type = 0;
    for (const SCase& row : cases) {
        const std::string path = "/r" + std::to_string(type);
        ASSERT_TRUE(m_server.Script(path, {row.status, row.body}));
        // Alternates the method by row: even types use 0, which the server sees as GET, and odd
        // types use 1, seen as POST.
        Send(type % 2, m_server.Url(path), "payload", type);
        ++type;
    }
    ASSERT_TRUE(DispatchUntil(std::size(cases)));
    ASSERT_EQ(m_results.size(), std::size(cases));
    // Results are matched to rows by position, so this also requires delivery in the order of
    // sending.
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_results[i].success, cases[i].success);
        if (cases[i].success) {
            EXPECT_EQ(m_results[i].body, cases[i].body);
        }
        EXPECT_EQ(m_results[i].type, static_cast<int>(i));
        EXPECT_EQ(m_results[i].tag, "tag" + std::to_string(i));
        EXPECT_EQ(m_results[i].userData, this);
        EXPECT_EQ(m_results[i].thread, std::this_thread::get_id());
    }
    const auto requests = m_server.GetRequests();
    ASSERT_EQ(requests.size(), std::size(cases));
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].method, i % 2 == 0 ? "GET" : "POST");
        // Holds for the GET rows too: a record's body is sent whatever the method.
        EXPECT_EQ(requests[i].body, "payload");
        EXPECT_EQ(requests[i].Header("User-Agent"), "Mozilla/5.0 (Powered By Brevanto)");
        EXPECT_FALSE(requests[i].HasHeader("Accept"));
    }
}

// The test server's asked paths keep a handler each: a second one asked
// does not take over the first path's answers.
TEST_F(UrlSessionThreads, EachAskedPathOfTheTestServerKeepsItsOwnHandler) {
    const std::pair<const char*, const char*> paths[] = {{"/first", "one"}, {"/second", "two"}};
    for (const auto& [path, answer] : paths) {
        // The handler runs long after this loop pass, so it captures its own copy of the text.
        const std::string text = answer;
        ASSERT_TRUE(m_server.Ask(path, [text](const CLoopbackHttpsServer::SRequest& request) {
            return CLoopbackHttpsServer::SReply{200, text + ":" + request.body};
        }));
    }
    // The query is not part of the lookup: "/first?x=1" must reach the handler kept for "/first".
    Send(1, m_server.Url("/first?x=1"), "a", 0);
    Send(1, m_server.Url("/second"), "b", 1);
    ASSERT_TRUE(DispatchUntil(2));
    std::vector<std::string> bodies;
    for (const SResult& result : m_results) bodies.push_back(result.body);
    // Sorting leaves the order of arrival out of the comparison.
    std::sort(bodies.begin(), bodies.end());
    EXPECT_EQ(bodies, (std::vector<std::string>{"one:a", "two:b"}));
}

TEST_F(UrlSessionThreads, CompletionsWaitForTheMainLoop) {
    Send(0, m_server.Url("/one"), "", 1);
    // Waits without dispatching, so the response is finished and queued while no callback has run
    // yet.
    ASSERT_TRUE(WaitUntil([] { return CUrlSession::GetInstance()->GetReadyResponseCount() == 1; }));
    EXPECT_TRUE(m_results.empty());
    CUrlSession::GetInstance()->DispatchResponses();
    EXPECT_EQ(m_results.size(), 1u);
    // The second dispatch shows that the first one took the result off the queue; otherwise it
    // would be delivered twice.
    CUrlSession::GetInstance()->DispatchResponses();
    EXPECT_EQ(m_results.size(), 1u);
}

TEST_F(UrlSessionThreads, AddressesOutsideTheConfiguredHttpsHostsAreNeverSent) {
    const std::string port = std::to_string(m_server.GetPort());
    // The second address has the server's own port but another host name, so a matching port does
    // not let it through.
    const std::string refused[] = {
        "http://127.0.0.1:" + port + "/plain",
        "https://localhost:" + port + "/other-name",
        "https://example.invalid/feed",
        "not a url",
    };
    int type = 0;
    for (const std::string& url : refused) Send(1, url, "x", type++);
    // A refused address still gets its callback, with success false, so a sender is not left
    // waiting.
    ASSERT_TRUE(DispatchUntil(std::size(refused)));
    for (const SResult& result : m_results) EXPECT_FALSE(result.success);
    // The server's log tells a refusal from a request that went out and then failed.
    EXPECT_TRUE(m_server.GetRequests().empty());
}

TEST_F(UrlSessionThreads, TheConfiguredPinGuardsEveryRequest) {
    const STestCertificates& certificates = CLoopbackHttpsServer::Certificates();
    ASSERT_TRUE(m_server.Script("/feed", {200, "feed"}));
    struct SCase {
        std::string pin;
        bool reached;
    };
    // An empty pin switches the check off. A malformed pin, or the right one without its first
    // three characters, must block the request and not be taken as no pin.
    const SCase cases[] = {
        {certificates.leafPin, true},
        {"", true},
        {certificates.otherPin, false},
        {"not a pin", false},
        {certificates.leafPin.substr(3), false},
    };
    for (const SCase& row : cases) {
        SCOPED_TRACE("pin " + row.pin);
        // As the game reads it: from the configuration file.
        const std::string path = knFileUtils::GetInstance()->GetWritablePath("server.json");
        {
            std::ofstream file(path);
            file << "{\"serverUrl\": \"" << m_server.Url("/hb") << "\", \"caFile\": \"" << certificates.caFile
                 << "\", \"pin\": \"" << row.pin << "\"}";
        }
        LoadAppConfig(path);
        CUrlSession::DestroyInstance();
        m_results.clear();
        // The log grows over the rows, so each row compares with its own starting count: the first
        // two bring it to 2, and the rest must leave it there.
        const size_t seen = m_server.GetRequests().size();
        Send(0, m_server.Url("/feed"), "", 0);
        ASSERT_TRUE(DispatchUntil(1));
        EXPECT_EQ(m_results[0].success, row.reached);
        EXPECT_EQ(m_results[0].body, row.reached ? "feed" : "");
        EXPECT_EQ(m_server.GetRequests().size(), seen + (row.reached ? 1 : 0));
    }
}

// The cap is inclusive: a body of 5000 bytes passes a cap of 5000 and fails one of 4999.
TEST_F(UrlSessionThreads, AReplyPastTheRecordsCapFails) {
    CLoopbackHttpsServer::SReply big(200, "");
    big.size = 5000;
    ASSERT_TRUE(m_server.Script("/big", big));
    big.unsized = true;
    ASSERT_TRUE(m_server.Script("/big-unsized", big));
    for (const char* path : {"/big", "/big-unsized"}) {
        for (const size_t cap : {size_t{4999}, size_t{5000}}) {
            SCOPED_TRACE(std::string(path) + " " + std::to_string(cap));
            m_results.clear();
            HttpRequestRecord record;
            record.url = m_server.Url(path);
            record.maxReplyBytes = cap;
            CUrlSession::GetInstance()->Send(
                [this](bool success, const std::string& got, int, const std::string&, void*) {
                    m_results.push_back({success, got, 0, "", nullptr, {}});
                },
                record, nullptr);
            ASSERT_TRUE(DispatchUntil(1));
            EXPECT_EQ(m_results[0].success, cap == 5000);
            // A reply over the cap delivers no bytes at all, not the first 4999.
            EXPECT_EQ(m_results[0].body.size(), cap == 5000 ? 5000u : 0u);
        }
    }
}

TEST_F(UrlSessionThreads, UntrustedServerFails) {
    // Replaces the CA file from the configuration, while the server keeps its certificate.
    CUrlSession::GetInstance()->SetCaFile(CLoopbackHttpsServer::Certificates().otherCaFile);
    Send(0, m_server.Url("/feed"), "", 0);
    ASSERT_TRUE(DispatchUntil(1));
    EXPECT_FALSE(m_results[0].success);
    EXPECT_EQ(m_results[0].body, "");
}

// Destroys the session with one result ready but undispatched, one request at the server and
// another sent after it. None of the three callbacks may run.
TEST_F(UrlSessionThreads, DestroyedWithResultsPendingDeliversNone) {
    ASSERT_TRUE(m_server.Script("/slow", {200, "slow", {}, 5}));
    Send(0, m_server.Url("/fast"), "", 0);
    ASSERT_TRUE(WaitUntil([] { return CUrlSession::GetInstance()->GetReadyResponseCount() == 1; }));
    Send(0, m_server.Url("/slow"), "", 1);
    Send(0, m_server.Url("/fast"), "", 2);
    // Counts the first "/fast" and "/slow", so the slow request has reached the server when the
    // session goes.
    ASSERT_TRUE(m_server.WaitForRequests(2, std::chrono::seconds(120)));
    CUrlSession::DestroyInstance();
    EXPECT_TRUE(m_results.empty());
    // A new session must work after the old one, and type 3 as the sole result shows that nothing
    // was carried over.
    Send(0, m_server.Url("/fast"), "", 3);
    ASSERT_TRUE(DispatchUntil(1));
    EXPECT_EQ(m_results.size(), 1u);
    EXPECT_EQ(m_results[0].type, 3);
}

}  // namespace
