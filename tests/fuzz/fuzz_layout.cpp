// Reads the input as a layout file, builds every layout it holds (once
// more as a template instance refined by the next layout), then runs the
// frame over the forms: update, layout, late update, draw and a touch.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "base/knLog.h"
#include "controls/CControlFactory.h"
#include "file/knFileUtils.h"
#include "graphics/recording/knRecordingGraphics.h"

namespace {

knRecordingGraphics* g_device = nullptr;
std::string g_path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    g_device = new knRecordingGraphics();
    g_device->SetLogging(false);
    knGraphics::SetInstance(g_device);
    g_device->Init(1334, 750, 0, 1334, 750);
    g_path = "/tmp/mf_fuzz_layout_" + std::to_string(getpid()) + ".xml";
    // The file layer reads the input's file where it is written.
    knFileUtils::GetInstance()->AllowFile(g_path);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(g_path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    CGuiManager* manager = CGuiManager::GetInstance();
    manager->SetCreator(CControlFactory::GetInstance());
    CGuiManager::SetContentScale(0.5f);
    CGuiManager::SetUnsafeInsets({62.0f, 0.0f, 62.0f, 27.0f});
    manager->SetScreenSize(667, 375);
    manager->SetLayoutFiles({g_path});
    manager->LoadLayouts();

    // A few layouts by id, then the first ones as instances of the one before.
    for (const char* id : {"", "a", "form", "tpl", "form_test", "form_controls"}) manager->CreateLayout(id);
    CXmlNode previous;
    CXmlDocument probe;
    if (probe.LoadFile(g_path)) {
        const CXmlNode layouts = probe.FindChild(CXmlNode(), "Layouts");
        int count = 0;
        for (CXmlNode node = probe.FindChild(layouts, nullptr);
             !layouts.IsNull() && !node.IsNull() && count < 8; node = probe.NextElement(node), ++count) {
            CXmlNode instance = node;
            instance.SetOverride(previous);
            CControlFactory::GetInstance()->Create(instance, manager);
            previous = node;
        }
        for (int frame = 0; frame < 2; ++frame) {
            manager->Update(0.016f);
            manager->LayoutForms(1334.0f, 750.0f);
            manager->LateUpdate(0.016f);
            g_device->BeginFrame(true);
            manager->Render();
            g_device->EndFrame();
            manager->OnTouch(SGuiEventRecord::Touch(SGuiEventRecord::kTouchBegan, 100.0f, 100.0f, 1));
            if (CElement* first = manager->GetFirstChild()) {
                first->HitTest(200.0f, 150.0f);
                first->DoLayout();
                if (CElement* copy = first->Clone(manager)) copy->SetVisible(false);
                manager->DeleteLater(first);
            }
        }
        // The instances refer to this document: they go before it.
        manager->DeleteAllChildren(true);
        manager->Update(0.0f);
    }
    CGuiManager::DestroyInstance();
    return 0;
}
