/*
 * Checks how a scene passes GUI records to its bindings, how scene events stop reaching a closed
 * scene, and when a form may be loaded. The fixture opens scene "A" and lets the tests act on it
 * directly. Callbacks are plain functions, so they report through file-level variables, which have
 * to be set or reset before the events are raised.
 */
#include "SceneEvent.h"
#include "scene/SceneTestScenes.h"

namespace {

// Points at the running test's own list and is null between tests, so First and Second may run
// only inside a test.
std::vector<std::string>* g_calls = nullptr;

void First(CKernel*, CElement*, CSceneBase*) { g_calls->push_back("first"); }
void Second(CKernel*, CElement*, CSceneBase*) { g_calls->push_back("second"); }

class DispatchTest : public SceneStackFixture {
protected:
    std::vector<std::string> m_calls;
    CSceneBase* m_scene = nullptr;

    void SetUp() override {
        SceneStackFixture::SetUp();
        g_calls = &m_calls;
        Build({"A"});
        m_scene = static_cast<CSceneBase*>(m_manager.GetStack().back());
    }
    void TearDown() override {
        g_calls = nullptr;
        SceneStackFixture::TearDown();
    }

    // The form owns the new element; the returned pointer is good only while that form is loaded.
    CElement* Named(const std::string& name) {
        CElement* element = m_scene->GetForm()->AddChild(std::make_unique<CElement>(), false);
        element->SetId(name);
        return element;
    }
};

}  // namespace

// A binding is found by event kind together with the sender's name. Without a usable name the
// record's number, written as text, takes its place: 10000 finds the binding "10000".
TEST_F(DispatchTest, GuiEventsReachTheirBindingByNameOrNumber) {
    const std::string longName(70, 'n');
    m_scene->RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &First);
    m_scene->RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &Second);
    m_scene->RegisterGuiEvent(15, "10000", &First);
    m_scene->RegisterGuiEvent(SGuiEventRecord::kEventClick, longName, &Second);
    // Bound on purpose: the "kind 18" case expects no call even though this binding matches its
    // kind and name.
    m_scene->RegisterGuiEvent(18, "btn_ok", &Second);
    struct Case {
        const char* what;
        SGuiEventRecord record;
        std::vector<std::string> calls;
    };
    // Several elements share the id "btn_ok", which does no harm because a record carries its
    // element and no lookup by id takes place.
    const Case cases[] = {
        {"the first binding wins", SGuiEventRecord::GuiEvent(2, Named("btn_ok")), {"first"}},
        {"no sender: the number is the key", SGuiEventRecord::GuiEvent(15, nullptr, 10000), {"first"}},
        {"an empty name: the number is the key", SGuiEventRecord::GuiEvent(15, Named(""), 10000), {"first"}},
        {"a long name", SGuiEventRecord::GuiEvent(2, Named(longName)), {"second"}},
        {"another kind", SGuiEventRecord::GuiEvent(1, Named("btn_ok")), {}},
        {"kind 18", SGuiEventRecord::GuiEvent(18, Named("btn_ok")), {}},
        {"unbound", SGuiEventRecord::GuiEvent(2, Named("btn_other")), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_calls.clear();
        m_scene->OnGuiEvent(c.record);
        EXPECT_EQ(m_calls, c.calls);
    }
    // A touch record is no GUI event.
    m_calls.clear();
    m_scene->OnGuiEvent(SGuiEventRecord::Touch(0, 1.0f, 1.0f, 2));
    EXPECT_TRUE(m_calls.empty());
}

namespace {

int g_raised = 0;
void CountRaise(CKernel*, const char*, void*, void* userData) {
    // Reads the scene: a freed one fails under the address sanitizer.
    if (static_cast<CSceneBase*>(userData)->GetName() == "B") ++g_raised;
}
// A function of its own, so the scene holds two different callbacks under one event name; one
// raise then counts 2.
void CountRaiseToo(CKernel* kernel, const char* name, void* data, void* userData) {
    CountRaise(kernel, name, data, userData);
}

}  // namespace

TEST_F(DispatchTest, AClosedSceneHearsNoSceneEventAgain) {
    CVarSet none;
    auto* b = static_cast<CSceneBase*>(m_manager.OpenScene("B", none));
    b->SubscribeSceneEvent("SceneEvent_Test", &CountRaise);
    // A second callback for the same name is dropped with the scene as well.
    b->SubscribeSceneEvent("SceneEvent_Test", &CountRaiseToo);
    Step(0.0f);
    g_raised = 0;
    RaiseSceneEvent("SceneEvent_Test", nullptr);
    EXPECT_EQ(g_raised, 2);
    m_manager.CloseScene("B");
    // Lets the close finish. A subscription that outlived the scene would now pass a dangling
    // pointer as user data.
    Step(0.016f);
    g_raised = 0;
    // The false result and the zero count together show that neither callback is still subscribed.
    EXPECT_FALSE(RaiseSceneEvent("SceneEvent_Test", nullptr));
    EXPECT_EQ(g_raised, 0);
}

// A load is refused while a form is present and leaves that form in place. After an unload, a
// failed load leaves the scene without a form but does not stop a later load from succeeding.
TEST_F(DispatchTest, ALoadedFormStaysAndAMissingOneIsRefused) {
    CElement* form = m_scene->GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(m_scene->LoadForm("form_anim", true));
    EXPECT_EQ(m_scene->GetForm(), form);
    m_scene->UnloadForm();
    EXPECT_EQ(m_scene->GetForm(), nullptr);
    EXPECT_FALSE(m_scene->LoadForm("form_missing", true));
    EXPECT_EQ(m_scene->GetForm(), nullptr);
    EXPECT_TRUE(m_scene->LoadForm("form_anim", true));
}
