#include "CGuideTouchHandler.h"

bool CGuideTouchHandler::OnTouchBegan(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {
    return false;
}

bool CGuideTouchHandler::OnTouchMoved(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {
    return false;
}

bool CGuideTouchHandler::OnTouchEnded(CKernel* /*kernel*/, int /*id*/, float /*x*/, float /*y*/) {
    return false;
}
