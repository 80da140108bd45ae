/*
 * Counts references; the Release that takes 1 to 0 deletes.
 */
#include "base/knRef.h"

void knRef::Retain() { ++m_refCount; }

void knRef::Release() {
    const int32_t count = m_refCount;
    m_refCount = count - 1;
    if (count == 1) delete this;
}
