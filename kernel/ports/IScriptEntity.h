#pragma once

#include "IEntity.h"

// What the screens and maps use of the entity "Script": the handler chosen
// by code and the object it works on (not owned; null for none).
class IScriptEntity : public IEntity {
protected:
    int m_handlerCode = 0;
    void* m_target = nullptr;

public:
    void SelectHandler(int code, void* target) {
        m_handlerCode = code;
        m_target = target;
    }
    int GetHandlerCode() const { return m_handlerCode; }
    void* GetTarget() const { return m_target; }
};
