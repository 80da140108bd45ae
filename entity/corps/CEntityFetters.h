#pragma once

#include <map>
#include <string>

#include "IEntity.h"
#include "profile/IStore.h"

namespace Game::ProtoBuf {
class ProgressArgs;
}

struct SFetterSetting;

// The entity "Fetters": the fetter records (text -> level), carried from load
// to save unchanged, and the name of every fetter of the table, made when the
// entity starts. Main thread only.
class CEntityFetters : public IEntity, public IStore {
    std::map<std::string, int> m_records;
    // Fetter row id -> its name.
    std::map<int, std::string> m_names;

public:
    static constexpr const char* kName = "Fetters";

    // The decimal ids of the row's generals in order, joined by "-".
    static std::string MakeFetterName(const SFetterSetting& row);

    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* /*kernel*/) override { return true; }
    // The first element of a text counts.
    void Load(const Game::ProtoBuf::ProgressArgs& progress) override;
    // Ascending byte order of the text.
    void Save(Game::ProtoBuf::ProgressArgs* progress) const override;

    const std::map<std::string, int>& GetRecords() const { return m_records; }
    // Empty for a row the table does not have.
    std::string GetFetterName(int fetterId) const;
};
