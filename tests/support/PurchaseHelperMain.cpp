// The program the purchase crash test runs and kills: the game on the
// writable folder given, posting to the server given.
//   buy:    buys product 1 through the local store, then runs until killed.
//   resume: runs until every order is settled, saves, prints what it holds.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PurchaseGame.h"

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s FOLDER URL SALT CA_FILE buy|resume\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[5];
    CPurchaseGame game(argv[1], {argv[2], std::atoi(argv[3]), argv[4], ""});
    if (game.Corps() == nullptr || game.Iap() == nullptr) return 1;
    std::printf("start %d\n", game.Corps()->GetMedal());
    std::fflush(stdout);
    if (mode == "buy") {
        if (!game.RunUntil([&game] { return !game.Store().GetHandler().IsRequestPending(); })) return 1;
        if (!BeginPlatformPurchase(game.Kernel(), 1)) return 1;
        std::printf("buying\n");
        std::fflush(stdout);
        for (;;) game.Frame();
    }
    // Settled, and the account asked for after the last confirmation has answered.
    game.RunUntil(
        [&game] { return game.IsSettled() && game.Store().GetHandler().GetWaitingTransactionCount() == 0; });
    for (int i = 0; i < 30; ++i) game.Frame();
    game.RunUntil([&game] { return game.IsSettled(); });
    if (!game.Save()) return 1;
    std::printf("medal %d bought %d confirmed %d unfinished %d\n", game.Corps()->GetMedal(),
                game.Purchase()->GetBoughtCount(1), game.CountOrders(SIAPOrder::kOrderConfirmed),
                game.Store().GetHandler().GetWaitingTransactionCount());
    std::fflush(stdout);
    return 0;
}
