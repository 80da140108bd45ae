#pragma once

#include <string>

// The scene records of the usage statistics, for the objects below the
// network library; the system "UserActionSystem" fills it.
class ISceneActions {
public:
    virtual ~ISceneActions() = default;
    virtual void PostSceneAction(int sceneType, const std::string& sceneId, int id) = 0;
};
