/*
 * Reloads the domain, deleting the old one before the loader runs.
 */
#include "defs/CBehaviorTreeDefinitions.h"

void CBehaviorTreeDefinitions::Load() {
    m_domain.reset();
    if (m_loader) m_domain = m_loader(kFileName);
}
