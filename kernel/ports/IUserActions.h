#pragma once

#include <string>

class CKernel;

// The usage statistics as the libraries below the network system post them:
// the system "UserActionSystem" fills it. Each post is dropped while the
// statistics are off. Main thread only.
class IUserActions {
public:
    virtual ~IUserActions() = default;
    // A stage started (stageDo 1), won (2) or lost (3); kind 4 is a conquest,
    // whose country goes with it.
    virtual void PostStageAction(int kind, int stageId, int countryId, int stageDo, int result) = 0;
    // Something paid (doType 1) or received (2).
    virtual void PostCostAction(int costType, int id, int doType, int count) = 0;
    // A screen or feature opened: sceneId is its name.
    virtual void PostSceneAction(int sceneType, const std::string& sceneId, int id) = 0;
};

// The kernel's statistics; null without a kernel or the system.
IUserActions* GetUserActions(const CKernel* kernel);
