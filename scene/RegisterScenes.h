#pragma once

#include <memory>
#include <string>
#include <vector>

class CSceneManager;
class ICreator;

using ScreenCreatorFactory = std::unique_ptr<ICreator> (*)();

// Every screen's registry name, in registration order.
const std::vector<std::string>& GetScreenNames();
// A built screen class takes its name over from the placeholder; called
// before the scene manager starts (false for a name that is not a screen's).
bool SetScreenCreator(const std::string& name, ScreenCreatorFactory factory);
// The placeholder makes the screen again (a test's built screens go).
void ForgetScreenCreator(const std::string& name);
// Whether a built screen class (not the placeholder) makes the screen.
bool IsScreenBuilt(const std::string& name);
// Files a creator for every screen name with the manager's registry.
void RegisterScenes(CSceneManager& manager);
