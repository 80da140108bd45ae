// The behaviour-tree domain as the data system holds it once the AI library
// has filed its loader.
#include <gtest/gtest.h>

#include "CEntityFactory.h"
#include "PackedBundle.h"
#include "RegisterAiCreators.h"
#include "TestPaths.h"
#include "data/CDataSystem.h"
#include "domain/AIBTDomain.h"

namespace {

// Takes a data system through Init and Exit and inspects the behaviour-tree domain it holds in
// between. SetUp hands the factory to RegisterAiCreators before a test calls Init, and the domain
// loader is kept statically by CDataSystem, so TearDown has to clear it as well as shut the
// instance down.
class DataSystemDomainTest : public ::testing::Test {
protected:
    CPackedBundle m_bundle;
    CEntityFactory m_factory;
    CDataSystem m_data;

    void SetUp() override { RegisterAiCreators(m_factory); }

    void TearDown() override {
        m_data.Exit(nullptr);
        // The loader belongs to the class and not to m_data, so a data system built by a later
        // test in the same process would still find it.
        CDataSystem::SetBehaviorDomainLoader({});
    }
};

TEST_F(DataSystemDomainTest, InitReadsTheDemoTreesIntoTheDomain) {
    EXPECT_TRUE(m_factory.Has("GameStrategy"));
    ASSERT_TRUE(m_data.Init(nullptr));
    const AIBTDomain* domain = m_data.GetBehaviorDomain();
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(domain->GetTrees().size(), 3u);
    for (int tree : {0, 1, 2}) EXPECT_NE(domain->FindTree(tree), nullptr) << tree;
    EXPECT_NE(domain->FindPrefSet(1), nullptr);
    EXPECT_NE(domain->FindPrefSet(2), nullptr);
    // The query types of the AI library are filed before the file is read.
    EXPECT_NE(domain->FindFunctionFactory("PQSFunctionLiteral<float>"), nullptr);

    // Three trees again after the second Init, not six, shows that a reload starts from a new
    // domain.
    m_data.Exit(nullptr);
    EXPECT_EQ(m_data.GetBehaviorDomain(), nullptr);
    ASSERT_TRUE(m_data.Init(nullptr));
    ASSERT_NE(m_data.GetBehaviorDomain(), nullptr);
    EXPECT_EQ(m_data.GetBehaviorDomain()->GetTrees().size(), 3u);
}

TEST_F(DataSystemDomainTest, AMissingFileGivesAnEmptyDomain) {
    // The path has to change before Init, which does the reading.
    CPackedBundle::Use(testsupport::BinaryDir() + "/no-such-bundle");
    ASSERT_TRUE(m_data.Init(nullptr));
    const AIBTDomain* domain = m_data.GetBehaviorDomain();
    ASSERT_NE(domain, nullptr);
    EXPECT_TRUE(domain->GetTrees().empty());
    EXPECT_EQ(domain->GetPrefSetCount(), 0u);
}

}  // namespace
