#include "RegisterScenes.h"

#include <algorithm>
#include <map>

#include "CSceneManager.h"
#include "CScenePlaceholder.h"
#include "base/knLog.h"

namespace {

struct SScreens {
    std::span<const SScreenRow> table;
    std::vector<std::string> names;
    std::map<std::string, ScreenCreatorFactory> standIns;
};

// Built on the first call, so it is ready even for a caller that runs during static
// initialisation.
SScreens& Screens() {
    static SScreens screens;
    return screens;
}

const SScreenRow* FindRow(const std::string& name) {
    for (const SScreenRow& row : Screens().table) {
        if (name == row.name) return &row;
    }
    return nullptr;
}

// A screen still to be built: a placeholder that bears the name.
class CPlaceholderCreator final : public ICreator {
    std::string m_name;

public:
    explicit CPlaceholderCreator(std::string name) : m_name(std::move(name)) {}
    void* Create() override { return static_cast<CSceneBase*>(new CScenePlaceholder(m_name)); }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

}  // namespace

void InstallScreenTable(std::span<const SScreenRow> rows) {
    SScreens& screens = Screens();
    screens.table = rows;
    screens.names.clear();
    for (const SScreenRow& row : rows) screens.names.emplace_back(row.name);
}

std::span<const SScreenRow> GetScreenTable() { return Screens().table; }

const std::vector<std::string>& GetScreenNames() { return Screens().names; }

bool SetScreenCreator(const std::string& name, ScreenCreatorFactory factory) {
    // Before a table is installed any name is taken; the registry files only the table's.
    if (factory == nullptr || (!Screens().table.empty() && FindRow(name) == nullptr)) return false;
    // A second factory for the same name replaces the first.
    Screens().standIns[name] = factory;
    return true;
}

void ForgetScreenCreator(const std::string& name) { Screens().standIns.erase(name); }

bool IsScreenBuilt(const std::string& name) {
    const SScreens& screens = Screens();
    if (screens.standIns.contains(name)) return true;
    const SScreenRow* row = FindRow(name);
    return row != nullptr && row->factory != nullptr;
}

void RegisterScenes(CSceneManager& manager) {
    const SScreens& screens = Screens();
    for (const auto& [name, factory] : screens.standIns) {
        if (FindRow(name) == nullptr) KN_LOG_ERROR("SceneManager: %s is no screen's name", name.c_str());
    }
    for (const SScreenRow& row : screens.table) {
        std::unique_ptr<ICreator> creator;
        const auto standIn = screens.standIns.find(row.name);
        if (standIn != screens.standIns.end()) {
            creator = standIn->second();
        } else if (row.factory != nullptr) {
            creator = row.factory(row.name);
        }
        if (creator == nullptr) creator = std::make_unique<CPlaceholderCreator>(row.name);
        manager.GetRegistry().Register(row.name, std::move(creator));
    }
}
