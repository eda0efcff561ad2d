#pragma once

// Told once when both searches of one StartSearch have ended, off the
// caller's thread as a rule (include/THREADS.md says which thread).
class IDiscoverResponser {
public:
    virtual void OnSearchFinished() = 0;

protected:
    ~IDiscoverResponser() = default;
};
