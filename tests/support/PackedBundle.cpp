#include "PackedBundle.h"

#include "TestPaths.h"
#include "base/knLog.h"
#include "file/knFileUtils.h"
#include "file/knFileUtilsLinux.h"
#include "resource/ResourceSystemMT.h"

CPackedBundle::CPackedBundle() { Use(GetRoot()); }

CPackedBundle::~CPackedBundle() { Use(""); }

std::string CPackedBundle::GetRoot() { return testsupport::BinaryDir() + "/res"; }

void CPackedBundle::Use(const std::string& root) {
    // A running kernel's loader reads files on its worker thread: it finishes
    // what it was given before the file utilities are replaced under it.
    ResourceSystemMT* loader = ResourceSystemMT::PeekInstance();
    if (loader != nullptr && loader->HasWorkerThread() && !loader->WaitForRequests(3000))
        KN_LOG_WARNING("PackedBundle: the loader is still busy");
    knFileUtils::DestroyInstance();
    knFileUtilsLinux::SetBundleRoot(root);
}
