// The kernel's request helpers that read the profile: they live beside the
// network system, which links the profile's entities.

#include <ctime>
#include <string>

#include "CKernel.h"
#include "Game.pb.h"
#include "PayCenter.pb.h"
#include "corps/CCorps.h"
#include "data/CDataSystem.h"
#include "data/SaveSummary.h"
#include "player/CEntityMultiplayer.h"
#include "profile/CEntityStage.h"
#include "progress/CEntityProgress.h"

bool CKernel::RequestSaveRecord(IScene* receiver) {
    const auto* progress = GetProfileEntity<CEntityProgress>(this, "Progress");
    const auto* stage = GetProfileEntity<CEntityStage>(this, "Stage");
    const CCorps* corps = GetCurrentCorps(this);
    if (progress == nullptr || stage == nullptr || GetEntity("Multiplayer") == nullptr || corps == nullptr) {
        return false;
    }
    Game::ProtoBuf::CorpsArgs player;
    corps->Save(&player);
    Game::ProtoBuf::ProgressArgs saved;
    progress->Save(&saved);
    SSaveSummary summary;
    summary.Time = GetServerTime();
    summary.PlayerName = corps->GetName();
    summary.StageId = stage->GetProgressStageId();
    summary.GeneralCount = corps->GetBanks().GetGeneralBank().GetCount();
    summary.Medal = corps->GetMedal();
    summary.Money = corps->GetGold();
    summary.Star = 0;
    summary.Version = kClientVersion;
    PayCenter::SaveRecordArgs request;
    request.set_player(player.SerializeAsString());
    request.set_progress(saved.SerializeAsString());
    CDataSystem::WriteSaveSummary(summary, *request.mutable_extra());
    return SendRequest(PayCenter::SaveRecord, &request, receiver, false);
}

bool CKernel::RequestSyncMails(IScene* receiver) {
    const CCorps* corps = GetCurrentCorps(this);
    if (corps == nullptr) return false;
    // The corps keeps its finished mails as a set: its record lists them ascending.
    Game::ProtoBuf::CorpsArgs player;
    corps->Save(&player);
    PayCenter::SyncMailsArgs request;
    for (int id : player.mailreadedargs()) request.add_finishedmailids(id);
    // The corps takes the reply in, whoever asked; a failed request leaves its mails.
    return SendRequest(PayCenter::SyncMails, &request, receiver, false,
                       [this](int command, const std::string& body) {
                           if (command == 0) return;
                           if (CCorps* current = GetCurrentCorps(this)) current->TakeInMailSync(body);
                       });
}
