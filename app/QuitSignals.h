#pragma once

// SIGTERM, SIGINT and SIGHUP ask the running host to quit: its frame loop
// ends and the game shuts down through the normal quit path, which saves.
void InstallQuitSignals();
// True once a quit signal has arrived.
bool IsQuitRequested();
// True once the game itself asked to end (the kernel is quitting).
bool IsGameQuitting();
// Forgets an earlier signal (a new run in the same process).
void ClearQuitRequest();
