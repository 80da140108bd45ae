#pragma once

// The second-phase set-up of an object: OnInit runs once, through
// EnsureInited, and the flag (the record's Inited) is saved with the object,
// so that an object loaded already set up never runs it again.
class CBattleInitableInfo {
protected:
    bool m_inited = false;

public:
    virtual ~CBattleInitableInfo() = default;

    virtual void SetInited(bool inited) { m_inited = inited; }
    virtual void EnsureInited() {
        if (m_inited) {
            return;
        }
        OnInit();
        m_inited = true;
    }
    virtual void OnInit() {}
    bool IsInited() const { return m_inited; }
};
