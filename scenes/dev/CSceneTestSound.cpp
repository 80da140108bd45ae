/*
 * Fills a list with the names of the sound files and plays the one whose row is tapped. Init ties
 * the two buttons to static handlers, and OnEntry builds m_sounds and makes one row for each
 * entry. Row and vector share one index, which is the only link between a tap and its file: the
 * sounds handler climbs from the tapped button to its row, takes that row's index and reads
 * m_sounds with it. Reordering one without the other would play the wrong sound.
 */
#include "dev/CSceneTestSound.h"

#include "CKernel.h"
#include "SGuiEventRecord.h"
#include "ports/ISceneManager.h"
#include "systems/CSoundManager.h"
#include "widgets/CLabel.h"
#include "widgets/CRepeater.h"
#include "widgets/CRepeaterItem.h"

namespace {

// Every sound effect of the game, in the list's order.
const char* const kSoundFiles[CSceneTestSound::kSoundCount] = {
    "defeat.wav",           "sfx_archery.wav",      "sfx_archery2.wav",    "sfx_archery3.wav",
    "sfx_archery4.wav",     "sfx_archery5.wav",     "sfx_await.wav",       "sfx_bell.wav",
    "sfx_block1.wav",       "sfx_blunt.wav",        "sfx_book1.wav",       "sfx_Bugle.wav",
    "sfx_build.wav",        "sfx_burn.wav",         "sfx_burning.wav",     "sfx_cancel.wav",
    "sfx_cavalrymove.wav",  "sfx_chaos.wav",        "sfx_click.wav",       "sfx_click2.wav",
    "sfx_conquest.wav",     "sfx_cursor.wav",       "sfx_deal_cards.wav",  "sfx_destroy.wav",
    "sfx_dfire.wav",        "sfx_down.wav",         "sfx_draft.wav",       "sfx_elephant_move.wav",
    "sfx_exp.wav",          "sfx_explode.wav",      "sfx_flip.wav",        "sfx_flop.wav",
    "sfx_flop_end.wav",     "sfx_general.wav",      "sfx_gflip.wav",       "sfx_golddrop.wav",
    "sfx_gunfire2.wav",     "sfx_hit.wav",          "sfx_hit2.wav",        "sfx_horn.wav",
    "sfx_knife.wav",        "sfx_knife1.wav",       "sfx_knife2.wav",      "sfx_knife3.wav",
    "sfx_knifestrike1.wav", "sfx_knifestrike2.wav", "sfx_lancer1.wav",     "sfx_lancer2.wav",
    "sfx_lancer3.wav",      "sfx_lancer4.wav",      "sfx_lancer5.wav",     "sfx_leg.wav",
    "sfx_leg_heavy.wav",    "sfx_lvup.wav",         "sfx_lvup2.wav",       "sfx_lvup3.wav",
    "sfx_metal_impact.wav", "sfx_miss.wav",         "sfx_naval.wav",       "sfx_naval_gun.wav",
    "sfx_occupy.wav",       "sfx_percussion.wav",   "sfx_pierce.wav",      "sfx_pop.wav",
    "sfx_pop2.wav",         "sfx_pop3.wav",         "sfx_rankup.wav",      "sfx_rock.wav",
    "sfx_rocket.wav",       "sfx_rockhit.wav",      "sfx_rockmachine.wav", "sfx_rockmachine2.wav",
    "sfx_select.wav",       "sfx_shiphit.wav",      "sfx_shop.wav",        "sfx_slide.wav",
    "sfx_start.wav",        "sfx_stone.wav",        "sfx_strike.wav",      "sfx_switch1.wav",
    "sfx_switch2.wav",      "sfx_trebuchet.wav",    "sfx_turn_book.wav",   "sfx_up.wav",
    "sfx_war.wav",          "shovel.wav",           "victory.wav",
};

// Climbs the parent chain from the element itself and returns the nearest enclosing repeater item,
// so the tapped button may sit at any depth in its row. A null start, or a chain without an item,
// gives null.
CRepeaterItem* ItemOf(CElement* element) {
    for (CElement* at = element; at != nullptr; at = at->GetParent()) {
        if (auto* item = dynamic_cast<CRepeaterItem*>(at)) return item;
    }
    return nullptr;
}

}  // namespace

// One handler serves the button of every row, as the name "btn_sounds" is the same in each; the
// handler must therefore find the row from the sender.
bool CSceneTestSound::Init(CKernel* kernel) {
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_close", &CSceneTestSound::GuiEvent_OnBtnCloseClick);
    RegisterGuiEvent(SGuiEventRecord::kEventClick, "btn_sounds", &CSceneTestSound::GuiEvent_OnBtnSoundsClick);
    m_audio = kernel != nullptr ? kernel->GetSystem("AudioSystem") : nullptr;
    return true;
}

bool CSceneTestSound::OnEntry(const IVarSet& /*arguments*/) {
    if (!LoadForm("form_test_sound", true)) return true;
    // Cleared first: a second entry lists every sound once, not twice.
    m_sounds.clear();
    // The stored string is the full path handed to the player, and the row's label shows it too:
    // index 0 holds "audio/defeat.wav" and reads "(1)audio/defeat.wav".
    for (const char* file : kSoundFiles) m_sounds.push_back(std::string("audio/") + file);
    auto* rows = dynamic_cast<CRepeater*>(FindElement("rpt_sounds"));
    if (rows == nullptr) return true;
    const int count = static_cast<int>(m_sounds.size());
    rows->SetItemCount(count, true);
    // The repeater is made as tall as all its rows together: with rows 40 high, 87 sounds give
    // 3480.
    rows->SetHeight(rows->GetItemHeight() * static_cast<float>(count));
    for (int i = 0; i < rows->GetItemCount(); ++i) {
        CRepeaterItem* item = rows->GetItem(i);
        auto* label = item != nullptr ? dynamic_cast<CLabel*>(item->FindElement("lbl_sounds")) : nullptr;
        if (label != nullptr)
            label->SetString("(" + std::to_string(i + 1) + ")" + m_sounds[static_cast<size_t>(i)]);
    }
    return true;
}

void CSceneTestSound::GuiEvent_OnBtnCloseClick(CKernel* /*kernel*/, CElement* /*sender*/, CSceneBase* scene) {
    if (ISceneManager* manager = scene->GetSceneManager()) manager->CloseScene(scene->GetName());
}

// The index is checked against m_sounds before use, so a row without a matching entry plays
// nothing.
void CSceneTestSound::GuiEvent_OnBtnSoundsClick(CKernel* /*kernel*/, CElement* sender, CSceneBase* scene) {
    auto* self = dynamic_cast<CSceneTestSound*>(scene);
    const CRepeaterItem* item = ItemOf(sender);
    if (self == nullptr || item == nullptr) return;
    const int index = item->GetIndex();
    if (index < 0 || index >= static_cast<int>(self->m_sounds.size())) return;
    CSoundManager::GetInstance()->PlayEffect(self->m_sounds[static_cast<size_t>(index)], false);
}
