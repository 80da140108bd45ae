/*
 * Opens message boxes and reports the pressed button to the scene below. The free functions open a
 * box, store its id and write its title and text; the item variant also fills a grid from pairs of
 * item id and count. The button handlers normally go through Answer, which closes the box and
 * sends a gui event to the scene that CloseScene returns. The exception is OK on the plain box
 * under the restart id, which changes the scene and sends no answer.
 */
#include "dialogs/CSceneMessageBox.h"

#include <cstdio>

#include "CElement.h"
#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "builders/GridBuilders.h"
#include "builders/TipBuilders.h"
#include "data/ItemTables.h"
#include "ports/IPlayerItems.h"
#include "ports/IPlayerRecords.h"
#include "ports/ISceneManager.h"
#include "profile/CItemInfo.h"
#include "profile/CItemStorage.h"
#include "util/CVarSet.h"
#include "widgets/CImage.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"

namespace {

bool ArgumentBool(const IVarSet& arguments, int index, bool fallback) {
    // An index needs a count above it: with one argument, index 0 is read and index 1 takes the
    // fallback.
    return arguments.GetCount() > index ? arguments.GetBool(index) : fallback;
}

CSceneBase* OpenBox(CSceneBase* scene, const char* name, bool singleButton, bool okEnabled) {
    if (scene == nullptr) return nullptr;
    ISceneManager* manager = scene->GetSceneManager();
    if (manager == nullptr) return nullptr;
    CVarSet arguments;
    // OnEntry reads these by position, the single-button flag as argument 0 and the OK flag as
    // argument 1, so the order has to match there.
    CVarSet::AddBool(arguments, singleButton);
    CVarSet::AddBool(arguments, okEnabled);
    return dynamic_cast<CSceneBase*>(manager->OpenScene(name, arguments));
}

void SetInfo(CSceneBase* box, const std::string& text, bool isKey) {
    auto* label = dynamic_cast<CLabel*>(box->FindElement("lbl_info"));
    if (label == nullptr) return;
    // A key goes through SetText, finished text through SetString; mixing them up would treat a
    // ready sentence as a key.
    if (isKey) {
        label->SetText(text);
    } else {
        label->SetString(text);
    }
}

void Setup(CSceneBase* box, int id, const std::string& titleKey, const std::string& text, bool isKey) {
    if (box == nullptr) return;
    // The id is kept on the kernel, not in the box, so there is one slot for all boxes and the
    // latest setup wins. The OK handler of the plain box reads it back under the same name.
    if (CKernel* kernel = box->GetKernel()) kernel->SetIntProperty("MsgBoxId", id);
    box->SetTitle(titleKey);
    SetInfo(box, text, isKey);
}

const IPlayerItems* PlayerItems(CKernel* kernel) {
    return kernel != nullptr ? dynamic_cast<const IPlayerItems*>(kernel->GetEntity("Multiplayer")) : nullptr;
}

const CItemStorage* PlayerBag(CKernel* kernel) {
    const auto* records =
        kernel != nullptr ? dynamic_cast<const IPlayerRecords*>(kernel->GetEntity("Multiplayer")) : nullptr;
    return records != nullptr ? records->GetPlayerItemStorage() : nullptr;
}

// The cell of one required item: the item cell of the player's bag entry
// (a zero-count one from the item's row when the bag has none) with the
// required count, red when the player holds fewer.
void FillItemCell(CKernel* kernel, CElement* cell, const SItemSetting* item, const CItemInfo* record,
                  int held, int required) {
    PublicMethod::SItemGridEntry entry;
    entry.record = record;
    entry.item = item;
    entry.count = held;
    // The shared cell fill runs first, because the required number has to replace what it leaves
    // in the count label.
    PublicMethod::FillItemGridCell(kernel, cell, entry);
    auto* count = dynamic_cast<CLabel*>(cell->FindElement("lbl_count"));
    if (count == nullptr) return;
    // The number shown is the required one, and only the colour tells of a shortage: 3 held of 5
    // required shows a red 5, while 5 held of 5 keeps the cell's own colour.
    if (held < required) count->SetTextColor(CSceneMessageBoxWithItems::kShortColour);
    // The longest 32-bit int, with its sign, takes 11 characters and the terminator, so 16 are
    // enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", required);
    count->SetString(text);
}

}  // namespace

// ---- CSceneMessageBox ----

CSceneMessageBox::CSceneMessageBox() { m_name = kName; }

bool CSceneMessageBox::Init(CKernel* /*kernel*/) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok", &CSceneMessageBox::GuiEvent_OnBtnOkClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel",
                     &CSceneMessageBox::GuiEvent_OnBtnCancelClick);
    return true;
}

bool CSceneMessageBox::Exit(CKernel* /*kernel*/) { return true; }

bool CSceneMessageBox::OnEntry(const IVarSet& arguments) {
    // The form name is a member so that the item box can load its own layout through this same
    // method.
    if (!LoadForm(m_formName, true)) return false;
    if (ArgumentBool(arguments, 0, false)) {
        if (CElement* cancel = FindElement("btn_cancel")) cancel->Hide();
        if (CElement* ok = FindElement("btn_ok")) {
            // The margin from the two-button layout is replaced by default edges, so that it does
            // not push the lone button off centre.
            ok->SetMargin(SGuiEdges{});
            ok->SetHAlign(CElement::kAlignCenter);
        }
    }
    // A missing argument counts as enabled; only an explicit false disables the button.
    if (!ArgumentBool(arguments, 1, true)) {
        if (CElement* ok = FindElement("btn_ok")) ok->SetEnable(false);
    }
    return true;
}

bool CSceneMessageBox::OnBack(CKernel* /*kernel*/) {
    // Going back closes the box without an answer event, so the scene below must not count on
    // getting one for every box.
    if (ISceneManager* manager = GetSceneManager()) manager->CloseScene(m_name);
    return false;
}

void CSceneMessageBox::Answer(CSceneBase* box, int answer, bool hideFirst) {
    ISceneManager* manager = box->GetSceneManager();
    if (manager == nullptr) return;
    if (hideFirst) box->ShowForm(false);
    // Closing comes first, since the call also yields the scene that is to receive the answer.
    // When it yields none, the answer is dropped.
    IScene* below = manager->CloseScene(box->GetName());
    if (below != nullptr) below->OnGuiEvent(SGuiEventRecord::GuiEvent(kAnswerKind, nullptr, answer));
}

void CSceneMessageBox::GuiEvent_OnBtnOkClick(CKernel* kernel, CElement* /*sender*/, CSceneBase* scene) {
    // The restart box is known only by the stored id. It must return before Answer, as the scene
    // change takes the place of a reply to the scene below.
    if (kernel != nullptr && kernel->GetSettings().GetInt("MsgBoxId") == kRestartBoxId) {
        if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
        // The save check runs again on the logo.
        kernel->ChangeScene(kRestartScene);
        return;
    }
    Answer(scene, kAnswerOk, false);
}

void CSceneMessageBox::GuiEvent_OnBtnCancelClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                 CSceneBase* scene) {
    // Cancel hides the form before closing, which OK does not do.
    Answer(scene, kAnswerCancel, true);
}

// ---- CSceneMessageBoxWithItems ----

CSceneMessageBoxWithItems::CSceneMessageBoxWithItems() {
    m_name = kName;
    m_formName = "form_messagebox_with_items";
}

bool CSceneMessageBoxWithItems::Init(CKernel* /*kernel*/) {
    // The base Init is not called, so both buttons have to be registered here too. OK gets a
    // handler of its own, while cancel shares the base one.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_ok",
                     &CSceneMessageBoxWithItems::GuiEvent_OnBtnOkClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_cancel",
                     &CSceneMessageBox::GuiEvent_OnBtnCancelClick);
    // A required item's cell shows that item's tip.
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_grid",
                     [](CKernel* kernel, CElement* sender, CSceneBase* /*scene*/) {
                         PublicMethod::ShowItemTipById(kernel, sender);
                     });
    return true;
}

void CSceneMessageBoxWithItems::GuiEvent_OnBtnOkClick(CKernel* /*kernel*/, CElement* /*sender*/,
                                                      CSceneBase* scene) {
    // Unlike the plain box, this one does not look at the stored id: OK is answered even under the
    // restart id.
    Answer(scene, kAnswerOk, false);
}

// ---- Openers ----

CSceneBase* ShowMessageBox(CSceneBase* scene, int id, const std::string& titleKey, const std::string& textKey,
                           bool singleButton, bool okEnabled) {
    CSceneBase* box = OpenBox(scene, CSceneMessageBox::kName, singleButton, okEnabled);
    // A box that failed to open is null here; the setup ignores it and the caller gets the null
    // back.
    SetupMessageBox(box, id, titleKey, textKey);
    return box;
}

CSceneBase* ShowMessageBoxText(CSceneBase* scene, int id, const std::string& titleKey,
                               const std::string& text, bool singleButton, bool okEnabled) {
    CSceneBase* box = OpenBox(scene, CSceneMessageBox::kName, singleButton, okEnabled);
    SetupMessageBoxText(box, id, titleKey, text);
    return box;
}

CSceneBase* ShowMessageBoxWithItems(CSceneBase* scene, int id, const std::string& titleKey,
                                    const std::string& textKey, const IVarSet& items, bool singleButton,
                                    bool okEnabled) {
    CSceneBase* box = OpenBox(scene, CSceneMessageBoxWithItems::kName, singleButton, okEnabled);
    SetupMessageBoxWithItems(box, id, titleKey, textKey);
    // Filling comes after opening because the grid is looked up in the loaded form.
    FillMessageBoxItems(box, items);
    return box;
}

void SetupMessageBox(CSceneBase* box, int id, const std::string& titleKey, const std::string& textKey) {
    Setup(box, id, titleKey, textKey, true);
}

void SetupMessageBoxText(CSceneBase* box, int id, const std::string& titleKey, const std::string& text) {
    Setup(box, id, titleKey, text, false);
}

void SetupMessageBoxWithItems(CSceneBase* box, int id, const std::string& titleKey,
                              const std::string& textKey) {
    Setup(box, id, titleKey, textKey, true);
}

void FillMessageBoxItems(CSceneBase* box, const IVarSet& items) {
    if (box == nullptr) return;
    auto* grid = dynamic_cast<CRepeater*>(box->FindElement("rpt_item"));
    if (grid == nullptr) return;
    // Emptied before the list is checked, so a bad or empty list leaves no cells from an earlier
    // fill.
    grid->SetItemCount(0, true);
    const int count = items.GetCount();
    // The list holds pairs of item id and required count, so an odd length is refused whole rather
    // than shown in part.
    if (count <= 0 || count % 2 != 0) return;
    CKernel* kernel = box->GetKernel();
    const IPlayerItems* held = PlayerItems(kernel);
    const CItemStorage* bag = PlayerBag(kernel);
    CDataSystem* data = kernel != nullptr ? kernel->GetDataSystem() : nullptr;
    // The held counts and the item rows are both needed for a cell. The bag is not: without it the
    // cells are filled with a null record.
    if (held == nullptr || data == nullptr) return;
    // A list of 101, 5, 102, 1 gives two cells: item 101 with 5 required and item 102 with 1.
    for (int i = 0; i + 1 < count; i += 2) {
        const int id = items.GetInt(i);
        const int required = items.GetInt(i + 1);
        CElement* cell = grid->AddItems(1);
        if (cell == nullptr) continue;
        cell->SetTag(id);
        // The button needs the id as well as the cell, because the click handler passes on nothing
        // but its sender to find the item.
        if (CElement* button = cell->FindElement("btn_grid")) button->SetTag(id);
        FillItemCell(kernel, cell, GetItemSetting(*data, id), bag != nullptr ? bag->GetItem(id) : nullptr,
                     held->GetItemCount(id), required);
    }
}
