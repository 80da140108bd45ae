#pragma once

// Base of objects that own asynchronous loads (image resources, the shared
// battle resources, the skeleton cache, map layers): going away removes the
// object from every request still waiting.
class ResourceLoaded {
public:
    ResourceLoaded() = default;
    virtual ~ResourceLoaded();
};

// Base of the GUI elements, which track their own readiness.
class ResourceReady {};
