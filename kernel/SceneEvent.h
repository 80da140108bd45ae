#pragma once

// The named events of the screens and entities ("SceneEvent_" names): a
// process-wide table from event name to its subscribers, created on the first
// raise or subscription and freed by the kernel's shutdown.

class CKernel;

// (kernel, event name, data, user data).
using SceneEventCallback = void (*)(CKernel* kernel, const char* name, void* data, void* userData);

// Calls every subscriber of the name, in subscription order, with the
// process-wide kernel; true when there was at least one. Subscribers added or
// removed by a callback count from the next raise.
bool RaiseSceneEvent(const char* name, void* data);
// False when that callback and user data already subscribe to the name.
bool AddSceneEventSubscriber(const char* name, SceneEventCallback callback, void* userData);
bool RemoveSceneEventSubscriber(const char* name, SceneEventCallback callback, void* userData);
void FreeSceneEventTable();
