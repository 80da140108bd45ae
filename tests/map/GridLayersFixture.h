#pragma once

// The standing layers' fixture with a game controller over the battle and
// a map whose visible cells and annotations the test sets.

#include <memory>
#include <string>
#include <vector>

#include "controller/CBattleGameController.h"
#include "map/StandingLayersFixture.h"
#include "model/area/CBattleGridInfo.h"

namespace gridtest {

namespace pb = Game::ProtoBuf;

class CCellMap final : public CBattleMap {
public:
    using CBattleMap::CBattleMap;
    std::string GetName() const override { return "BattleCellMap"; }
    std::vector<CBattleGridInfo*>& Cells() { return m_visibleCells; }
    std::vector<CBattleAnnotationInfo*>& Annotations() { return m_visibleAnnotations; }
};

class GridLayers : public layertest::StandingLayers {
protected:
    std::unique_ptr<CBattleGameController> m_controller;
    std::unique_ptr<CCellMap> m_cells;

    void SetUp() override {
        StandingLayers::SetUp();
        if (HasFatalFailure() || m_kernel == nullptr) return;
        ASSERT_TRUE(Res()->LoadCommonTextures());
        m_controller = std::make_unique<CBattleGameController>(&m_bundle.data, &m_factory);
    }
    void TearDown() override {
        m_cells.reset();
        m_controller.reset();
        StandingLayers::TearDown();
    }

    // The battle handed to the controller, and the map over it.
    CBattleInfo& Start(const pb::BattleArgs& args) {
        auto battle = std::make_unique<CBattleInfo>(m_host, &m_factory);
        battle->BuildFromArgs(args);
        battle->PostLoad();
        battle->Refresh();
        m_controller->SetBattle(std::move(battle));
        m_queue.Drain();
        m_cells = std::make_unique<CCellMap>(m_controller.get());
        m_cells->SetKernel(m_kernel);
        return *m_controller->GetBattle();
    }
    CBattleInfo& Battle() const { return *m_controller->GetBattle(); }

    // Raw vertices (six per quad) of the flushes since the mark.
    std::vector<knVertex> VerticesSince(std::size_t mark) const {
        std::vector<knVertex> out;
        for (std::size_t f = mark; f < m_recorder.GetFlushes().size(); ++f) {
            const auto& v = m_recorder.GetFlushes()[f].vertices;
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    template <class F>
    std::vector<knVertex> RecordVertices(F&& draw) {
        const std::size_t mark = Mark();
        draw();
        m_recorder.Flush();
        return VerticesSince(mark);
    }
};

}  // namespace gridtest
