#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CKernel;

// The base of every system, entity and scene: a kernel back-pointer, a list of
// named child entities it owns, and the steps through which the kernel
// initialises, updates, draws and ends it.
class IEntity {
public:
    struct SChild {
        std::string name;
        std::unique_ptr<IEntity> entity;
    };

protected:
    CKernel* m_kernel = nullptr;
    std::vector<SChild> m_children;

public:
    IEntity() = default;
    // Every child gets Exit and is deleted, in list order.
    virtual ~IEntity();
    IEntity(const IEntity&) = delete;
    IEntity& operator=(const IEntity&) = delete;

    // The kernel does not test the result.
    virtual bool Init(CKernel* kernel) = 0;
    // Called before the object is deleted.
    virtual bool Exit(CKernel* kernel) = 0;
    virtual void OnUpdate(CKernel* /*kernel*/, float /*dt*/) {}
    virtual void OnPostUpdate(CKernel* /*kernel*/, float /*dt*/) {}
    virtual void PreRender(CKernel* /*kernel*/) {}
    virtual void Render(CKernel* /*kernel*/) {}
    virtual void OnServerTime(CKernel* /*kernel*/, int64_t /*serverTime*/) {}
    // OnUpdate, then every child's Update with the same dt.
    virtual void Update(CKernel* kernel, float dt);
    // OnPostUpdate of this object only; children are not visited.
    virtual void PostUpdate(CKernel* kernel, float dt);

    // PreRender (Render) of this object, then of every child, depth first.
    void PreRenderTree(CKernel* kernel);
    void RenderTree(CKernel* kernel);

    CKernel* GetKernel() const { return m_kernel; }
    void SetKernel(CKernel* kernel) { m_kernel = kernel; }

    // Takes the child, gives it this object's kernel and returns it.
    IEntity* AddChild(const std::string& name, std::unique_ptr<IEntity> child);
    const std::vector<SChild>& GetChildren() const { return m_children; }
};
