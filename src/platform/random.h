#pragma once

namespace platform {

class Random {
public:
    virtual ~Random() = default;

    // Seeds the generator anew from a value that changes over time.
    virtual void reseed() = 0;

    // A uniformly distributed integer from low to high, both included.
    virtual int between(int low, int high) = 0;
};

}  // namespace platform
