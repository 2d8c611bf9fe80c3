/*
 * Reduces a measurement's runs to rates, their spread and a scaling figure. A run without a
 * machine rate is left out of the list rather than counted as zero, so a spread may rest on fewer
 * runs than were made.
 */
#include "runner/measurement.h"

namespace runner {

namespace {

std::vector<double> rates_of(const std::vector<Run>& runs) {
    std::vector<double> rates;
    for (const Run& run : runs) {
        if (const std::optional<double> rate = run.machine_rate()) rates.push_back(*rate);
    }
    return rates;
}

}  // namespace

std::vector<double> Measurement::rates() const { return rates_of(runs); }

std::optional<Spread> Measurement::summary() const { return spread_of(rates()); }

std::optional<Spread> Measurement::single_summary() const {
    if (copies <= 1) return std::nullopt;
    return spread_of(rates_of(single_runs));
}

std::optional<double> Measurement::scaling_efficiency() const {
    const std::optional<Spread> together = summary(), alone = single_summary();
    if (!together || !alone || alone->median <= 0) return std::nullopt;
    // 1 means no loss by sharing the machine: 4 copies with a median of 360 together and 100 alone
    // give 360 / (4 * 100) = 0.9.
    return together->median / (copies * alone->median);
}

bool Measurement::valid() const {
    if (runs.empty()) return false;
    for (const Run& run : runs) {
        if (!run.valid()) return false;
    }
    for (const Run& run : single_runs) {
        if (!run.valid()) return false;
    }
    return true;
}

}  // namespace runner
