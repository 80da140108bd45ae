/*
 * Drives the kernel singleton through start, a fixed-step loop of update then draw, and shutdown.
 */
#include "KernelRunner.h"

#include <sys/utsname.h>

#include "CKernel.h"
#include "base/knLog.h"

int RunHeadlessFrames(int frames) {
    if (frames < 0) {
        KN_LOG_ERROR("Kernel: cannot run %d frames", frames);
        return 1;
    }
    utsname system = {};
    const char* machine = uname(&system) == 0 ? system.machine : "";
    CKernel* kernel = CKernel::GetInstance();
    kernel->Start(1334, 750, 0, 0, nullptr, machine);
    // Zero frames still start the kernel and shut it down.
    for (int i = 0; i < frames; ++i) {
        kernel->Update(1.0f / 60.0f);
        kernel->Draw();
    }
    kernel->Shutdown();
    return 0;
}
