#pragma once

#include <functional>
#include <string>

#include "ports/IHeadquarters.h"

namespace Game::ProtoBuf {
class HeadquarterArgs;
}

class CItemStorage;

// The entity "Headquarters": finds the player's profile at start and writes
// it back. The profile is "headquarter.sav" with its twin "headquarter.bak"
// (the same bytes); "other.sav" keeps a profile of another device until its
// account signs in here; "prd.sav" the purchase system's transactions. A
// file the container, its digest or the parser refuses is moved aside as
// "<name>.bad" and the twin is tried; with neither the player starts afresh.
// Nothing is saved while "CheckPassed" is 0. The files are written by the
// kernel's save writer, off the main thread. Main thread only.
class CEntityHeadquarters : public IHeadquarters {
public:
    // What ReadSaveFile found.
    enum EReadResult : int { kOwn = 0, kUnreadable = 1, kOtherDevice = 2 };
    // What became of a cloud record.
    enum ECloudResult : int { kCloudApplied = 0, kCloudUnreadable = 1, kCloudNewerVersion = 2 };
    // Cloud records of this version or later come from a newer game and are never taken.
    static constexpr int kFirstRefusedCloudVersion = 152701;

    static constexpr const char* kCheckPassed = "CheckPassed";
    static constexpr const char* kSaveFile = "headquarter.sav";
    static constexpr const char* kTwinFile = "headquarter.bak";
    static constexpr const char* kOtherFile = "other.sav";
    static constexpr const char* kPurchaseFile = "prd.sav";
    static constexpr const char* kRefusedSuffix = ".bad";
    // The profile a new player starts with, in the bundle.
    static constexpr const char* kNewPlayerFile = "profile/new_player.pb";

private:
    // Writes the profile now on the calling thread (the edition mode).
    bool m_writeInline = false;

    void SetCheckPassed(int value);
    int GetCheckPassed() const;
    // The signed-in account's id: the user system's, else the stored player id.
    std::string GetSignedInId() const;
    void SetAside(const Game::ProtoBuf::HeadquarterArgs& record);
    void CopyNewerVersionAside(const std::string& name, const Game::ProtoBuf::HeadquarterArgs& record);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;

    // The start-up load: the save, on kUnreadable its twin; applied when
    // this device's, the foreign-device rule otherwise; a fresh profile when
    // none is found. Then the purchase records. True when a save was applied.
    bool LoadGame() override;
    // Builds one fresh record, serialises it once and hands it to the writer
    // for the save and its twin, with the purchase records; false while
    // "CheckPassed" is 0 or without a writable folder.
    bool SaveGame() override;
    // As SaveGame; saved hears on the main thread whether the files reached
    // the disk (at once when written on this thread).
    bool SaveGame(std::function<void(bool written)> saved);
    // Reads one save file of the writable folder; a refused file becomes
    // "<name>.bad" with a warning.
    int ReadSaveFile(const std::string& name, Game::ProtoBuf::HeadquarterArgs& record);
    // Applies a record: the account, the country code, the corps, the
    // progress, then every store hears the corps level.
    void ApplyProfile(const Game::ProtoBuf::HeadquarterArgs& record);
    // Back to the profile of a new player.
    void ResetProfile();
    // A cloud record (the serialised corps, home and progress): taken only
    // when all three parse and the progress is older than
    // kFirstRefusedCloudVersion, whichever screen or switch brings it; then
    // the corps and the progress are made afresh and applied. Nothing changes
    // otherwise.
    int ApplyCloudRecord(const std::string& corps, const std::string& home, const std::string& progress);
    // Fills a fresh record from the corps, the progress and the account.
    void FillProfile(Game::ProtoBuf::HeadquarterArgs* record) const;
    // A player signed in: while "CheckPassed" is 0, the profile set aside
    // in "other.sav" is applied when its account is this one. True when applied.
    bool OnPlayerSignedIn(const std::string& playerId);
    void SetWriteInline(bool inline_) { m_writeInline = inline_; }

    // The player's item store: the current corps' bag; null without a corps.
    CItemStorage* GetItemStore() const;
};
