#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "IEventReceiver.h"
#include "PackedBundle.h"
#include "engine/text/TextTestSupport.h"
#include "font/knFontManager.h"
#include "gui/GuiTestSupport.h"
#include "image/CImageResource.h"
#include "resource/ResourceSystemMT.h"
#include "text/knStringTable.h"

// The GUI events that reach the manager's receiver, by event type and sender id.
class CEventLog : public IEventReceiver {
public:
    struct SEntry {
        int type;
        std::string sender;
    };
    std::vector<SEntry> entries;

    void OnInputEvent(const SGuiEvent& event) override {
        const auto& record = static_cast<const SGuiEventRecord&>(event);
        entries.push_back({record.id, record.sender != nullptr ? record.sender->GetId() : ""});
    }
    int Count(int type, const std::string& sender) const {
        int n = 0;
        for (const SEntry& e : entries) n += e.type == type && e.sender == sender ? 1 : 0;
        return n;
    }
};

// The packed demo bundle seen through a scratch folder: every entry of res/
// is linked in, beside the test's own fonts and textures. The box fonts
// draw every character as a filled cell: "font_box" 10 units a glyph with a
// line of 20, "font_box_big" 20 a glyph with a line of 30. The GUI manager is
// started on it the way the GUI system starts it.
class WidgetFixture : public GuiFixture {
protected:
    std::filesystem::path m_bundle;
    CEventLog m_events;
    knStringTable m_strings;

    static constexpr const char* kBoxChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,'";

    void SetUpBundle() {
        // A kernel an earlier case shut down closed the loader: the widgets
        // load as a fresh start of the game would.
        ResourceSystemMT::Reopen();
        char pattern[] = "/tmp/mf_gui_widgets_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        m_bundle = made;
        const std::filesystem::path res = CPackedBundle::GetRoot();
        ASSERT_TRUE(std::filesystem::exists(res / "ui.png")) << "the packed bundle is missing";
        for (const auto& entry : std::filesystem::directory_iterator(res)) {
            if (entry.path().filename() == "font_resource.xml") continue;
            std::filesystem::create_symlink(entry.path(), m_bundle / entry.path().filename());
        }
        WriteBoxFont("box", 10, 20);
        WriteBoxFont("box_big", 20, 30);
        texttest::WriteFile(m_bundle / "font_resource.xml",
                            "<FontResource><SysFont><Font name=\"font_sys\">"
                            "<Platform platform=\"ios\" font=\"font/dejavu_sans\"/></Font></SysFont>"
                            "<PHONE><SD>"
                            "<Font name=\"font_box\" file=\"box\" ext=\"fnt\" defaultspace=\"0,0\"/>"
                            "<Font name=\"font_box_big\" file=\"box_big\" ext=\"fnt\" defaultspace=\"0,0\"/>"
                            "</SD></PHONE></FontResource>");
        CPackedBundle::Use(m_bundle.string());
        ASSERT_TRUE(knFontManager::GetInstance().LoadFontResource("font_resource.xml", "en"));
    }

    // Glyphs as wide as their advance and as tall as the line, on a white sheet.
    void WriteBoxFont(const std::string& name, int advance, int lineHeight) {
        std::vector<texttest::SFntRecord> records;
        for (const char* c = kBoxChars; *c != '\0'; ++c) {
            const bool blank = *c == ' ';
            records.push_back({static_cast<uint16_t>(*c), 0, 0, static_cast<uint8_t>(blank ? 0 : advance),
                               static_cast<uint8_t>(blank ? 0 : lineHeight), 0, 0,
                               static_cast<uint8_t>(advance)});
        }
        texttest::WriteFile(m_bundle / (name + ".fnt"), texttest::MakeFnt(lineHeight, records));
        texttest::WritePng(m_bundle / (name + ".png"), 64, 64);
    }

    // The manager as the GUI system starts it, on the current device.
    void StartGui(int width, int height, const std::vector<std::string>& layouts = {}) {
        m_manager->Init(width, height, {}, layouts, &m_strings, "en", &m_creator, 1.0f);
        m_manager->SetReceiver(&m_events);
    }

    void TearDownBundle() {
        m_manager->Shutdown();
        knFontManager::GetInstance().Clear();
        CPackedBundle::Use("");
        std::error_code ignored;
        std::filesystem::remove_all(m_bundle, ignored);
    }

    // One worker step and one delivery of the background loader.
    static void RunLoader() {
        ResourceSystemMT* loader = ResourceSystemMT::GetInstance();
        ASSERT_NE(loader, nullptr) << "the loader is shut down";
        std::thread worker([loader] { loader->UpdateMT(0.05f); });
        worker.join();
        loader->Update(0.0f);
    }

    void Touch(int phase, float x, float y, int id = 1) {
        m_manager->OnTouch(SGuiEventRecord::Touch(phase, x, y, id));
    }
    // Down and up at one point.
    void Tap(float x, float y, int id = 1) {
        Touch(SGuiEventRecord::kTouchBegan, x, y, id);
        Touch(SGuiEventRecord::kTouchEnded, x, y, id);
    }
};

// The widget fixture on the recording device.
class WidgetTest : public WidgetFixture {
protected:
    std::unique_ptr<knRecordingGraphics> m_device = std::make_unique<knRecordingGraphics>();

    void SetUp() override {
        GuiFixture::SetUp();
        knGraphics::SetInstance(m_device.get());
        m_device->Init(1334, 750, 0, 1334, 750);
        SetUpBundle();
        m_device->CreateDefaultShaders();
        m_device->BeginFrame(true);
        StartGui(1334, 750);
    }

    void TearDown() override {
        TearDownBundle();
        m_device->EndFrame();
        GuiFixture::TearDown();
        knGraphics::SetInstance(nullptr);
    }

    void Frame(float dt = 0.016f) {
        m_manager->Update(dt);
        Layout();
        m_manager->LateUpdate(dt);
        m_manager->Render();
    }
};
