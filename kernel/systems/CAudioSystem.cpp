#include "systems/CAudioSystem.h"

#include "systems/CSoundManager.h"

bool CAudioSystem::Init(CKernel* /*kernel*/) {
    // The sound device opens while the kernel starts, ahead of the systems
    // that need the GL driver (which a headless start loads beside them),
    // rather than in the first frame, before the logo's picture is asked for.
    CSoundManager::GetInstance();
    return true;
}

bool CAudioSystem::Exit(CKernel* /*kernel*/) {
    CSoundManager::Shutdown();
    return true;
}

void CAudioSystem::OnUpdate(CKernel* /*kernel*/, float /*dt*/) { CSoundManager::GetInstance(); }

void CAudioSystem::PlayMusic(const std::string& path, bool loop) {
    if (path == m_musicPath) return;
    CSoundManager* sound = CSoundManager::GetInstance();
    if (!m_musicPath.empty()) sound->StopMusic();
    sound->PreloadMusic(path);
    sound->PlayMusic(loop);
    m_musicPath = path;
}
