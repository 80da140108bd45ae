#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CKernel.h"
#include "SceneHarness.h"
#include "controller/CBattleGameController.h"
#include "controller/CHeadlessBattleDisplays.h"
#include "model/CBattleInfo.h"
#include "model/events/CBattleGoalInfo.h"
#include "systems/CTextSystem.h"

// The harness with the demo battle running in the kernel's battle game
// controller (headless displays, no AI), and goals made by the test.
class BattleGoalTest : public ::testing::Test {
protected:
    std::unique_ptr<CSceneHarness> harness;
    CKernel* kernel = nullptr;
    CBattleGameController* controller = nullptr;
    CBattleInfo* battle = nullptr;

    // With a device the frames are drawn and can be read back.
    virtual bool WithDevice() const { return false; }

    void SetUp() override {
        CKernel::SetBattleControllerCreator(&MakeHeadlessGameController);
        harness = std::make_unique<CSceneHarness>(std::function<void(CEntityFactory&)>{}, WithDevice());
        kernel = harness->GetKernel();
        controller = dynamic_cast<CBattleGameController*>(kernel->GetBattleGameController());
        ASSERT_NE(controller, nullptr);
        ASSERT_TRUE(controller->StartBattle("battle/battle1.btlx", 0, 0));
        battle = controller->GetBattle();
        ASSERT_NE(battle, nullptr);
    }

    void TearDown() override {
        harness.reset();
        CKernel::SetBattleControllerCreator(nullptr);
    }

    void SetString(const std::string& key, const std::string& text) {
        kernel->GetTextSystem()->GetStringTable().SetString(key, text);
    }

    // A goal of the battle (replacing one of the same id).
    CBattleGoalInfo* AddGoal(int id, int category, int condition, int x, bool finished) {
        battle->RemoveGoal(id);
        auto goal = std::make_unique<CBattleGoalInfo>(*battle, id);
        goal->SetCategory(category);
        goal->SetCondition(condition);
        goal->SetParameterX(x);
        goal->SetFinished(finished);
        goal->SetInited(true);
        goal->SetOrderIndex(id);
        return battle->AddGoal(std::move(goal));
    }

    void RemoveAllGoals() {
        std::vector<CBattleGoalInfo*> goals;
        battle->GetGoals(goals);
        for (CBattleGoalInfo* goal : goals) battle->RemoveGoal(goal->GetId());
    }

    CSceneBase* OpenForm(const std::string& form) {
        CVarSet arguments;
        CVarSet::AddString(arguments, form.c_str());
        return harness->Open(CSceneTestHost::kName, arguments);
    }
};
