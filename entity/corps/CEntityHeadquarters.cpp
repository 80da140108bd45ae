/*
 * Restores the player's profile at start-up and writes it back, with the CheckPassed setting as
 * the gate for saving. LoadGame reads the save or its twin, compares the stored device id with
 * this device's, and applies the record or resets to a new player. A profile that belongs to
 * another account closes the gate: SaveGame then refuses to run until OnPlayerSignedIn finds the
 * matching account and opens it. FillProfile and ApplyProfile are the two directions between the
 * record and the live corps, progress and account.
 */
#include "corps/CEntityHeadquarters.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "CKernel.h"
#include "Game.pb.h"
#include "base/knLog.h"
#include "data/CDataSystem.h"
#include "file/knFileUtils.h"
#include "platform/knDeviceIdentity.h"
#include "player/CEntityMultiplayer.h"
#include "ports/IDeviceIdentity.h"
#include "ports/IUserAccount.h"
#include "progress/CEntityProgress.h"
#include "purchase/IPurchaseRecordStore.h"
#include "save/CEntityProperty.h"
#include "save/CSaveContainer.h"
#include "save/CSaveWriter.h"

namespace pb = Game::ProtoBuf;

namespace {

// An empty result means there is no file service; SaveGame takes an empty path as the sign that
// nothing can be written.
std::string WritablePath(const std::string& name) {
    knFileUtils* files = knFileUtils::GetInstance();
    return files != nullptr ? files->GetWritablePath(name) : std::string();
}

// lstat does not follow links, so a link whose target is gone still counts as existing.
bool FileExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

// Moves a refused file aside (replacing an older copy), so that no save is
// ever written over it unseen.
void MoveRefusedAside(const std::string& name, const char* reason) {
    const std::string path = WritablePath(name);
    const std::string aside = path + CEntityHeadquarters::kRefusedSuffix;
    // On POSIX systems rename replaces an existing target, so one refused copy is kept per name:
    // headquarter.sav goes to headquarter.sav.bad each time.
    if (std::rename(path.c_str(), aside.c_str()) == 0) {
        KN_LOG_WARNING("Headquarters: %s refused (%s), kept as %s%s", name.c_str(), reason, name.c_str(),
                       CEntityHeadquarters::kRefusedSuffix);
    } else {
        KN_LOG_WARNING("Headquarters: %s refused (%s) and cannot be moved aside: %s", name.c_str(), reason,
                       std::strerror(errno));
    }
}

// Reads and parses one container file; false when missing or refused (a
// refused one is moved aside).
bool ReadRecord(const std::string& name, google::protobuf::MessageLite& record) {
    std::vector<unsigned char> plain;
    std::string reason;
    const CSaveContainer::EReadResult result =
        CSaveContainer::ReadSaved(WritablePath(name), plain, CSaveContainer::kModeAes, reason);
    // A missing file leaves nothing to move. A refused one has to give up its name, or each later
    // load would meet it again.
    if (result == CSaveContainer::EReadResult::kMissing) return false;
    if (result == CSaveContainer::EReadResult::kRefused) {
        MoveRefusedAside(name, reason.c_str());
        return false;
    }
    if (!record.ParseFromArray(plain.data(), static_cast<int>(plain.size()))) {
        // A failed parse can leave some fields already filled, so the message is emptied before
        // the caller gets it back.
        record.Clear();
        MoveRefusedAside(name, "not a profile record");
        return false;
    }
    return true;
}

// A link or another non-file where a save goes would refuse every write: it is
// moved aside as a damaged file is, and the save writes a real file there.
void MoveNonFileAside(const std::string& name) {
    struct stat info {};
    const std::string path = WritablePath(name);
    // A name that does not exist yet needs no move either; the save simply creates it.
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return;
    MoveRefusedAside(name, S_ISLNK(info.st_mode) ? "a symbolic link" : "not a regular file");
}

}  // namespace

bool CEntityHeadquarters::Init(CKernel* kernel) {
    // The first kernel stays; a later Init with another one does not replace it.
    if (m_kernel == nullptr) m_kernel = kernel;
    return true;
}

bool CEntityHeadquarters::Exit(CKernel* /*kernel*/) { return true; }

void CEntityHeadquarters::SetCheckPassed(int value) {
    if (m_kernel != nullptr) m_kernel->SetIntProperty(kCheckPassed, value);
}

int CEntityHeadquarters::GetCheckPassed() const {
    return m_kernel != nullptr ? m_kernel->GetSettings().GetInt(kCheckPassed) : 0;
}

std::string CEntityHeadquarters::GetSignedInId() const {
    if (m_kernel == nullptr) return std::string();
    auto* multiplayer = dynamic_cast<CEntityMultiplayer*>(m_kernel->GetMultiplayer());
    // The live player counts only with a non-empty id. Otherwise the stored PlayerId is used, so
    // LoadGame can match a foreign profile to its account even without a current player.
    if (multiplayer != nullptr && multiplayer->GetCurrentPlayer() != nullptr &&
        !multiplayer->GetCurrentPlayer()->GetId().empty()) {
        return multiplayer->GetCurrentPlayer()->GetId();
    }
    const char* stored = m_kernel->GetSettings().GetString("PlayerId");
    return stored != nullptr ? stored : "";
}

int CEntityHeadquarters::ReadSaveFile(const std::string& name, pb::HeadquarterArgs& record) {
    record.Clear();
    if (!ReadRecord(name, record)) return kUnreadable;
    // FillProfile stores the same device id, so a file saved here reads back as kOwn while that id
    // stays the same.
    return record.deviceid() == GetDeviceIdentity().GetDeviceId() ? kOwn : kOtherDevice;
}

// Keeps a copy before the next SaveGame replaces the file with a record rebuilt from this game's
// own state. A headquarter.sav of version N, above kGameVersion, is copied to headquarter.sav.vN;
// a copy already there for N is left alone, so the first one wins.
void CEntityHeadquarters::CopyNewerVersionAside(const std::string& name, const pb::HeadquarterArgs& record) {
    const int version = record.progress().gameversion();
    if (version <= CEntityProgress::kGameVersion) return;
    const std::string aside = WritablePath(name + ".v" + std::to_string(version));
    if (FileExists(aside)) return;
    const std::string bytes = record.SerializeAsString();
    if (CSaveContainer::WriteFile(aside, bytes.data(), bytes.size(), CSaveContainer::kModeAes)) {
        KN_LOG_WARNING("Headquarters: %s is of the newer version %d, kept as %s.v%d", name.c_str(), version,
                       name.c_str(), version);
    }
}

void CEntityHeadquarters::SetAside(const pb::HeadquarterArgs& record) {
    // The larger profile stays: other.sav is replaced only when it cannot be
    // read or is not larger than the record.
    pb::HeadquarterArgs kept;
    // Equal values do not protect the kept file: with 500 kept, a record of 500 replaces it and
    // one of 499 does not. A damaged other.sav is moved aside by ReadRecord before the write
    // below.
    if (ReadRecord(kOtherFile, kept) && kept.corps().value() > record.corps().value()) return;
    const std::string bytes = record.SerializeAsString();
    CSaveContainer::WriteFile(WritablePath(kOtherFile), bytes.data(), bytes.size(), CSaveContainer::kModeAes);
}

void CEntityHeadquarters::ApplyProfile(const pb::HeadquarterArgs& record) {
    if (m_kernel == nullptr) return;
    if (auto* account = dynamic_cast<IUserAccount*>(m_kernel->GetSystem("UserSystem"))) {
        account->RestoreAccount(record.userid(), record.username(), record.openid(),
                                record.accountdisabled());
    }
    // The corps is loaded before the progress, so that GetLevel below already gives the level of
    // this record; without a corps the progress gets level 1.
    CCorps* corps = GetCurrentCorps(m_kernel);
    if (corps != nullptr) corps->Load(record.corps());
    auto* progress = dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"));
    if (progress != nullptr) {
        // Load works on a reset progress, not on top of what the previous profile left there.
        progress->Reset();
        progress->Load(record.progress());
        progress->SetCorpsLevel(corps != nullptr ? corps->GetLevel() : 1);
    }
}

void CEntityHeadquarters::ResetProfile() {
    if (m_kernel == nullptr) return;
    pb::CorpsArgs start;
    // An unreadable start file becomes an empty message, whose level of 0 is turned into 1 below.
    if (!CDataSystem::ReadMessageFile(kNewPlayerFile, start)) start.Clear();
    if (CCorps* corps = GetCurrentCorps(m_kernel)) corps->StartNewPlayer(start);
    if (auto* progress = dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"))) {
        progress->Reset();
        progress->SetCorpsLevel(start.level() > 0 ? start.level() : 1);
    }
}

// The twin is tried only when the save is kUnreadable; a save of another device does not lead to
// it. The result tells whether a record was applied, not whether saving is allowed: a fresh start
// returns false with the gate open.
bool CEntityHeadquarters::LoadGame() {
    if (m_kernel == nullptr) return false;
    pb::HeadquarterArgs record;
    std::string name = kSaveFile;
    int found = ReadSaveFile(name, record);
    if (found == kUnreadable) {
        name = kTwinFile;
        found = ReadSaveFile(name, record);
    }
    bool applied = false;
    if (found != kUnreadable) {
        CopyNewerVersionAside(name, record);
        // A non-empty country code of the save replaces the setting, before the device check.
        if (!record.localecountrycode().empty()) {
            CVariableTable& settings = m_kernel->GetSettings();
            // The setting is added as a string unless it is one already, so that SetString has a
            // string variable to write to.
            if (settings.GetType("CountryCode") != CVariableTable::kTypeString)
                settings.Add("CountryCode", CVariableTable::kTypeString, "");
            settings.SetString("CountryCode", record.localecountrycode().c_str());
        }
    }
    if (found == kOwn) {
        ApplyProfile(record);
        SetCheckPassed(1);
        applied = true;
    } else if (found == kOtherDevice) {
        // This comes before any branch below opens the gate, since a SaveGame after that replaces
        // headquarter.sav.
        SetAside(record);
        ResetProfile();
        // A profile without a user id could never be claimed later, because OnPlayerSignedIn
        // rejects an empty id. Waiting for it would block saving for good, so the new player's
        // profile is used at once.
        if (record.userid().empty()) {
            SetCheckPassed(1);
        } else if (record.userid() == GetSignedInId()) {
            ApplyProfile(record);
            SetCheckPassed(1);
            applied = true;
        } else {
            // Waits in other.sav for its account; nothing is saved meanwhile.
            SetCheckPassed(0);
        }
    } else {
        ResetProfile();
        SetCheckPassed(1);
    }
    if (GetCheckPassed() > 0) {
        pb::PurchaseRecordArgs purchases;
        auto* store = dynamic_cast<IPurchaseRecordStore*>(m_kernel->GetSystem("IAPSystem"));
        // The file is read first, so a damaged one is moved aside even when there is no store to
        // take the records.
        if (ReadRecord(kPurchaseFile, purchases) && store != nullptr) store->ReadPurchaseRecords(purchases);
    }
    return applied;
}

int CEntityHeadquarters::ApplyCloudRecord(const std::string& corps, const std::string& home,
                                          const std::string& progress) {
    pb::HeadquarterArgs record;
    pb::HomeArgs homeRecord;
    // All three parts are parsed into local messages before anything live changes, so a bad part
    // leaves the player's state as it was. The home part is parsed only as a test and is not
    // applied.
    if (!record.mutable_corps()->ParseFromString(corps) || !homeRecord.ParseFromString(home) ||
        !record.mutable_progress()->ParseFromString(progress)) {
        KN_LOG_WARNING("Headquarters: a cloud record that does not parse is not taken");
        return kCloudUnreadable;
    }
    // The limit itself is refused: 152700 is still taken, 152701 is not.
    if (record.progress().gameversion() >= kFirstRefusedCloudVersion) {
        KN_LOG_WARNING("Headquarters: a cloud record of the newer version %d is not taken",
                       record.progress().gameversion());
        return kCloudNewerVersion;
    }
    // From here the live state changes, corps first for the level used below. Nothing is written
    // to disk and CheckPassed stays as it is; saving is up to the caller.
    if (CCorps* current = GetCurrentCorps(m_kernel)) current->Load(record.corps());
    if (auto* entity = dynamic_cast<CEntityProgress*>(m_kernel->GetEntity("Progress"))) {
        entity->Reset();
        entity->Load(record.progress());
        const CCorps* loaded = GetCurrentCorps(m_kernel);
        entity->SetCorpsLevel(loaded != nullptr ? loaded->GetLevel() : 1);
    }
    return kCloudApplied;
}

bool CEntityHeadquarters::OnPlayerSignedIn(const std::string& playerId) {
    if (m_kernel == nullptr || GetCheckPassed() > 0 || playerId.empty()) return false;
    pb::HeadquarterArgs record;
    // ReadRecord is used instead of ReadSaveFile because the device id in this file is expected to
    // differ; the user id decides here.
    if (!ReadRecord(kOtherFile, record) || record.userid() != playerId) return false;
    ApplyProfile(record);
    // The gate has to open before SaveGame, which would otherwise return false. That save carries
    // this device's id, so the next LoadGame finds it as kOwn.
    SetCheckPassed(1);
    SaveGame();
    return true;
}

void CEntityHeadquarters::FillProfile(pb::HeadquarterArgs* record) const {
    if (const CCorps* corps = GetCurrentCorps(m_kernel)) corps->Save(record->mutable_corps());
    if (const auto* progress = dynamic_cast<const CEntityProgress*>(m_kernel->GetEntity("Progress"))) {
        progress->Save(record->mutable_progress());
    }
    record->set_deviceid(GetDeviceIdentity().GetDeviceId());
    const auto* account = dynamic_cast<const IUserAccount*>(m_kernel->GetSystem("UserSystem"));
    record->set_userid(account != nullptr ? account->GetUserID() : std::string());
    record->set_username(account != nullptr ? account->GetUserName() : std::string());
    record->set_openid(account != nullptr ? account->GetOpenId() : std::string());
    record->set_accountdisabled(account != nullptr && account->IsAccountDisabled());
    const CVariableTable& settings = m_kernel->GetSettings();
    // The type is checked before GetString; a setting that is not a string is saved as an empty
    // code, which LoadGame ignores.
    const char* country = settings.GetType("CountryCode") == CVariableTable::kTypeString
                              ? settings.GetString("CountryCode")
                              : nullptr;
    record->set_localecountrycode(country != nullptr ? country : "");
}

bool CEntityHeadquarters::SaveGame() { return SaveGame({}); }

// Everything is gathered and serialised on the calling thread, so the batch holds plain bytes and
// later changes in the game do not reach it. The early returns do not call saved; it hears only of
// a batch that was submitted.
bool CEntityHeadquarters::SaveGame(std::function<void(bool)> saved) {
    // Until the saved game has been checked a save could overwrite it.
    if (m_kernel == nullptr || GetCheckPassed() <= 0) return false;
    const std::string save = WritablePath(kSaveFile);
    if (save.empty()) {
        KN_LOG_WARNING("Headquarters: no writable folder, the profile is not saved");
        return false;
    }
    pb::HeadquarterArgs record;
    FillProfile(&record);
    std::string bytes = record.SerializeAsString();

    pb::PurchaseRecordArgs purchases;
    std::string vendor;
    GetVendorIdentifier(vendor);
    purchases.set_deviceid(vendor);
    std::string keychain;
    if (ReadKeychainIdentifier(keychain)) purchases.set_uuid(keychain);
    if (const auto* store = dynamic_cast<const IPurchaseRecordStore*>(m_kernel->GetSystem("IAPSystem")))
        store->WritePurchaseRecords(&purchases);

    for (const char* name : {kSaveFile, kTwinFile, kPurchaseFile}) MoveNonFileAside(name);
    CSaveWriter::TBatch batch;
    // The bytes are copied here and moved on the next line; in the other order the save would get
    // the moved-from string.
    batch.emplace_back(save, bytes);
    batch.emplace_back(WritablePath(kTwinFile), std::move(bytes));
    batch.emplace_back(WritablePath(kPurchaseFile), purchases.SerializeAsString());
    // The outcome on disk: one log line for a save that did not land.
    auto done = [saved = std::move(saved)](bool written) {
        if (!written)
            KN_LOG_ERROR("Headquarters: the profile could not be written; the last saved one stays");
        if (saved) saved(written);
    };
    // The local writer lives only for this call, unlike the kernel's, which can keep the batch
    // queued after the return.
    if (m_writeInline || m_kernel->GetEdition() != 0) {
        CSaveWriter inlineWriter;
        return inlineWriter.Submit(std::move(batch), std::move(done));
    }
    // False only when it was written here and did not land; queued, the
    // completion hears the outcome.
    return m_kernel->GetSaveWriter()->Submit(std::move(batch), std::move(done));
}

// The pointer is borrowed from the current corps, so ask for it again rather than keep it across a
// change of corps.
CItemStorage* CEntityHeadquarters::GetItemStore() const {
    CCorps* corps = GetCurrentCorps(m_kernel);
    return corps != nullptr ? &corps->GetItemStorage() : nullptr;
}
