// The record file: a measurement as JSON in a versioned layout (described
// in runner/RECORD.md), and what `compare` reads back from one.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runner/measurement.h"

namespace runner {

constexpr const char* record_layout = "dmorv-run record";
constexpr int record_layout_version = 1;

nlohmann::json record_of(const Measurement& measurement);

// The figures of one record that a comparison uses.
struct Summary {
    std::string label;  // the file it came from
    std::string host;   // processor model
    std::string program;
    int copies = 1;
    double median = 0;
    double smallest = 0;
    double largest = 0;
    double spread_percent = 0;
    bool valid = false;
};

// Reads a record written by record_of; throws std::runtime_error naming
// what is wrong when the text is not one (not JSON, another layout, a
// later version, a record without a summary).
Summary summary_of_record(const nlohmann::json& record, const std::string& label);

}  // namespace runner
