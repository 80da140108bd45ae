// Feeds arbitrary bytes to the profile's readers as a damaged or hostile
// headquarter.sav's plaintext would reach them: the record parse, the corps
// and every store loading their parts and saving them again, and the save
// summary reader.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Game.pb.h"
#include "corps/CCorps.h"
#include "corps/CEntityFetters.h"
#include "daily/CEntityAchievement.h"
#include "daily/CEntityActivity.h"
#include "daily/CEntityDailyReward.h"
#include "daily/CEntityDailyTask.h"
#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "empire/CEntityEmpire.h"
#include "empire/CEntityFamousFamily.h"
#include "expedition/CEntityExpedition.h"
#include "profile/CEntityConquest.h"
#include "profile/CEntityRogue.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityStageReward.h"
#include "purchase/CEntityPurchase.h"
#include "purchase/CEntityRewardedAd.h"

namespace {

template <class Store>
void RoundTrip(const Game::ProtoBuf::ProgressArgs& progress) {
    Store store;
    store.Load(progress);
    Game::ProtoBuf::ProgressArgs saved;
    store.Save(&saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game::ProtoBuf::HeadquarterArgs record;
    if (record.ParseFromArray(data, static_cast<int>(size))) {
        CCorps corps(nullptr);
        corps.Load(record.corps());
        Game::ProtoBuf::CorpsArgs saved;
        corps.Save(&saved);
        // The same bytes as an arena sync reply of the server.
        corps.GetArenaBank().ApplySyncReply(data, size);
        const Game::ProtoBuf::ProgressArgs& progress = record.progress();
        RoundTrip<CEntityAchievement>(progress);
        RoundTrip<CEntityStage>(progress);
        RoundTrip<CEntityConquest>(progress);
        RoundTrip<CEntityPurchase>(progress);
        RoundTrip<CEntityRewardedAd>(progress);
        RoundTrip<CEntityDailyReward>(progress);
        RoundTrip<CEntityDailyTask>(progress);
        RoundTrip<CEntityStageReward>(progress);
        RoundTrip<CEntityFetters>(progress);
        RoundTrip<CEntityActivity>(progress);
        RoundTrip<CEntityExpedition>(progress);
        RoundTrip<CEntityEmpire>(progress);
        RoundTrip<CEntityFamousFamily>(progress);
        RoundTrip<CEntityRogue>(progress);
    }
    SSaveSummary summary;
    CDataSystem::ReadSaveSummary(summary, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
