#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "CSceneBase.h"
#include "util/CCreatorMgr.h"

class CSceneManager;

// The one creator form of the screen table: makes screens of one class
// bearing the registry name they are made under.
template <class T>
class CScreenCreator final : public ICreator {
    const char* m_name;

public:
    explicit CScreenCreator(const char* name) : m_name(name) {}
    void* Create() override {
        auto* scene = new T();
        scene->SetName(m_name);
        return static_cast<CSceneBase*>(scene);
    }
    void Destroy(void* object) override { delete static_cast<CSceneBase*>(object); }
};

using ScreenRowFactory = std::unique_ptr<ICreator> (*)(const char* name);

template <class T>
std::unique_ptr<ICreator> MakeScreenCreator(const char* name) {
    return std::make_unique<CScreenCreator<T>>(name);
}

// One screen of the table: its registry name and the factory of its
// creator, or null while the screen is still a placeholder.
struct SScreenRow {
    const char* name;
    ScreenRowFactory factory;
};

// A built screen's row: its registry name is its class name without the "C".
#define MF_SCREEN(T) \
    SScreenRow { &#T[1], &MakeScreenCreator<T> }
// A second name for a class.
#define MF_SCREEN_AS(name, T) \
    SScreenRow { name, &MakeScreenCreator<T> }
// A screen still to be built.
#define MF_PLACEHOLDER(name) \
    SScreenRow { name, nullptr }

// A stand-in creator for one name, made anew for each registry.
using ScreenCreatorFactory = std::function<std::unique_ptr<ICreator>()>;

// Makes the rows (in registration order) the process's screens; the caller
// keeps them alive. Called before the scene manager starts.
void InstallScreenTable(std::span<const SScreenRow> rows);
std::span<const SScreenRow> GetScreenTable();
// Every screen's registry name, in registration order (the table's).
const std::vector<std::string>& GetScreenNames();
// A stand-in (a test's class) takes the name over from the table (false
// without a factory, or for a name the installed table does not hold).
bool SetScreenCreator(const std::string& name, ScreenCreatorFactory factory);
// The table's own row makes the screen again.
void ForgetScreenCreator(const std::string& name);
// Whether a screen class (not the placeholder) makes the screen.
bool IsScreenBuilt(const std::string& name);
// Files a creator for every screen name with the manager's registry.
void RegisterScenes(CSceneManager& manager);
