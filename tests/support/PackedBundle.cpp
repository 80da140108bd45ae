#include "PackedBundle.h"

#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"

CPackedBundle::CPackedBundle() { Use(GetRoot()); }

CPackedBundle::~CPackedBundle() { Use(""); }

std::string CPackedBundle::GetRoot() { return MF_BINARY_DIR "/res"; }

void CPackedBundle::Use(const std::string& root) {
    knFileUtils::DestroyInstance();
    knFileUtilsLinux::SetBundleRoot(root);
}
