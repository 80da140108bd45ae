#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../BattleTestSupport.h"
#include "CMovieRecord.h"
#include "Game.pb.h"
#include "MovieTestSupport.h"
#include "defs/CMovieActions.h"
#include "defs/CMovieDefinitions.h"
#include "defs/CMovieInfo.h"
#include "model/CBattleInfo.h"
#include "model/area/CBattleAreaInfo.h"
#include "model/legion/CBattleLegionInfo.h"
#include "movie/CMovieActionTouch.h"
#include "movie/CMovieActionsMap.h"
#include "movie/CMovieActionsShow.h"
#include "movie/MovieActionFactory.h"
#include "movie/MovieNames.h"
#include "ports/IMovieHooks.h"
#include "util/CVarSet.h"
#include "xml/CXmlDocument.h"

namespace {

using namespace battletest;

// Stands in for the battle port and notes refreshes and sounds. It does not own the battle; the
// fixture points it at the one it has built.
class CFakeBattle : public IMovieBattle {
public:
    CBattleInfo* battle = nullptr;
    int fullRefreshes = 0;
    std::vector<bool> requests;
    // Sounds arrive here when no systems port is set, as the headless test shows; with one, they
    // go to CFakeSystems.
    std::vector<std::string> sounds;
    // Multiplies movement: at factor 2 a walk of speed 100 covers 20 in a frame of 0.1 s.
    float factor = 1.0f;

    CBattleInfo* GetBattle() const override { return battle; }
    void RefreshAll() override { ++fullRefreshes; }
    void RequestRefresh(bool full) override { requests.push_back(full); }
    void PlayBattleSound(const std::string& name) override { sounds.push_back(name); }
    float GetGameSpeedFactor() const override { return factor; }
};

// A legion display without graphics. It keeps the last position, visibility and opacity, and the
// animation states in the order they were played.
class CFakeLegionView : public IMovieLegionView {
public:
    SBattlePointF position;
    bool visible = true;
    float opacity = 1.0f;
    std::vector<int> states;

    SBattlePointF GetPosition() const override { return position; }
    void PlaceAt(SBattlePointF point) override { position = point; }
    void SetVisible(bool on) override { visible = on; }
    void SetTopmost(bool) override {}
    float GetOpacity() const override { return opacity; }
    void SetOpacity(float value) override { opacity = value; }
    void PlayAllUnits(int state) override { states.push_back(state); }
    // Distance and steps count along X alone. Within one step of the target it snaps there, Y
    // included, and answers true; otherwise it moves one step and answers false. From 0 to 100 in
    // steps of 20 it stops at 20, 40, 60 and 80, and the fifth call arrives.
    bool MoveTowards(bool, bool, SBattlePointF target, float step) override {
        const float dx = target.X - position.X;
        if (std::abs(dx) <= step) {
            position = target;
            return true;
        }
        position.X += dx > 0 ? step : -step;
        return false;
    }
    void SetTrailMark(int) override {}
};

// A map with made-up geometry, which lets the tests compute positions by hand and read back
// highlights and prompts.
class CFakeMap : public IMovieMapView {
public:
    std::map<int, CFakeLegionView> legions;
    std::vector<uint32_t> highlights;  // colour per frame; 0 when switched off
    std::vector<std::string> prompts;
    std::vector<uint32_t> promptColors;
    // Reported for whatever screen point is asked about, so a test chooses the touched area by
    // setting this and not by its coordinates.
    CBattleAreaInfo* areaAtScreen = nullptr;

    // Area n lies at (n * 100, 50), which puts area 12 at X 1200.
    bool GetAreaPosition(const CBattleAreaInfo& area, SBattlePointF& point) const override {
        point = {area.GetId() * 100.0f, 50.0f};
        return true;
    }
    bool GetBuildingPosition(const CBattleAreaInfo&, SBattlePointF&) const override { return false; }
    // The view is created at the first request, so a legion without a display cannot be played
    // through this class. Map entries keep their address, and earlier pointers stay valid when
    // more views are added.
    IMovieLegionView* GetLegionView(const CBattleLegionInfo& legion) override {
        return &legions[legion.GetId()];
    }
    int PlayEffect(SBattlePointF, const std::string&, int, int, float) override { return 0; }
    // Switching off is stored as 0 whatever colour is passed, so a test can tell the end of a
    // highlight from its last colour.
    void SetAreaHighlight(const CBattleAreaInfo&, bool on, uint32_t color) override {
        highlights.push_back(on ? color : 0u);
    }
    // Building and legion prompts share the two lists, which keep the text and its colour at the
    // same index.
    void AddBuildingPrompt(const CBattleAreaInfo&, const std::string& text, uint32_t color,
                           const std::string&, float) override {
        prompts.push_back(text);
        promptColors.push_back(color);
    }
    void AddLegionPrompt(const CBattleLegionInfo&, const std::string& text, uint32_t color,
                         const std::string&, float) override {
        prompts.push_back(text);
        promptColors.push_back(color);
    }
    void FitCameraToCells(int, int, int, int) override {}
    CBattleAreaInfo* GetAreaAtScreen(float, float) const override { return areaAtScreen; }
    bool GetAreaRect(const CBattleAreaInfo&, SMovieRect& rect) const override {
        rect = {0, 0, 100, 100};
        return true;
    }
    bool GetFactionRect(const CBattleFactionInfo&, SMovieRect& rect) const override {
        rect = {0, 0, 100, 100};
        return true;
    }
};

// A started move stays under way until the test clears moving, which makes it possible to check
// that an action waits for the camera.
class CFakeCamera : public IMovieCamera {
public:
    bool moving = false;
    float zoom = 0.0f;
    bool strict = false;
    int moves = 0;

    void MoveTo(bool s, float, float) override {
        strict = s;
        ++moves;
        moving = true;
    }
    void MoveToAndZoom(bool s, float, float, float z) override {
        strict = s;
        zoom = z;
        ++moves;
        moving = true;
    }
    bool IsMoving() const override { return moving; }
    // Together with the maximum below this gives the range for clamping: a requested scale of 10
    // ends as 4.
    float GetMinZoom() const override { return 0.5f; }
    float GetMaxZoom() const override { return 4.0f; }
    SBattlePointF GetCenter() const override { return {1, 1}; }
    void Shake(float, float, int) override {}
    void WorldToScreen(float&, float&) const override {}
    bool ScreenToWorld(float&, float&) const override { return true; }
};

// Scenes are a stack of names whose last entry is the top one. Tests push and clear it directly to
// imitate screens that open and close.
class CFakeScreens : public IMovieScreens {
public:
    std::vector<std::string> stack;
    // OpenScene refuses names outside this set, which is how a screen that cannot be created is
    // played.
    std::set<std::string> creatable = {"SceneBattleTalk", "SceneShop"};
    std::vector<std::pair<std::string, std::vector<std::string>>> opened;
    // Keyed by the element name alone; the scene, tag and visibility passed to the lookups have no
    // influence.
    std::map<std::string, SMovieRect> elements;
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    // The distance answered to a scroll action. It stays the same while the container scrolls, so
    // the result tells how much was scrolled for one measured distance.
    float distanceX = 0.0f;
    float distanceY = 0.0f;

    // Puts the type in front of the value, so that comparing strings also catches an argument of
    // the wrong type, such as "int 3" against "string 3". Types other than int, float and bool are
    // read as strings.
    static std::string Describe(const CVarSet& args, int i) {
        switch (args.GetType(i)) {
            case IVarSet::kTypeInt:
                return "int " + std::to_string(args.GetInt(i));
            case IVarSet::kTypeFloat:
                return "float " + FormatG(args.GetFloat(i));
            case IVarSet::kTypeBool:
                return std::string("bool ") + (args.GetBool(i) ? "true" : "false");
            default:
                return std::string("string ") + args.GetString(i);
        }
    }
    // The arguments are turned into text at once, so nothing refers to the caller's set after the
    // call. A refused scene leaves neither a record nor a stack entry.
    bool OpenScene(const std::string& name, const CVarSet& arguments) override {
        if (creatable.count(name) == 0) return false;
        std::vector<std::string> described;
        for (int i = 0; i < arguments.GetCount(); ++i) described.push_back(Describe(arguments, i));
        opened.emplace_back(name, described);
        stack.push_back(name);
        return true;
    }
    bool IsSceneOpen(const std::string& name) const override {
        return std::find(stack.begin(), stack.end(), name) != stack.end();
    }
    std::string GetTopSceneName() const override { return stack.empty() ? "" : stack.back(); }
    IMovieInvokeHandler* FindInvokeHandler(const std::string&) override { return nullptr; }
    bool HasVisibleElement(const std::string&, const std::string& element) const override {
        return elements.count(element) != 0;
    }
    // On a miss the rectangle is left untouched, so callers must look at the return value before
    // using it.
    bool FindElementRect(const std::string&, const std::string& element, int, bool,
                         SMovieRect& rect) const override {
        const auto found = elements.find(element);
        if (found == elements.end()) return false;
        rect = found->second;
        return true;
    }
    bool HitTestElement(const std::string& scene, const std::string& element, int tag, bool visible, float x,
                        float y) const override {
        SMovieRect rect;
        return FindElementRect(scene, element, tag, visible, rect) && rect.Contains(x, y);
    }
    bool GetScrollDistance(const std::string&, const std::string&, int, const std::string&, float& dx,
                           float& dy) const override {
        dx = distanceX;
        dy = distanceY;
        return true;
    }
    // Adds up the steps, so ten calls of -30 read as -300.
    void ScrollContainer(const std::string&, const std::string&, float dx, float dy) override {
        scrollX += dx;
        scrollY += dy;
    }
    bool OpenConfirm(const std::string&) override { return false; }
};

// Remembers who is to hear about the alert, without owning it. The receiver therefore has to
// detach itself before it is destroyed.
class CFakeAlerts : public IMovieAlerts {
public:
    IMovieAlertReceiver* receiver = nullptr;

    void ShowAlert(const std::string&, const std::string&, const std::string&,
                   IMovieAlertReceiver* r) override {
        receiver = r;
    }
    // Ignores a receiver that is not the current one, so a late call from an old alert cannot cut
    // off a newer one.
    void Detach(IMovieAlertReceiver* r) override {
        if (receiver == r) receiver = nullptr;
    }
    void RequestReview() override {}
};

// Holds the touch context and the tap flag that a touch action waits for; the music, guide and
// save calls do nothing.
class CFakeSystems : public IMovieSystems {
public:
    IGuideTouchContext* context = nullptr;
    bool tapped = false;
    std::vector<std::string> sounds;

    void PlayMusic(const std::string&, bool) override {}
    void PlaySound(const std::string& src) override { sounds.push_back(src); }
    void BeginSaveTransaction() override {}
    void EndSaveTransaction() override {}
    void SetGuideHold(bool) override {}
    void CloseCurrentGuidance() override {}
    void SetGuideTouchBlock(bool) override {}
    // A new context drops an earlier tap, so a test must set tapped after the tick that registers
    // the touch.
    void SetTouchContext(IGuideTouchContext* c) override {
        context = c;
        tapped = false;
    }
    // Null clears whatever is registered; another pointer clears the context just when it is the
    // registered one.
    void ClearTouchContext(IGuideTouchContext* c) override {
        if (c == nullptr || c == context) context = nullptr;
    }
    IGuideTouchContext* GetTouchContext() const override { return context; }
    bool HasTouchHandler() const override { return context != nullptr; }
    bool IsTapComplete() const override { return tapped; }
};

// The four kinds of hook land in one map under keys such as "area 4" or "command 30", so a single
// comparison also proves that no other hook was set.
class CFakeHooks : public IMovieHooks {
public:
    std::map<std::string, int> hooks;
    std::vector<std::unique_ptr<CMovieInfo>> played;

    CMovieInfo* FireElementHook(const std::string&) override { return nullptr; }
    void PlayGuidance(int) override {}
    void StopAll() override {}
    // Takes over the movie and keeps it without playing it, so the test can inspect its clips.
    void Play(std::unique_ptr<CMovieInfo> movie) override { played.push_back(std::move(movie)); }
    void SetAreaHook(int key, int movie) override { hooks["area " + std::to_string(key)] = movie; }
    void SetCommandHook(int key, int movie) override { hooks["command " + std::to_string(key)] = movie; }
    void SetFactionHook(int key, int movie) override { hooks["faction " + std::to_string(key)] = movie; }
    void SetElementHook(const std::string& key, int movie) override { hooks["element " + key] = movie; }
};

// Logs which of the two values is put on show. The log belongs to the test and must still exist
// whenever the changer is applied.
class CRecordingChanger final : public IGradualChanger {
public:
    std::vector<std::string>* shown;
    explicit CRecordingChanger(std::vector<std::string>* out) : shown(out) {}
    void ApplyOld() override { shown->push_back("old"); }
    void ApplyNew() override { shown->push_back("new"); }
    std::string GetKey() override { return "k"; }
};

// The deleter handed over along with the changer. The cast holds because it is paired with a
// CRecordingChanger.
void DeleteChanger(IGradualChanger* changer) { delete static_cast<CRecordingChanger*>(changer); }

// Joins the fakes to a small battle: area 1 belongs to faction 1 and holds legion 7, area 12
// belongs to faction 2 and has no legion.
class MovieActionsTest : public BattleModelTest {
protected:
    CFakeBattle m_port;
    CFakeMap m_map;
    CFakeCamera m_camera;
    CFakeScreens m_screens;
    CFakeAlerts m_alerts;
    CFakeSystems m_systems;
    CFakeHooks m_hooks;
    CFakeMovieStage m_stage;
    SMovieWorld m_saved;

    // The old world is saved before it is overwritten, so TearDown can restore it, and the actions
    // are registered here because the definition parser builds their classes only after that.
    void SetUp() override {
        BattleModelTest::SetUp();
        SField field;
        field.w = 8;
        field.h = 6;
        pb::BattleArgs args = FieldBattle(100, field);
        AddFaction(args, 1, 1, true);
        AddFaction(args, 2, 2);
        FindAreaArgs(args, 1)->set_factionid(1);
        FindAreaArgs(args, 12)->set_factionid(2);
        AddLegion(args, 7, 1, 1);
        m_port.battle = &Build(args);
        m_saved = MovieWorld();
        RegisterMovieActions();
        MovieWorld() =
            SMovieWorld{&m_port, &m_map, &m_camera, &m_screens, &m_alerts, &m_systems, nullptr, &m_hooks};
    }
    // The world and the action creator are global, so both are reset for whichever test runs next.
    // This happens before the base class takes down its part, as the world points at objects of
    // this fixture.
    void TearDown() override {
        MovieWorld() = m_saved;
        CMovieDefinitions::SetDefaultActionCreator({});
        BattleModelTest::TearDown();
    }

    // Plays the movie in frames of dt; answers the frames it took.
    int Play(CMovieInfo& movie, float dt, int limit = 10000) {
        int frames = 0;
        // A waiting action would keep the movie alive for good. The limit turns that into a wrong
        // frame count or a failed check instead of a hang, and a small limit lets a test stop in
        // the middle of a wait.
        while (!movie.IsFinished() && frames < limit) {
            movie.Tick(dt, m_stage);
            ++frames;
        }
        return frames;
    }
    // Replaces m_movie and thereby destroys the movie of the previous call, so references to that
    // one must not be used afterwards. The new action exists before the old movie goes, since it
    // is passed in as an argument.
    CMovieInfo& MovieWith(std::unique_ptr<CMovieAction> action) {
        m_movie = std::make_unique<CMovieInfo>(5);
        m_movie->NewClip(false, 0.0f)->AddAction(std::move(action), 0.0f);
        return *m_movie;
    }
    // Declared after the fakes, so it is destroyed before them.
    std::unique_ptr<CMovieInfo> m_movie;
};

// The copy is one byte longer than the text to include the closing zero: "<a/>" takes 5 bytes.
bool ParseXml(CXmlDocument& document, const std::string& xml) {
    char* buffer = new char[xml.size() + 1];
    std::copy(xml.c_str(), xml.c_str() + xml.size() + 1, buffer);
    return document.LoadBuffer(buffer);
}

// Parses one action element through the registered factory.
std::unique_ptr<CMovieAction> FromXml(const std::string& xml) {
    CXmlDocument document;
    EXPECT_TRUE(ParseXml(document, xml));
    // An empty parent and no name pick the root element whatever it is called, so its name can
    // select the action.
    const CXmlNode element = document.FindChild(CXmlNode(), nullptr);
    // A name the XML factory does not know gives null. The document ends with this function, so
    // the action must have read what it needs by now.
    return MakeMovieActionFromXml(element.GetName(), element);
}

// The fade takes opacity from 1 to 0 at 2 per second, hence 0.5 s. The highlight with repeat 2
// lasts three times as long as the one without. The tolerance is two and a half frames.
TEST_F(MovieActionsTest, TimedActionsEndAfterTheirLength) {
    struct Case {
        const char* xml;
        float seconds;  // real time to the end at dt 1/100
    };
    const Case cases[] = {
        {R"(<area-highlight area="1" repeat="2"/>)", 1.2f},
        {R"(<area-highlight area="1"/>)", 0.4f},
        {R"(<legion-fade legion="7" speed="-2"/>)", 0.5f},
    };
    for (const Case& c : cases) {
        // The map is shared by the cases. Without clearing, the fade would be judged by the
        // highlights of the case before it.
        m_map.highlights.clear();
        CMovieInfo& movie = MovieWith(FromXml(c.xml));
        const int frames = Play(movie, 0.01f);
        // One more frame for the movie to see its last clip finished.
        EXPECT_NEAR((frames - 1) * 0.01f, c.seconds, 0.025f) << c.xml;
        // A highlight is switched off at its end.
        if (!m_map.highlights.empty()) {
            EXPECT_EQ(m_map.highlights.back(), 0u) << c.xml;
        }
    }
    // Compared exactly: the fade has to end on 0 and not just near it or below it.
    EXPECT_EQ(m_map.legions[7].opacity, 0.0f);
}

TEST_F(MovieActionsTest, MovesPlaceOrStepTheLegionDisplay) {
    CMovieInfo& jump = MovieWith(FromXml(R"(<legion-moveto legion="7" area="12"/>)"));
    // Without a speed the legion is placed at once, so a single tick is enough.
    jump.Tick(0.01f, m_stage);
    EXPECT_EQ(m_map.legions[7].position.X, 1200.0f);

    m_map.legions[7].position = {0, 0};
    m_port.factor = 2.0f;
    CMovieInfo& walk = MovieWith(FromXml(R"(<legion-moveto legion="7" speed="100" x="100" y="0.5"/>)"));
    const int frames = Play(walk, 0.1f);
    EXPECT_EQ(frames, 7);  // begin, five steps of 20, then the movie ends
    // The walk plays state 20 when it sets out and 10 when it has arrived.
    EXPECT_EQ(m_map.legions[7].states, (std::vector<int>{20, 10}));

    // moveby with speed 0 does not move; moveto to (0, 0) is skipped.
    m_map.legions[7].states.clear();
    Play(MovieWith(FromXml(R"(<legion-moveby legion="7" x="5"/>)")), 0.1f);
    Play(MovieWith(FromXml(R"(<legion-moveto legion="7" speed="5"/>)")), 0.1f);
    // 100 is where the walk above ended, and the empty states below show that neither action
    // started a walk.
    EXPECT_EQ(m_map.legions[7].position.X, 100.0f);
    EXPECT_TRUE(m_map.legions[7].states.empty());
}

// The first tick starts the move, and the clip then stays open for as long as the camera reports
// that it is moving.
TEST_F(MovieActionsTest, CameraMoveClampsZoomAndWaitsForTheCamera) {
    CMovieInfo& movie = MovieWith(FromXml(R"(<camera-moveto x="3" y="4" scale="10"/>)"));
    movie.Tick(0.1f, m_stage);
    EXPECT_EQ(m_camera.zoom, 4.0f);
    EXPECT_TRUE(m_camera.strict);
    movie.Tick(0.1f, m_stage);
    EXPECT_FALSE(movie.GetClips()[0]->IsFinished());
    m_camera.moving = false;
    Play(movie, 0.1f);
    EXPECT_TRUE(movie.IsFinished());

    MovieWorld().camera = nullptr;  // no camera: skipped
    CMovieInfo& skipped = MovieWith(FromXml(R"(<camera-moveto x="3" y="4"/>)"));
    // One frame to skip the action and one for the movie to notice the end. Other skipped actions
    // in these tests take the same two frames.
    EXPECT_EQ(Play(skipped, 0.1f), 2);
}

// Half a second at 0.05 s makes ten steps, and -300 divided by ten gives -30 a step.
TEST_F(MovieActionsTest, ElementScrollBringsTheItemBackInHalfASecond) {
    m_screens.stack = {"SceneShop"};
    m_screens.distanceY = -300.0f;
    CMovieInfo& movie = MovieWith(FromXml(R"(<element-scroll element="item" container="list"/>)"));
    const int frames = Play(movie, 0.05f);
    EXPECT_FLOAT_EQ(m_screens.scrollY, -300.0f);
    EXPECT_EQ(frames, 12);  // begin, ten steps of 30, then the movie ends
}

TEST_F(MovieActionsTest, PromptsShowSignedNumbersAndCriticalColours) {
    // A number wins over a text: "+5" is shown and "x" is not. Positive numbers get a plus sign.
    Play(MovieWith(FromXml(R"(<legion-prompt legion="7" number="5" text="x"/>)")), 0.1f);
    Play(MovieWith(FromXml(R"(<legion-prompt legion="7" number="-5"/>)")), 0.1f);
    Play(MovieWith(FromXml(R"(<legion-prompt legion="7"/>)")), 0.1f);  // nothing to show: skipped
    EXPECT_EQ(m_map.prompts, (std::vector<std::string>{"+5", "-5"}));

    // A host with nothing but an id and named values, which shows that binding does not depend on
    // a real legion or area.
    struct SHost : IMovieHost {
        std::map<std::string, int> values;
        int GetHostId() const override { return 7; }
        bool FindNamedValue(const std::string& name, int& value) const override {
            const auto found = values.find(name);
            if (found == values.end()) return false;
            value = found->second;
            return true;
        }
    };
    struct Case {
        int value;
        int number;
        uint32_t color;
    };
    // The value carries two things: the tenth part is the number shown, the remainder picks the
    // colour. Integer division drops the fraction toward zero, so -300 gives -30 with remainder 0,
    // and -299 gives -29 with a remainder and the other colour.
    for (const Case& c :
         {Case{-300, -30, PackColor(255, 99, 71, 255)}, Case{-299, -29, PackColor(255, 0, 0, 255)}}) {
        SHost host;
        host.values["Strength*10+Critical"] = c.value;
        CMovieActionLegionPrompt prompt;
        prompt.SetMatchHost(CMovieAction::kMatchTarget);
        // The source comes first and the target second. Matching on the target uses the second, so
        // a null source does no harm here.
        ASSERT_TRUE(prompt.MatchHost(nullptr, &host));
        EXPECT_EQ(prompt.GetPrompt().number, c.number);
        EXPECT_EQ(prompt.GetPrompt().color, c.color);
    }
    SHost both;
    both.values = {{"Strength", 3}, {"Morale", 9}};
    CMovieActionLegionPrompt morale;
    // The host offers both values, and the name set here makes the prompt take 9 from Morale
    // instead of 3 from Strength.
    morale.SetMatchVar("Morale");
    ASSERT_TRUE(morale.BindHost(&both));
    EXPECT_EQ(morale.GetPrompt().number, 9);
}

// MatchHost gets a legion as source and an area as target, and an action converts the host it is
// given into the kind it works on, or refuses.
TEST_F(MovieActionsTest, BattleObjectsHostTemplateActions) {
    CBattleLegionInfo* legion = m_port.battle->GetLegion(7);
    CBattleAreaInfo* empty = m_port.battle->GetArea(12);
    // An area action bound to a legion works on the legion's area.
    CMovieActionAreaHighlight highlight;
    highlight.SetMatchHost(CMovieAction::kMatchSource);
    ASSERT_TRUE(highlight.MatchHost(legion, empty));
    EXPECT_EQ(highlight.GetAreaId(), 1);
    // A legion action bound to an area without a legion has no host.
    CMovieActionLegionMoveto move;
    move.SetMatchHost(CMovieAction::kMatchTarget);
    EXPECT_FALSE(move.MatchHost(legion, empty));
    // A legion prompt reads the legion's named values.
    legion->GetNamedValues()["Morale"] = -4;
    // No variable name is set, so the prompt has to find the Morale value on the legion by itself.
    CMovieActionLegionPrompt prompt;
    prompt.SetMatchHost(CMovieAction::kMatchSource);
    ASSERT_TRUE(prompt.MatchHost(legion, nullptr));
    EXPECT_EQ(prompt.GetLegionId(), 7);
    EXPECT_EQ(prompt.GetPrompt().number, -4);
}

TEST_F(MovieActionsTest, TalkAndEnterPassTheirArguments) {
    // The limit of 3 frames is needed because the talk waits as long as its scene is on the stack.
    // Clearing the stack below imitates the player closing it.
    Play(MovieWith(FromXml(R"(<talk content="12" general="3"/>)")), 0.1f, 3);
    ASSERT_EQ(m_screens.opened.size(), 1u);
    // The content number becomes the text key battle_talk_12, while the general is passed as an
    // int.
    EXPECT_EQ(m_screens.opened[0].second,
              (std::vector<std::string>{"string battle_talk_12", "int 3", "bool false", "bool false"}));
    EXPECT_FALSE(m_movie->IsFinished());  // waits for the talk screen
    m_screens.stack.clear();
    Play(*m_movie, 0.1f);
    EXPECT_TRUE(m_movie->IsFinished());

    m_screens.opened.clear();
    Play(MovieWith(
             FromXml(R"(<conversation><talk text="a"/><line content="2" right="1"/><x/></conversation>)")),
         0.1f, 2);
    ASSERT_EQ(m_screens.opened.size(), 1u);
    EXPECT_EQ(m_screens.opened[0].second.size(), 10u);  // three lines of three, then simple
    // With three arguments a line, index 3 is the first argument of the second line.
    EXPECT_EQ(m_screens.opened[0].second[3], "string battle_talk_2");
    m_screens.stack.clear();

    CVarSet args;
    // The form of a piece decides its type. Plain digits become an int, one decimal point a float
    // and true a bool; "-2" and "1.2.3" fit none of these and stay strings. The empty piece is
    // left out, so seven pieces give six arguments.
    CMovieActionEnter::ParseArgs("3,0.5,true,abc,,-2,1.2.3", args);
    std::vector<std::string> described;
    for (int i = 0; i < args.GetCount(); ++i) described.push_back(CFakeScreens::Describe(args, i));
    EXPECT_EQ(described, (std::vector<std::string>{"int 3", "float 0.5", "bool true", "string abc",
                                                   "string -2", "string 1.2.3"}));
}

// Both movies take two frames: entering does not wait for the screen to close, unlike a talk, and
// a refused screen does not hold the movie up either.
TEST_F(MovieActionsTest, EnterWhoseScreenCannotBeCreatedEnds) {
    CMovieInfo& movie = MovieWith(FromXml(R"(<enter scene="SceneNowhere" args="1"/>)"));
    EXPECT_EQ(Play(movie, 0.1f), 2);
    CMovieInfo& opens = MovieWith(FromXml(R"(<enter scene="SceneShop"/>)"));
    EXPECT_EQ(Play(opens, 0.1f), 2);
    EXPECT_EQ(m_screens.GetTopSceneName(), "SceneShop");
}

TEST_F(MovieActionsTest, GradualChangeBlinksAndEndsOnTheNewValue) {
    std::vector<std::string> shown;
    auto change = std::make_unique<CMovieActionGradualChange>();
    change->SetChanger(new CRecordingChanger(&shown), DeleteChanger);
    change->SetNewSound("sfx_slide.wav");
    // A duplicate gets the sound but no changer. The changer has one owner that deletes it, so
    // sharing the pointer would delete it twice.
    const std::unique_ptr<CMovieAction> copy = CMovieAction::Duplicate(*change);
    EXPECT_EQ(static_cast<CMovieActionGradualChange&>(*copy).GetChanger(), nullptr);
    EXPECT_EQ(static_cast<CMovieActionGradualChange&>(*copy).GetNewSound(), "sfx_slide.wav");

    // 0.16 s per swap at 1/100 s frames; after 0.75 s the end shows the new value.
    Play(MovieWith(std::move(change)), 0.01f);
    // Old shows at 0 s, then the values swap at 0.16, 0.32, 0.48 and 0.64 s, which leaves old on
    // show; the end at 0.75 s adds the last new.
    EXPECT_EQ(shown, (std::vector<std::string>{"old", "new", "old", "new", "old", "new"}));
    // Two sounds for three appearances of the new value, so one of them is silent.
    EXPECT_EQ(m_systems.sounds, (std::vector<std::string>{"sfx_slide.wav", "sfx_slide.wav"}));
}

TEST_F(MovieActionsTest, AlertDeletedWhileShownDetachesItself) {
    CMovieInfo& movie = MovieWith(FromXml(R"(<alert text="hi" mode="1"/>)"));
    movie.Tick(0.1f, m_stage);
    ASSERT_NE(m_alerts.receiver, nullptr);
    // Destroying the movie destroys the action that the alert would report to. It must detach
    // itself, or the alert would keep a dangling pointer.
    m_movie.reset();
    EXPECT_EQ(m_alerts.receiver, nullptr);

    // Mode 3 shows nothing and ends at its first update.
    EXPECT_EQ(Play(MovieWith(FromXml(R"(<alert text="x" mode="3"/>)")), 0.1f), 3);
}

TEST_F(MovieActionsTest, TouchRegistersItsHookAndEndsTheChainedMovie) {
    m_screens.stack = {"SceneBattle"};
    m_screens.elements["btn_march"] = {10, 10, 50, 20};
    CMovieInfo& movie =
        MovieWith(FromXml(R"(<touch element="btn_march" movie="900" hook-command="30" margin="5"/>)"));
    // A second clip gives the movie something left to play, so that ending early can be told from
    // simply running out.
    movie.NewClip(false, 0.0f)->AddAction(std::make_unique<CMovieActionNone>(), 0.0f);
    auto* touch = static_cast<CMovieActionTouch*>(movie.GetClips()[0]->GetActions()[0].get());
    // A single number sets the margin on all four sides.
    EXPECT_EQ(touch->GetMargin(), (std::array<float, 4>{5, 5, 5, 5}));

    movie.Tick(0.1f, m_stage);
    ASSERT_EQ(m_systems.context, touch);
    EXPECT_EQ(touch->GetSymbol(), IGuideTouchContext::kDrawFrame);
    // The element starts at (10, 10). A margin of 5 moves the edge inward to 15, so 12 lies
    // outside and (30, 20) inside.
    EXPECT_FALSE(touch->HitTest(nullptr, 0, 12, 12));  // inside the element, outside the margin
    EXPECT_TRUE(touch->HitTest(nullptr, 0, 30, 20));
    // The hook for movie 900 is set on the press, before the tap is complete.
    touch->OnPressed();
    EXPECT_EQ(m_hooks.hooks, (std::map<std::string, int>{{"command 30", 900}}));
    // Set after the first tick, since registering the touch resets the flag.
    m_systems.tapped = true;
    movie.Tick(0.1f, m_stage);
    EXPECT_TRUE(movie.IsFinished());
    EXPECT_EQ(movie.GetCurrentClip(), 0);  // the second clip never plays
    EXPECT_EQ(m_systems.context, nullptr);
}

// An explicit area hook goes before a command hook, and that before the target itself. A legion
// target hooks the area it stands in, and without a movie there is nothing to hook.
TEST_F(MovieActionsTest, TouchHooksTakeTheFirstKeyThatApplies) {
    m_screens.stack = {"SceneBattle"};
    m_screens.elements["btn"] = {0, 0, 5, 5};
    struct Case {
        const char* xml;
        const char* hook;  // "" for none
    };
    const Case cases[] = {
        {R"(<touch area="12" hook-area="4" hook-command="30" movie="9"/>)", "area 4"},
        {R"(<touch faction="2" hook-command="30" movie="9"/>)", "command 30"},
        {R"(<touch faction="2" movie="9"/>)", "faction 2"},
        {R"(<touch legion="7" movie="9"/>)", "area 1"},
        {R"(<touch element="btn" movie="9"/>)", "element btn"},
        {R"(<touch element="btn"/>)", ""},
    };
    for (const Case& c : cases) {
        m_hooks.hooks.clear();
        CMovieInfo& movie = MovieWith(FromXml(c.xml));
        // One tick brings the touch into play; the press is then made by hand, so no tap has to be
        // completed.
        movie.Tick(0.1f, m_stage);
        auto* touch = dynamic_cast<CMovieActionTouch*>(movie.GetClips()[0]->GetActions()[0].get());
        ASSERT_NE(touch, nullptr);
        touch->OnPressed();
        if (*c.hook == '\0') {
            EXPECT_TRUE(m_hooks.hooks.empty()) << c.xml;
        } else {
            EXPECT_EQ(m_hooks.hooks, (std::map<std::string, int>{{c.hook, 9}})) << c.xml;
        }
    }
}

TEST_F(MovieActionsTest, AFinishedTouchLeavesALaterContextAlone) {
    m_screens.stack = {"SceneBattle"};
    m_screens.elements["btn"] = {0, 0, 5, 5};
    CMovieInfo& first = MovieWith(FromXml(R"(<touch element="btn"/>)"));
    first.Tick(0.1f, m_stage);
    m_systems.tapped = true;
    Play(first, 0.1f);
    // Moving the finished movie out keeps it alive. MovieWith would otherwise destroy it before
    // the second touch is registered, and the case would not arise.
    std::unique_ptr<CMovieInfo> finished = std::move(m_movie);
    CMovieInfo& second = MovieWith(FromXml(R"(<touch element="btn"/>)"));
    second.Tick(0.1f, m_stage);
    IGuideTouchContext* current = m_systems.context;
    ASSERT_NE(current, nullptr);
    // The first touch is destroyed while the second is waiting, and must clear the context just if
    // it is still its own.
    finished.reset();
    EXPECT_EQ(m_systems.context, current);
}

TEST_F(MovieActionsTest, TouchOnAnUnknownBattleTargetIsSkipped) {
    CMovieInfo& movie = MovieWith(FromXml(R"(<touch area="999"/>)"));
    // The same two frames as for other skipped actions, and no context is left behind to catch
    // touches.
    EXPECT_EQ(Play(movie, 0.1f), 2);
    EXPECT_EQ(m_systems.context, nullptr);

    // A known area without follow-up: the tap lets the movie go on.
    m_map.areaAtScreen = m_port.battle->GetArea(12);
    CMovieInfo& area = MovieWith(FromXml(R"(<touch area="12"/>)"));
    area.Tick(0.1f, m_stage);
    auto* touch = static_cast<CMovieActionTouch*>(area.GetClips()[0]->GetActions()[0].get());
    // For an area target the map decides which area lies under the point, so the same coordinates
    // hit or miss depending on areaAtScreen.
    EXPECT_TRUE(touch->HitTest(nullptr, 0, 5, 5));
    m_map.areaAtScreen = m_port.battle->GetArea(1);
    EXPECT_FALSE(touch->HitTest(nullptr, 0, 5, 5));
    m_systems.tapped = true;
    EXPECT_EQ(Play(area, 0.1f), 2);
}

// The context is a plain pointer to the action, so the action has to remove it when it is deleted
// in the middle of its wait.
TEST_F(MovieActionsTest, TouchDeletedWhileWaitingClearsTheContext) {
    m_screens.stack = {"SceneBattle"};
    m_screens.elements["btn"] = {0, 0, 5, 5};
    MovieWith(FromXml(R"(<touch element="btn"/>)")).Tick(0.1f, m_stage);
    ASSERT_NE(m_systems.context, nullptr);
    m_movie.reset();
    EXPECT_EQ(m_systems.context, nullptr);
}

// Reads a record into actions and writes them back. The actions use different sets of fields, so
// the writer has to keep what was set and add nothing of its own.
TEST_F(MovieActionsTest, RecordedClipsRoundTripByteIdentical) {
    pb::MovieClipArgs record;
    record.set_delay(0.25f);
    record.set_continuous(true);
    auto add = [&record](const char* node) {
        pb::MovieActionArgs* action = record.add_actions();
        action->set_node(node);
        return action;
    };
    pb::MovieActionArgs* move = add("legion-moveto");
    move->set_legionid(7);
    move->set_speed(200.0f);
    move->set_areaid(12);
    move->set_autoturn(false);
    move->set_camerafollow(true);
    add("legion-update")->set_strength(40);
    pb::MovieActionArgs* prompt = add("area-prompt");
    prompt->set_areaid(12);
    // The record holds the colour as a signed number; the cast keeps the bit pattern of the packed
    // value.
    prompt->set_color(static_cast<int32_t>(PackColor(1, 2, 3, 4)));
    prompt->set_number(-3);
    add("camera-vib")->set_count(3);
    pb::MovieActionArgs* effect = add("effect");
    effect->set_name("fx");
    effect->set_animtype(70);
    effect->set_delay(0.5f);
    add("legion-turn")->set_dir(2);

    CMovieClip clip;
    ReadClipArgs(clip, record);
    ASSERT_EQ(clip.GetActions().size(), 6u);
    pb::MovieClipArgs written;
    WriteClipArgs(clip, &written);
    // Comparing the bytes also catches a field that is written without need, which a check of
    // chosen fields would miss.
    EXPECT_EQ(written.SerializeAsString(), record.SerializeAsString()) << written.DebugString();

    // A none action writes a record without Node, which a replay skips.
    CMovieClip withNone;
    withNone.AddAction(std::make_unique<CMovieActionNone>(), 0.0f);
    withNone.AddAction(std::make_unique<CMovieActionLegionMoveto>(), 0.0f);
    pb::MovieClipArgs noneRecord;
    WriteClipArgs(withNone, &noneRecord);
    CMovieClip replayed;
    ReadClipArgs(replayed, noneRecord);
    // Two actions were written and one comes back, as the none action has no name to build it
    // from.
    ASSERT_EQ(replayed.GetActions().size(), 1u);
    EXPECT_STREQ(replayed.GetActions()[0]->GetNode(), "legion-moveto");

    std::vector<const CMovieClip*> clips = {&clip, &replayed};
    // An empty list is refused and plays nothing; the single movie found below comes from the
    // second call.
    EXPECT_FALSE(PlayRecordedClips({}, &m_hooks));
    EXPECT_TRUE(PlayRecordedClips(clips, &m_hooks));
    ASSERT_EQ(m_hooks.played.size(), 1u);
    EXPECT_EQ(m_hooks.played[0]->GetClips().size(), 2u);
    EXPECT_EQ(m_hooks.played[0]->GetId(), 0);
}

// The XML factory refuses legion-update, which recorded arguments can build, and recorded
// arguments refuse touch, which XML can build. Each source has its own set of names.
TEST_F(MovieActionsTest, FactoriesKnowEachNodeFromItsOwnSourceOnly) {
    EXPECT_NE(FromXml(R"(<legion-moveto legion="1"/>)"), nullptr);
    EXPECT_EQ(FromXml(R"(<legion-update legion="1"/>)"), nullptr);
    EXPECT_EQ(FromXml(R"(<area-update area="1"/>)"), nullptr);
    CMovieClip clip;
    pb::MovieActionArgs update;
    update.set_node("legion-update");
    EXPECT_NE(AddActionFromArgs(clip, update), nullptr);
    pb::MovieActionArgs touch;
    touch.set_node("touch");
    EXPECT_EQ(AddActionFromArgs(clip, touch), nullptr);
    // The definition file's names are exactly the factory's, so a new action
    // missing from either list fails here.
    std::vector<std::string> fileNames(CMovieDefinitions::GetFileActionNames().begin(),
                                       CMovieDefinitions::GetFileActionNames().end());
    std::vector<std::string> factoryNames;
    for (const char* node : GetXmlActionNodes()) factoryNames.emplace_back(node);
    // Sorted because the order within the two lists carries no meaning, while a missing or doubled
    // name still shows.
    std::sort(fileNames.begin(), fileNames.end());
    std::sort(factoryNames.begin(), factoryNames.end());
    EXPECT_EQ(fileNames, factoryNames);
    // The definition file builds the classes once they are registered.
    for (const char* node : CMovieDefinitions::GetFileActionNames()) {
        // The element has no attributes, so each class must also be buildable from its defaults.
        const std::string xml = std::string("<") + node + "/>";
        const std::unique_ptr<CMovieAction> action = FromXml(xml);
        ASSERT_NE(action, nullptr) << node;
        EXPECT_STREQ(action->GetNode(), node);
        // rfind with position 0 looks at the start alone: the text form has to begin with the node
        // name.
        EXPECT_EQ(action->GetAttributes().rfind(node, 0), 0u) << node;
    }
}

// Some defaults are written out although the source leaves them off, such as loop="false" and
// animation="None". Number formats differ by attribute: the range of a vibration has six decimals,
// its delay the short form.
TEST_F(MovieActionsTest, TextFormsFollowTheDefinitionSyntax) {
    struct Case {
        const char* xml;
        const char* text;
    };
    const Case cases[] = {
        {R"(<music src="a.ogg"/>)", R"(music src="a.ogg" loop="false")"},
        {R"(<camera-vib range="2" speed="1" count="3" delay="0.5"/>)",
         R"(camera-vib range="2.000000" speed="1.000000" count="3" delay="0.5")"},
        {R"(<effect name="boom"/>)", R"(effect name="boom" animation="None")"},
        {R"(<legion-moveto legion="3" speed="200" auto-turn="false"/>)",
         R"(legion-moveto legion="3" speed="200" auto-turn="false")"},
        {R"(<area-prompt area="4" color="1,2,3"/>)",
         R"(area-prompt area="4" color="255,255,255,255" distance="0")"},
        {R"(<guide func="End" touch="Enable"/>)", R"(guide func="End" touch="Enable")"},
        {R"(<legion-turn legion="2" dir="LeftDown"/>)", R"(legion-turn legion="2" dir="LeftDown")"},
        {R"(<touch area="5" only-visible="false" movie="9"/>)",
         R"(touch area="5" only-visible="false" movie="9")"},
    };
    for (const Case& c : cases) EXPECT_EQ(FromXml(c.xml)->GetAttributes(), c.text);
}

TEST_F(MovieActionsTest, HeadlessActionsFinishOnTheirTimingAlone) {
    // Just the battle port remains. Actions that would wait for a screen, a touch, an alert or an
    // effect must then end without one, or the movie would never finish.
    MovieWorld() = SMovieWorld{&m_port, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    const char* xml = R"(<movie><clip>
        <talk content="1"/><wait scene="SceneBattle"/><legion-moveto legion="7" speed="200" area="12"/>
        <legion-fade legion="7" speed="1"/><area-highlight area="1"/><effect legion="7" await="1"/>
        <touch element="btn"/><enter scene="SceneX"/><alert text="a"/><refresh level="1"/><sound src="s"/>
    </clip></movie>)";
    CXmlDocument document;
    ASSERT_TRUE(ParseXml(document, xml));
    CMovieDefinitions definitions;
    CMovieInfo movie;
    // Goes through the definition parser instead of FromXml, so that all eleven actions share one
    // clip as they would in a definition file.
    definitions.ParseMovieClip(movie, document,
                               document.FindChild(document.FindChild(CXmlNode(), "movie"), "clip"));
    EXPECT_EQ(movie.GetClips()[0]->GetActions().size(), 11u);
    // Fewer than 20 frames of 0.05 s means less than a second, which leaves room for the timed
    // actions but not for a wait without end.
    EXPECT_LT(Play(movie, 0.05f), 20);
    EXPECT_EQ(m_port.fullRefreshes, 1);
    // Without a systems port the sound goes through the battle port.
    EXPECT_EQ(m_port.sounds, (std::vector<std::string>{"s"}));
}

}  // namespace
