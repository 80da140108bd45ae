/*
 * Checks how a map runs its layers and tools by having fake ones write their hook calls into one
 * shared list of strings, which the tests then compare entry by entry. Layers, tools and the map
 * all point at the same list, so the order of calls between different objects shows as well as
 * that within one. The tests empty the list between phases, so an expectation covers only the
 * calls since the last clear. The map owns the layers and tools it is given; the tests keep plain
 * pointers to them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IMap.h"
#include "map/MapTestSupport.h"

namespace {

using ::testing::ElementsAre;

// A layer that writes its hooks into a shared log as "name:hook".
class CLogLayer : public ILayer {
    std::string m_name;
    // Borrowed from the fixture. The list has to outlive the layer, because even the destructor
    // writes to it.
    std::vector<std::string>* m_log;

    void Add(const char* hook) const { m_log->push_back(m_name + ":" + hook); }

protected:
    void OnCreate(CKernel* /*kernel*/) override { Add("create"); }
    void OnRelease(CKernel* /*kernel*/) override { Add("release"); }
    void OnPreRender() override { Add("prerender"); }
    void PreDraw() override { Add("predraw"); }
    void Draw() override { Add("draw"); }
    void OnStateChanged() override { Add("state"); }

public:
    // Updates are counted and not logged, so they never mix with the draw entries a test compares.
    int updates = 0;

    CLogLayer(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}
    // Makes the moment of deletion visible in the log. The name and the log pointer are still
    // valid here, since members go only after the destructor's body.
    ~CLogLayer() override { Add("delete"); }
    std::string GetName() const override { return m_name; }
    void OnUpdate(CKernel* /*kernel*/, float /*dt*/) override { ++updates; }
};

class CLogTool : public IMapTool {
    int m_id;
    std::vector<std::string>* m_log;

public:
    CLogTool(int id, std::vector<std::string>* log) : IMapTool(nullptr), m_id(id), m_log(log) {}
    int GetId() const override { return m_id; }
    std::string GetName() const override { return "Tool" + std::to_string(m_id); }
    // The inherited Describe() joins id and name with a colon, so tool 1000 logs
    // "1000:Tool1000:enter".
    void OnEnter() override { m_log->push_back(Describe() + ":enter"); }
    void OnLeave() override { m_log->push_back(Describe() + ":leave"); }
};

class CLogMap : public IMap {
    std::vector<std::string>* m_log;

protected:
    void OnToolChanged(IMapTool* newTool, IMapTool* oldTool) override {
        // Both tools are used without a null check. This holds because a map without added tools
        // already has its empty tool as the current one, so there is an old tool even at the first
        // switch.
        m_log->push_back("changed " + oldTool->Describe() + " -> " + newTool->Describe());
    }

public:
    explicit CLogMap(std::vector<std::string>* log) : m_log(log) {}
    std::string GetName() const override { return "TestMap"; }
};

class LayerTree : public maptest::MapTest {
protected:
    std::vector<std::string> m_calls;
    std::unique_ptr<CLogMap> m_map;

    void SetUp() override {
        MapTest::SetUp();
        m_map = std::make_unique<CLogMap>(&m_calls);
        m_map->Init(m_kernel);
    }
    void TearDown() override {
        // The map goes before the base fixture is torn down and while m_calls still exists, as its
        // layers log their own deletion.
        m_map.reset();
        MapTest::TearDown();
    }
    // The map owns the new layer; the returned pointer is good only until that layer is removed or
    // the map is reset.
    CLogLayer* Add(const std::string& name) {
        return m_map->AddLayer(std::make_unique<CLogLayer>(name, &m_calls));
    }
    void Render() {
        m_map->PreRenderTree(m_kernel);
        m_map->RenderTree(m_kernel);
    }
};

TEST_F(LayerTree, LayersAreCreatedOnAddAndDrawnInAddOrder) {
    Add("A");
    Add("B");
    EXPECT_THAT(m_calls, ElementsAre("A:create", "B:create"));
    m_calls.clear();
    Render();
    // Pre-render is a pass of its own over both layers before anything is drawn, while predraw and
    // draw run as a pair, layer by layer.
    EXPECT_THAT(m_calls,
                ElementsAre("A:prerender", "B:prerender", "A:predraw", "A:draw", "B:predraw", "B:draw"));
}

TEST_F(LayerTree, TheFirstLayerOfANameWins) {
    CLogLayer* first = Add("Same");
    CLogLayer* second = Add("Same");
    EXPECT_EQ(m_map->FindLayer("Same"), first);
    // A name reaches one layer only: the second "Same" stays visible.
    EXPECT_TRUE(m_map->SetLayerState("Same", false));
    EXPECT_FALSE(first->IsVisible());
    EXPECT_TRUE(second->IsVisible());
    // Names are compared with their case.
    EXPECT_EQ(m_map->FindLayer("same"), nullptr);
    EXPECT_FALSE(m_map->SetLayerState("Missing", false));
}

TEST_F(LayerTree, OnlyARealChangeOfStateCallsTheHook) {
    Add("A");
    m_calls.clear();
    // A new layer starts out visible, so this changes nothing.
    m_map->SetLayerState("A", true);
    EXPECT_TRUE(m_calls.empty());
    m_map->SetLayerState("A", false);
    m_map->SetLayerState("A", false);
    m_map->SetLayerState("A", true);
    // Of the four calls two are changes: visible to hidden, and hidden back to visible.
    EXPECT_THAT(m_calls, ElementsAre("A:state", "A:state"));
}

TEST_F(LayerTree, AHiddenLayerUpdatesButDrawsNothing) {
    CLogLayer* hidden = Add("Hidden");
    CLogLayer* shown = Add("Shown");
    m_map->SetLayerState("Hidden", false);
    // Also drops the "Hidden:state" entry that hiding has just logged.
    m_calls.clear();
    m_map->Update(m_kernel, 0.1f);
    Render();
    EXPECT_EQ(hidden->updates, 1);
    EXPECT_EQ(shown->updates, 1);
    EXPECT_THAT(m_calls, ElementsAre("Shown:prerender", "Shown:predraw", "Shown:draw"));
}

TEST_F(LayerTree, TheSkipDrawFlagKeepsPreDrawButNotDraw) {
    Add("A");
    m_calls.clear();
    ILayer::SetSkipDraw(true);
    Render();
    // The flag is static and so shared by all layers. It is put back before the check, so that it
    // cannot leak into later tests.
    ILayer::SetSkipDraw(false);
    EXPECT_THAT(m_calls, ElementsAre("A:prerender", "A:predraw"));
}

TEST_F(LayerTree, RemovingLayers) {
    CLogLayer* a = Add("A");
    Add("B");
    Add("C");
    m_calls.clear();
    m_map->RemoveLayer(a);
    // Removing one layer deletes it without the release hook, unlike RemoveAllLayers below, which
    // releases and deletes layer by layer. The pointer a dangles from here on.
    EXPECT_THAT(m_calls, ElementsAre("A:delete"));
    m_calls.clear();
    m_map->RemoveAllLayers();
    EXPECT_THAT(m_calls, ElementsAre("B:release", "B:delete", "C:release", "C:delete"));
    std::vector<ILayer*> layers;
    m_map->GetLayers(layers);
    EXPECT_TRUE(layers.empty());
}

TEST_F(LayerTree, ToolsSwitchOnlyToAKnownOtherTool) {
    IMapTool* empty = m_map->GetCurrentTool();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetId(), 0);
    EXPECT_EQ(empty->Describe(), "0:EmptyTool");
    EXPECT_EQ(m_map->GetPreviousTool(), empty);
    EXPECT_EQ(m_map->GetDefaultTool(), empty);

    IMapTool* game = m_map->AddTool(std::make_unique<CLogTool>(1000, &m_calls));
    EXPECT_EQ(m_map->SetTool(1000), game);
    // The empty tool is no logging tool, so no leave entry appears. The map's own hook comes after
    // the new tool's enter.
    EXPECT_THAT(m_calls, ElementsAre("1000:Tool1000:enter", "changed 0:EmptyTool -> 1000:Tool1000"));
    EXPECT_EQ(m_map->GetPreviousTool(), empty);

    m_calls.clear();
    EXPECT_EQ(m_map->SetTool(1000), game);
    // SetTool returns the tool that is current after the call, so an unknown id gives back the old
    // one.
    EXPECT_EQ(m_map->SetTool(4242), game);
    EXPECT_TRUE(m_calls.empty());

    m_map->AddTool(std::make_unique<CLogTool>(1010, &m_calls));
    m_map->SetTool(1010);
    EXPECT_THAT(m_calls, ElementsAre("1000:Tool1000:leave", "1010:Tool1010:enter",
                                     "changed 1000:Tool1000 -> 1010:Tool1010"));
    EXPECT_EQ(m_map->GetPreviousTool(), game);
}

TEST_F(LayerTree, ReplacingTheCurrentToolFallsBackToTheEmptyOne) {
    m_map->AddTool(std::make_unique<CLogTool>(1000, &m_calls));
    m_map->SetTool(1000);
    IMapTool* replacement = m_map->AddTool(std::make_unique<CLogTool>(1000, &m_calls));
    // The replaced tool was the current one. The map goes back to its default and does not enter
    // the replacement until SetTool asks for it.
    EXPECT_EQ(m_map->GetCurrentTool(), m_map->GetDefaultTool());
    EXPECT_EQ(m_map->GetTool(1000), replacement);
    m_calls.clear();
    EXPECT_EQ(m_map->SetTool(1000), replacement);
    EXPECT_THAT(m_calls, ElementsAre("1000:Tool1000:enter", "changed 0:EmptyTool -> 1000:Tool1000"));
}

}  // namespace
