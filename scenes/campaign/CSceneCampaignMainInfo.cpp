/*
 * Fills the chapter information form by BaseId: with BaseId 3 the photo is chapter_photo_3.png and
 * the description's text key is campaign_desc_3.
 */
#include "campaign/CSceneCampaignMainInfo.h"

#include "builders/BuilderTools.h"
#include "data/StageTables.h"
#include "ports/ISceneManager.h"

using namespace PublicMethod;

void CSceneCampaignMainInfo::FillContent() {
    SetTextureOf(FindElement("img_chapter_photo"),
                 Format("image/chapterphotos/chapter_photo_%d.png", m_chapter->BaseId));
    SetTextKey(FindElement("lbl_chapter_desc"), Format("campaign_desc_%d", m_chapter->BaseId));
}
