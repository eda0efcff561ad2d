#pragma once

// Told when both searches of one StartSearch have ended. Called on a search
// thread: an implementation that touches a user interface moves the work to
// its own thread.
class IDiscoverResponser {
public:
    virtual void OnSearchFinished() = 0;

protected:
    ~IDiscoverResponser() = default;
};
