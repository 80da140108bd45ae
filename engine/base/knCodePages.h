#pragma once

#include <string>

// Code the process ran once at start (library initialisers, the GL driver's
// load and its compiler's set-up, the kernel's start) and the read-only data
// that code read (tables, messages, the libraries' constants) stay resident
// until the system runs short, and count in the game's memory. Pages of a
// read-only file mapping that no write has changed can be dropped: a page
// used again is read back unchanged from the page cache. Any thread may call.
namespace knCodePages {

// One mapping as the kernel lists it in /proc/<pid>/smaps.
struct SMapping {
    std::string permissions;
    std::string path;
    long residentKilobytes = 0;
    // Pages of the mapping copied on a write (a relocation, a breakpoint).
    long anonymousKilobytes = 0;
};

// True for code or read-only data mapped privately from a file on disk,
// resident and unchanged (no page of it copied by a relocation).
bool IsDroppable(const SMapping& mapping);

// Drops the resident code and read-only data of the program and of the
// libraries loaded so far; the kilobytes given back (0 where the kernel's
// list cannot be read).
long DropStartupCode();

}  // namespace knCodePages
