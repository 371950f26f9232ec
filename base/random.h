// The show's one random generator: U(n) is uniform on the real interval [0, n).
#pragma once

#include <cstdint>

namespace lightshow {

class Random {
public:
    virtual ~Random() = default;
    virtual double U(double n) = 0;
};

// Maps 53 random bits onto [0, n); never n itself, however the product rounds.
double scale_unit(uint64_t bits53, double n);

// PCG32 (XSH-RR), 53 random bits per draw.
class Pcg32 final : public Random {
public:
    explicit Pcg32(uint64_t seed);
    double U(double n) override;

private:
    uint32_t next();

    uint64_t state_ = 0;
};

}  // namespace lightshow
