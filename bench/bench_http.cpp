// Requests a second through the HTTP client to the loopback HTTPS server:
// one request in flight at a time, and a batch queued at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "HttpClient.h"
#include "LoopbackHttpsServer.h"

namespace {

// Joins the loopback server, the shared HTTP client and a count of successful responses. A
// benchmark sends through Send(), then drives the client with TickUntil() until its target is met;
// the constructor gives the client the server's CA file and leaf pin before any request goes out.
struct SBenchClient {
    CLoopbackHttpsServer server;
    HttpClient* client = nullptr;
    int delivered = 0;

    SBenchClient() {
        client = HttpClient::GetInstance();
        client->SetCaFile(CLoopbackHttpsServer::Certificates().caFile);
        client->SetSslFingerprint(CLoopbackHttpsServer::Certificates().leafPin);
    }
    // The body runs before the members are destroyed, so the client is gone before the server it
    // talks to.
    ~SBenchClient() { HttpClient::DestroyInstance(); }

    void Send() {
        auto request = std::make_shared<HttpRequest>();
        request->type = HttpRequest::kPost;
        request->url = server.Url("/bench");
        request->body = std::string(256, 'x');
        // The callback holds a bare pointer to this object, which must therefore outlive the
        // request.
        request->completion = [this](HttpClient*, HttpResponse& response) {
            if (response.succeeded) ++delivered;
        };
        client->Send(std::move(request));
    }
    // Ticks like the main loop until the count has come back.
    void TickUntil(int count) {
        while (delivered < count) {
            // Sleeps only after a tick that returns false, so busy ticks follow one another
            // without a pause.
            if (!client->OnTick()) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
};

void BM_HttpOneInFlight(benchmark::State& state) {
    SBenchClient bench;
    if (!bench.server.GetError().empty()) {
        state.SkipWithError(bench.server.GetError().c_str());
        return;
    }
    for (auto _ : state) {
        bench.Send();
        bench.TickUntil(bench.delivered + 1);
    }
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
// Wall time is used because the sleeping waits consume hardly any CPU time.
BENCHMARK(BM_HttpOneInFlight)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_HttpQueued(benchmark::State& state) {
    SBenchClient bench;
    if (!bench.server.GetError().empty()) {
        state.SkipWithError(bench.server.GetError().c_str());
        return;
    }
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // Fixed before the first send: with 32 already delivered and a batch of 16, the loop waits
        // for 48.
        const int target = bench.delivered + batch;
        for (int i = 0; i < batch; ++i) bench.Send();
        bench.TickUntil(target);
    }
    state.counters["requests/s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * batch), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HttpQueued)->Arg(16)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
