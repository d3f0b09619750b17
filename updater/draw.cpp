// SPDX-FileCopyrightText: 2026 Quibble & Lark Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "draw.h"

#include <chrono>
#include <cmath>

namespace updater {

std::int16_t drawEntry(float r, std::int16_t last) {
    // r has 24 significant bits and last + 1 at most 16, so the product is exact in a double
    // and its floor never reaches last + 1.
    const double scaled = static_cast<double>(r) * (static_cast<double>(last) + 1.0);
    return static_cast<std::int16_t>(std::floor(scaled));
}

namespace {

std::seed_seq clockSeed() {
    // Nanoseconds, so runs started within the same second still draw independently.
    const auto now =
        static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    const auto ticks =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return std::seed_seq{std::uint32_t(now), std::uint32_t(now >> 32), std::uint32_t(ticks),
                         std::uint32_t(ticks >> 32)};
}

} // namespace

Fractions::Fractions() {
    std::seed_seq seed = clockSeed();
    engine_.seed(seed);
}

Fractions::Fractions(std::uint64_t seed)
    : engine_(seed) {}

float Fractions::next() {
    return static_cast<float>(engine_() >> 40) * 0x1p-24f;
}

} // namespace updater
