/*
 * Gives framed windows their shared steps: building the template, hooking up the close button,
 * setting the title and rebinding animations. The title and animation steps work on elements
 * already in the tree, so they belong after the build.
 */
#include "controls/CTmpFrame.h"

#include "CElement.h"
#include "CGuiCreatorBase.h"
#include "CGuiManager.h"
#include "SGuiEventRecord.h"
#include "anim/CUI_ANIM.h"
#include "controls/ControlHost.h"
#include "ports/IScene.h"
#include "ports/ISceneManager.h"
#include "widgets/CLabel.h"

namespace tmpframe {

// Without a creator, a parent or a layout of that id, nothing is built and the caller isn't told.
void BuildTemplate(const char* id, CElement* parent) {
    CGuiManager* manager = CGuiManager::GetInstance();
    CGuiCreatorBase* creator = manager->GetCreator();
    if (creator == nullptr || parent == nullptr) return;
    const CXmlNode node = manager->FindLayout(id);
    if (node.IsNull()) return;
    for (CXmlNode child = node.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
        if (child.IsElement()) creator->Create(child, parent);
    }
}

void RegisterClose(const std::string& sound) {
    IScene* scene = controlhost::TopScene();
    if (scene == nullptr) return;
    // The handler holds its own copy of the sound name, since it runs after this call has
    // returned. It closes the scene that receives the click and looks up the scene manager only
    // then.
    scene->RegisterGuiEvent(kCloseButton, SGuiEventRecord::kEventClick,
                            [sound](IScene& receiver, const SGuiEvent& /*event*/) {
                                if (!sound.empty()) controlhost::PlaySound(sound);
                                if (ISceneManager* scenes = controlhost::SceneManager())
                                    scenes->CloseScene(receiver.GetSceneName());
                            });
}

void SetFrameTitle(CElement& frame, const std::string& key) {
    if (CElement* label = frame.FindElement(kTitleLabel)) label->SetText(key);
}

void RebindAnim(CElement& element) {
    if (CUI_ANIM* anim = element.GetAnimPlayer()) anim->BindAll(false);
}

}  // namespace tmpframe
