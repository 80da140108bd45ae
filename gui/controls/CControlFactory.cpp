/*
 * Maps layout names to control types and keeps the one shared factory. Two tables pair a name with
 * a function that registers its type, and the two constructors file one table each into the object
 * being built. GetInstance builds the factory on first use; Shutdown empties it and sets it aside,
 * so a later GetInstance builds and fills a new one.
 */
#include "controls/CControlFactory.h"

#include <memory>
#include <vector>

#include "controls/CAttackPowerBox.h"
#include "controls/CBgMaskElement.h"
#include "controls/CCheckButton.h"
#include "controls/CElementByRadio.h"
#include "controls/CGroupRepeater.h"
#include "controls/CLinesBox.h"
#include "controls/CNewScrollViewer.h"
#include "controls/CSceneBox.h"
#include "controls/CSkeletonAnimationGroup.h"
#include "controls/CSnowElement.h"
#include "controls/CTmpForm.h"
#include "controls/CTmpWindow.h"
#include "controls/CTreeLinesBox.h"
#include "controls/CTwoImage.h"
#include "controls/CUICaptureElement.h"

namespace {

// One row per control: its layout name and how it is filed.
struct SControlKind {
    const char* name;
    // Points to an instance of File, which is how a row carries its control's type. The registry
    // is a parameter because each factory files into itself.
    void (*file)(CGuiCreatorBase& registry, const char* name);
};

// Wraps the typed Register call in a plain function, so that unrelated control types fit one table
// with one signature.
template <class T>
void File(CGuiCreatorBase& registry, const char* name) {
    registry.Register<T>(name);
}

// Filed by vControlFactory, in this order.
const SControlKind kFirstControls[] = {
    {"TreeLinesBox", File<CTreeLinesBox>},
    {"AttackPowerBox", File<CAttackPowerBox>},
    {"RadioButton", File<GUI::CRadioButton>},
    {"CheckButton", File<GUI::CCheckButton>},
    {"SnowElement", File<GUI::CSnowElement>},
    {"EffectElement", File<GUI::CEffectElement>},
    {"TwoImage", File<GUI::CTwoImage>},
    {"BgMaskElement", File<CBgMaskElement>},
    {"HGroupRepeater", File<CHGroupRepeater>},
    {"VGroupRepeater", File<CVGroupRepeater>},
    {"ElementByRadio", File<CElementByRadio>},
    {"LinesBox", File<CLinesBox>},
    {"UICaptureElement", File<CUICaptureElement>},
    {"NewScrollViewer", File<CNewScrollViewer>},
};

// Filed by CControlFactory, in this order.
const SControlKind kSecondControls[] = {
    {"TmpForm", File<CTmpForm>},
    {"TmpWindow", File<CTmpWindow>},
    {"BlurryBox", File<CBlurryBox>},
    {"SceneBox", File<CSceneBox>},
    {"SceneBox_RadialBlur", File<CSceneBox_RadialBlur>},
    {"TmpElement", File<CTmpElement>},
    {"Screenshot", File<CScreenshot>},
    {"SkeletonAnimationGroup", File<CSkeletonAnimationGroup>},
};

// N is deduced from the array, so a new row needs no count to be adjusted.
template <size_t N>
void FileAll(CGuiCreatorBase& registry, const SControlKind (&kinds)[N]) {
    for (const SControlKind& kind : kinds) kind.file(registry, kind.name);
}

// Null before the first GetInstance and again after Shutdown.
std::unique_ptr<CControlFactory> g_factory;
// Shut-down factories, kept empty for the holders of their pointer.
std::vector<std::unique_ptr<CControlFactory>> g_retired;

}  // namespace

vControlFactory::vControlFactory() { FileAll(*this, kFirstControls); }

CElement* vControlFactory::Create(const CXmlNode& node, CElement* parent) {
    // Every name lives in the one registry, so the base lookup is the only one.
    return CGuiCreatorBase::Create(node, parent);
}

CControlFactory::CControlFactory() { FileAll(*this, kSecondControls); }

CControlFactory* CControlFactory::GetInstance() {
    if (!g_factory) g_factory = std::make_unique<CControlFactory>();
    return g_factory.get();
}

void CControlFactory::Shutdown() {
    // Makes a second Shutdown, or one before any use, do nothing.
    if (!g_factory) return;
    // Emptied but not destroyed: a pointer handed out earlier still refers to a live object,
    // though it is no longer the one GetInstance returns.
    g_factory->Clear();
    // The move leaves g_factory null, which is what makes the next GetInstance build a new
    // factory.
    g_retired.push_back(std::move(g_factory));
}
