// The purchase system's confirmed orders, which it keeps for good: the cost
// of finding an order and of saving "prd.sav" (the records written,
// serialised and sealed) at 10, 1,000 and 10,000 of them.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "CIAPSystem.h"
#include "Game.pb.h"
#include "save/CSaveContainer.h"

namespace {

std::string OrderNumber(int serial) { return "order-" + std::to_string(100000 + serial); }

// A purchase system holding that many confirmed orders, each with a receipt
// of the local store's size.
void Fill(CIAPSystem& iap, int count) {
    for (int i = 0; i < count; ++i) {
        const std::string receipt = "local-receipt:en.korvanix.tavorn.item" + std::to_string(i % 3 + 1) +
                                    ":" + std::string(16, static_cast<char>('a' + i % 26));
        SIAPOrder* order = iap.PutOrder(OrderNumber(i), i % 3 + 1, receipt, SIAPOrder::kOrderConfirmed);
        order->Paid = true;
    }
}

void BM_FindOrder(benchmark::State& state) {
    CIAPSystem iap;
    const int count = static_cast<int>(state.range(0));
    Fill(iap, count);
    const std::string last = OrderNumber(count - 1);
    const std::string missing = "order-none";
    for (auto _ : state) {
        benchmark::DoNotOptimize(iap.FindOrder(last));
        benchmark::DoNotOptimize(iap.FindOrder(missing));
    }
    state.counters["orders"] = count;
    iap.ClearOrders();
}
BENCHMARK(BM_FindOrder)->Arg(10)->Arg(1000)->Arg(10000);

void BM_SavePrdSav(benchmark::State& state) {
    CIAPSystem iap;
    const int count = static_cast<int>(state.range(0));
    Fill(iap, count);
    size_t bytes = 0;
    for (auto _ : state) {
        Game::ProtoBuf::PurchaseRecordArgs record;
        record.set_deviceid("vendor-identifier");
        iap.WritePurchaseRecords(&record);
        const std::string plain = record.SerializeAsString();
        std::vector<unsigned char> sealed;
        CSaveContainer::Seal(plain.data(), plain.size(), CSaveContainer::kModeAes, sealed);
        bytes = sealed.size();
        benchmark::DoNotOptimize(sealed.data());
    }
    state.counters["orders"] = count;
    state.counters["file_bytes"] = static_cast<double>(bytes);
    iap.ClearOrders();
}
BENCHMARK(BM_SavePrdSav)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
