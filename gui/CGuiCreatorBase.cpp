/*
 * Turns layout tags into live widgets. A static table pairs each built-in tag with a function that
 * files the matching class, and the constructor walks it to fill the registry. Create looks up a
 * node's tag, links the new widget under its parent and lets it read its node, which leads back
 * into Create for the children. These nested calls share per-thread counters that bound the depth
 * and size of one build.
 */
#include "CGuiCreatorBase.h"

#include "CForm.h"
#include "base/knLog.h"
#include "widgets/CAnimation.h"
#include "widgets/CButton.h"
#include "widgets/CCircularProgress.h"
#include "widgets/CCutImage.h"
#include "widgets/CEditBox.h"
#include "widgets/CGroup.h"
#include "widgets/CHGroup.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CPlaceHolder.h"
#include "widgets/CProgressBar.h"
#include "widgets/CRepeater.h"
#include "widgets/CScrollViewer.h"
#include "widgets/CSkeletonAnimation.h"
#include "widgets/CSlideList.h"
#include "widgets/CSlider.h"
#include "widgets/CTemplate.h"
#include "widgets/CTextBox.h"
#include "widgets/CVGroup.h"

namespace {

// One row per built-in kind: its layout tag and how it is filed.
struct SWidgetKind {
    const char* name;
    void (*file)(CGuiCreatorBase& registry, const char* name);
};

template <class T>
void File(CGuiCreatorBase& registry, const char* name) {
    registry.Register<T>(name);
}

const SWidgetKind kWidgetKinds[] = {
    {"Element", File<CElement>},
    {"Animation", File<CAnimation>},
    {"Button", File<GUI::CButton>},
    {"Image", File<CImage>},
    {"Label", File<CLabel>},
    {"GroupBox", File<CGroupBox>},
    {"Form", File<CForm>},
    {"Group", File<CGroup>},
    {"SectorImage", File<CSectorImage>},
    {"CutImage", File<CCutImage>},
    {"CircularProgress", File<CCircularProgress>},
    {"TextBox", File<CTextBox>},
    {"EditBox", File<CEditBox>},
    {"HGroup", File<CHGroup>},
    {"VGroup", File<CVGroup>},
    {"Repeater", File<CRepeater>},
    {"PlaceHolder", File<CPlaceHolder>},
    {"Template", File<CTemplate>},
    {"ScrollViewer", File<CScrollViewer>},
    {"SlideList", File<CSlideList>},
    {"Slider", File<CSlider>},
    {"ProgressBar", File<CProgressBar>},
    {"SkeletonAnimation", File<CSkeletonAnimation>},
};

}  // namespace

CGuiCreatorBase::CGuiCreatorBase() {
    for (const SWidgetKind& kind : kWidgetKinds) kind.file(*this, kind.name);
}

CGuiCreatorBase::~CGuiCreatorBase() { m_creators.Clear(); }

namespace {

std::unique_ptr<CGuiCreatorBase> g_instance;

}  // namespace

CGuiCreatorBase* CGuiCreatorBase::GetInstance() {
    if (!g_instance) g_instance = std::make_unique<CGuiCreatorBase>();
    return g_instance.get();
}

void CGuiCreatorBase::DestroyInstance() { g_instance.reset(); }

// The void pointer converts straight back because the creators hand out a CElement pointer; the
// null of an unknown name becomes an empty unique_ptr.
std::unique_ptr<CElement> CGuiCreatorBase::CreateElement(const char* name) const {
    return std::unique_ptr<CElement>(static_cast<CElement*>(m_creators.Create(name)));
}

CElement* CGuiCreatorBase::Create(const CXmlNode& node, CElement* parent) {
    if (parent == nullptr || node.IsNull() || !node.IsElement()) return nullptr;
    // Elements nest through their children and templates; a template that
    // holds itself would nest for ever.
    static thread_local int depth = 0;
    // Elements built under the outermost call: repeaters of templates that
    // hold repeaters multiply.
    static thread_local int built = 0;
    static thread_local bool told = false;
    // Only the outermost call on a thread starts the counters afresh, so one whole build shares
    // them.
    if (depth == 0) {
        built = 0;
        told = false;
    }
    // Depth starts at 0, so levels 0 to 63 are built and the next is refused. Unknown tags use up
    // the element budget too, since built rises before the lookup.
    if (depth >= kMaxNesting || built >= kMaxElements) {
        if (!told) {
            KN_LOG_ERROR("GUI: %s nests deeper than %d or past %d elements (a template that holds itself?); "
                         "the rest is not built",
                         node.GetName(), kMaxNesting, kMaxElements);
        }
        told = true;
        return nullptr;
    }
    ++built;
    std::unique_ptr<CElement> widget = CreateElement(node.GetName());
    if (!widget) return nullptr;
    // Linked before it loads, so that the parent chain is in place while its node and its children
    // are read; the parent now owns it.
    CElement* added = parent->AddChild(std::move(widget), false);
    ++depth;
    added->LoadFromXml(node);
    --depth;
    return added;
}
