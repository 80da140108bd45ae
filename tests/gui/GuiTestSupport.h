#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CElement.h"
#include "CForm.h"
#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "graphics/knGraphics.h"
#include "xml/CXmlDocument.h"

// A box that fills its rectangle with its colour.
class CColorBox : public CElement {
protected:
    void OnRender() override {
        knGraphics::GetInstance()->RenderRect(m_localRect.left, m_localRect.top, m_localRect.right,
                                              m_localRect.bottom, m_renderMatrix, m_color, 2);
    }

public:
    CColorBox() { m_typeName = "ColorBox"; }
};

// Writes the ids of the elements it passes through into a shared log.
class CProbe : public CElement {
protected:
    void OnRender() override {
        if (log != nullptr) log->push_back("draw " + m_id);
    }

public:
    static inline std::vector<std::string>* log = nullptr;
    int answer = kTouchIgnored;

    CProbe() { m_typeName = "Probe"; }
    int OnTouch(const SGuiEventRecord& event) override {
        if (log != nullptr) log->push_back("touch " + m_id);
        const int fromChildren = CElement::OnTouch(event);
        return fromChildren != kTouchIgnored ? fromChildren : answer;
    }
};

// A modal probe: swallows touches like a modal form.
class CSwallowProbe : public CProbe {
public:
    bool IsSwallowTouch() const override { return true; }
};

class CTestCreator : public CGuiCreatorBase {
public:
    CTestCreator() {
        Register<CColorBox>("ColorBox");
        Register<CProbe>("Probe");
        Register<CSwallowProbe>("SwallowProbe");
    }
};

// A GUI manager with the test registry, a 1334 x 750 screen at content
// scale 1, and helpers that build elements from XML text.
class GuiFixture : public ::testing::Test {
protected:
    CTestCreator m_creator;
    std::vector<std::unique_ptr<CXmlDocument>> m_documents;
    std::vector<std::string> m_log;
    CGuiManager* m_manager = nullptr;

    void SetUp() override {
        CGuiManager::DestroyInstance();
        m_manager = CGuiManager::GetInstance();
        m_manager->SetCreator(&m_creator);
        CGuiManager::SetContentScale(1.0f);
        CGuiManager::SetUnsafeInsets({});
        m_manager->SetScreenSize(1334, 750);
        CProbe::log = &m_log;
    }

    void TearDown() override {
        CProbe::log = nullptr;
        CGuiManager::DestroyInstance();
    }

    // The first element of the text (under "Layouts" when it has one).
    CXmlNode Parse(const std::string& xml) {
        auto document = std::make_unique<CXmlDocument>();
        char* buffer = new char[xml.size() + 1];
        std::memcpy(buffer, xml.c_str(), xml.size() + 1);
        EXPECT_TRUE(document->LoadBuffer(buffer, "test"));
        CXmlNode node = document->FindChild(CXmlNode(), nullptr);
        if (std::strcmp(node.GetName(), "Layouts") == 0) node = document->FindChild(node, nullptr);
        m_documents.push_back(std::move(document));
        return node;
    }

    // Builds the first element of the text under the parent (the manager by default).
    CElement* Build(const std::string& xml, CElement* parent = nullptr) {
        return m_creator.Create(Parse(xml), parent != nullptr ? parent : m_manager);
    }

    void Layout() { m_manager->LayoutForms(1334.0f, 750.0f); }

    static std::vector<std::string> Ids(const CElement& element) {
        std::vector<std::string> ids;
        for (const std::unique_ptr<CElement>& child : element.GetChildren()) ids.push_back(child->GetId());
        return ids;
    }
};
