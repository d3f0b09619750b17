// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <random>

namespace updater {

// The entry number for fraction r (0 <= r < 1) among entries 0..last, each equally likely.
std::int16_t drawEntry(float r, std::int16_t last);

// Uniform single-precision fractions in [0, 1), seeded from the clock when made.
class Fractions {
public:
    Fractions();
    explicit Fractions(std::uint64_t seed);
    // Never 1: built from 24 random bits, which a float holds exactly.
    float next();

private:
    std::mt19937_64 engine_;
};

} // namespace updater
