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
// Files a creator for every screen name with the manager's registry.
void RegisterScenes(CSceneManager& manager);
