/*
 * Two actions that need no later frame: one does nothing, the other calls a stored function; both
 * finish in OnBegin.
 */
#include "defs/CMovieActions.h"

CMovieActionNone::CMovieActionNone() : CMovieAction(kNode) {}

CMovieActionNone::CMovieActionNone(const CXmlNode& element) : CMovieAction(kNode, element) {}

// Overridden so that a duplicate keeps this class; Duplicate adds the common attributes.
std::unique_ptr<CMovieAction> CMovieActionNone::Clone() const { return std::make_unique<CMovieActionNone>(); }

CMovieActionCallback::CMovieActionCallback(std::function<void()> callback)
    : CMovieAction("callback"), m_callback(std::move(callback)) {}

std::unique_ptr<CMovieAction> CMovieActionCallback::Clone() const {
    return std::make_unique<CMovieActionCallback>(m_callback);
}

void CMovieActionCallback::OnBegin() {
    // Tick gets here only after Prepare has found a function, so the call cannot hit an empty one.
    m_callback();
    SetFinished();
}
