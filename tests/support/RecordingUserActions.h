#pragma once

#include <string>
#include <vector>

#include "IEntity.h"
#include "ports/IUserActions.h"

// A "UserActionSystem" that keeps what it is asked to post, for tests that
// follow a statistics post from the game's own path. The kernel makes it
// from the factory, so the posts live in one shared list.
class CRecordingUserActions : public IEntity, public IUserActions {
public:
    struct SPost {
        std::string kind;
        std::vector<int> values;
        std::string text;
        bool operator==(const SPost&) const = default;
    };
    static std::vector<SPost>& Posts() {
        static std::vector<SPost> posts;
        return posts;
    }

    bool Init(CKernel* /*kernel*/) override { return true; }
    bool Exit(CKernel* /*kernel*/) override { return true; }
    void PostStageAction(int kind, int stageId, int countryId, int stageDo, int result) override {
        Posts().push_back({"stage", {kind, stageId, countryId, stageDo, result}, {}});
    }
    void PostCostAction(int costType, int id, int doType, int count) override {
        Posts().push_back({"cost", {costType, id, doType, count}, {}});
    }
    void PostSceneAction(int sceneType, const std::string& sceneId, int id) override {
        Posts().push_back({"scene", {sceneType, id}, sceneId});
    }
};
