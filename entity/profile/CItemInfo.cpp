/*
 * Gives a stack's item id from its row, or 0 without one.
 */
#include "profile/CItemInfo.h"

#include "data/ItemTables.h"

int CItemInfo::GetItemId() const { return m_item != nullptr ? m_item->Id : 0; }
