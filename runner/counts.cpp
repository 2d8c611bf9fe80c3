#include "runner/counts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace runner {

namespace {

long long largest_outer(long long inner) { return largest_product / (2 * inner); }

}  // namespace

bool products_fit(const Counts& counts) {
    return counts.inner >= 1 && counts.outer >= 1 && counts.inner <= largest_product / 2 &&
           counts.outer <= largest_outer(counts.inner);
}

Counts split_product(long long product) {
    if (product < 1) product = 1;
    const long long inner = product < calibrated_inner ? product : calibrated_inner;
    long long outer = (product + inner - 1) / inner;
    if (outer > largest_outer(inner)) outer = largest_outer(inner);
    return Counts{inner, outer};
}

std::optional<Counts> next_probe(const Counts& done, const Probe& probe) {
    const long long product = done.inner * done.outer;
    if (!probe.within_clock_step && probe.second_seconds >= probe_seconds) return std::nullopt;
    // Too short to tell: ten times the work, or, once the clock shows a
    // few steps, enough to reach the probe length with a margin.
    double factor = 10;
    if (!probe.within_clock_step && probe.second_seconds >= 0.05) {
        factor = std::ceil(probe_seconds * 1.2 / probe.second_seconds);
    }
    const double wanted = static_cast<double>(product) * factor;
    const Counts next = split_product(static_cast<long long>(std::min(wanted, 1e15)));
    if (next.inner * next.outer <= product) {
        throw std::runtime_error("the probe runs reached the largest counts that fit and their second pass still "
                                 "lasted less than half a second: the program's clock does not advance");
    }
    return next;
}

Choice counts_for(double rate, double seconds) {
    // A first pass of INNER x OUTER lasts INNER x OUTER x 100 / rate seconds.
    const double wanted = std::ceil(seconds * 1.1 * rate / 100.0);
    Choice choice;
    const double capped = std::min(wanted, static_cast<double>(largest_product));
    choice.counts = split_product(static_cast<long long>(capped));
    choice.clamped = static_cast<double>(choice.counts.inner) * static_cast<double>(choice.counts.outer) < wanted;
    return choice;
}

}  // namespace runner
