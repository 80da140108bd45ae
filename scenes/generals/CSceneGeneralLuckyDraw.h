#pragma once

#include <map>
#include <string>
#include <vector>

#include "CSceneTmpForm.h"

class CCorps;
class CElement;
class CGeneralBank;
class CItemBank;
struct SGeneralSetting;

// "SceneGeneralLuckyDraw" (form "form_general_lucky_draw"): the pools the
// player may draw general fragments from, the chosen pool with its featured
// general, the single and ten draws and the summoning that shows what was
// won. The draw is the corps' own (tickets, else 60 medals each); nothing
// goes to the server. While the summoning plays (busy) the draw, result and
// back actions do nothing. Main thread only.
class CSceneGeneralLuckyDraw : public CSceneTmpForm {
public:
    static constexpr const char* kName = "SceneGeneralLuckyDraw";
    static constexpr const char* kForm = "form_general_lucky_draw";
    static constexpr int kTicketItem = 1003;
    static constexpr int kSoulItem = 1004;
    static constexpr int kTopUpBox = 19;
    static constexpr int kMedalShortBox = 16;
    static constexpr int kMedalPage = 1001;
    static constexpr int kCostType = 3;
    static constexpr int kCostDo = 1;
    // The cost colours (packed ABGR): a warm red when short, a pale blue
    // otherwise, both readable on the cost plates.
    static constexpr uint32_t kCostShortColour = 0xff5060ffu;
    static constexpr uint32_t kCostEnoughColour = 0xffd0e8f0u;

    struct SResult {
        int generalId = 0;
        int count = 0;
    };

private:
    CItemBank* m_itemBank = nullptr;
    CGeneralBank* m_generalBank = nullptr;
    CCorps* m_corps = nullptr;
    int m_currentPool = -1;
    bool m_busy = false;
    int m_drawCount = 1;
    CElement* m_poolScroll = nullptr;
    CElement* m_arrowDown = nullptr;
    CElement* m_poolList = nullptr;
    // Pool id -> the general shown on it, chosen once for the screen's life.
    std::map<int, int> m_featuredGenerals;
    std::vector<SResult> m_results;

    // The owned, not fallen general's current setting; null otherwise.
    const SGeneralSetting* OwnedSetting(int generalId) const;
    const SGeneralSetting* GeneralRow(int generalId) const;
    void PickFeaturedGeneral(int pool);
    int CurrentImageIndex() const;
    void FillDrawButtons(CElement* box);
    void FadeInResultImage();
    void FillResultCard(CElement* card, const SResult& result);
    void SetHeadsTouchable(bool touchable);
    void OnBoxAnswer(int boxId);

public:
    bool Init(CKernel* kernel) override;
    bool Exit(CKernel* kernel) override;
    bool OnEntry(const IVarSet& arguments) override;
    void OnExit() override;
    void OnUpdate(CKernel* kernel, float dt) override;
    void OnChildSceneClosed(const std::string& name) override;
    bool OnBack(CKernel* kernel) override;

    void RebuildPoolList();
    void UpdatePoolMasks();
    void ShowCurrentPool();
    void RefreshCosts();
    void SelectPool(int pool);
    // Asks for drawCount draws: draws at once when tickets pay, asks to top up with medals otherwise.
    void TryDraw(int count);
    void PerformDraw();
    void PlayResultSpineAnim();
    void ShowResults();
    void OnResultsShown();
    void CloseResult();

    int GetCurrentPool() const { return m_currentPool; }
    bool IsBusy() const { return m_busy; }
    int GetDrawCount() const { return m_drawCount; }
    const std::vector<SResult>& GetResults() const { return m_results; }
    const std::map<int, int>& GetFeaturedGenerals() const { return m_featuredGenerals; }

    // The pool's name key: "pool_%d" for pools 0 and 1, "pool_limit_%d" for the others.
    static std::string PoolNameKey(int pool);
    // The pool's picture: luck_draw_4 for pools 818 to 821, else luck_draw_<index>.
    static std::string PoolImage(int pool, int imageIndex);
    // The next list item's picture index: 0, 1, 2, 3, then 0 again.
    static int NextImageIndex(int index) { return index < 3 ? index + 1 : 0; }
    // Sets the box's count, its label's item and its icon; nothing without a box or an item.
    static void SetOtherCostBox(CKernel* kernel, CElement* box, int itemId, int count);
};
