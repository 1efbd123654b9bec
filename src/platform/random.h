#pragma once

#include <QByteArray>

namespace platform {

class Random {
public:
    virtual ~Random() = default;

    // Seeds the generator anew from a value that changes over time.
    virtual void reseed() = 0;

    // A uniformly distributed integer from low to high, both included.
    virtual int between(int low, int high) = 0;

    // Bytes nobody can foresee, from the operating system's cryptographic generator: for a secret.
    virtual QByteArray secret(int bytes) = 0;
};

}  // namespace platform
