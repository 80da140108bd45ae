// Reads the input as a UI animation clip, then plays it on a small element
// tree: binding, sampling, events and seeks over what the reader accepts.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "CElement.h"
#include "anim/CUI_ANIM.h"
#include "anim/CUIAnimData.h"
#include "base/knLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kn::SetLogLevel(kn::LogLevel::Error);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CUIAnimData clip("fuzz");
    clip.Parse(data, size);
    CElement root;
    root.SetId("root");
    for (const char* id : {"g", "btn_ok", "lbl_title"}) {
        CElement* child = root.AddChild(std::make_unique<CElement>(), false);
        child->SetId(id);
        child->GetOrCreateAnimPlayer();
    }
    CUI_ANIM* player = root.GetOrCreateAnimPlayer();
    player->states["fuzz"] = std::make_unique<UI_ANIM::CUIAnimState>(player, &root, &clip);
    player->clipNames = {"fuzz"};
    player->AddClip("fuzz");
    UI_ANIM::CUIAnimState* state = player->PlayState("", -1.0f);
    if (state == nullptr) return 0;
    state->SetLoopCount(size % 2 == 0 ? 3 : -1);
    const float steps[] = {0.0f, 0.016f, 0.5f, 3.0f, 0.25f, 40.0f};
    for (float dt : steps) root.Update(dt);
    state->Seek(0.3f, false);
    root.Update(0.1f);
    state->SetPrivateCopy(true);
    root.Update(0.1f);
    state->SetPrivateCopy(false);
    return 0;
}
