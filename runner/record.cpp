/*
 * Turns a Measurement into JSON and reads the figures for a comparison back from such JSON.
 * record_of builds the tree from nested helpers, run by run, copy by copy and pass by pass, and
 * mostly writes null for an absent figure so that its key stays present. summary_of_record goes
 * the other way: it checks layout and version before it looks at a figure, insists on the four
 * numbers of the spread and takes defaults for missing descriptive fields. Both sides spell the
 * keys out, so a renamed key has to change in both.
 */
#include "runner/record.h"

#include <stdexcept>

namespace runner {

namespace {

using nlohmann::json;

template <typename T>
json optional_value(const std::optional<T>& value) {
    // Both arms are made json explicitly, since the two sides of a conditional need a common type.
    return value ? json(*value) : json(nullptr);
}

// Numbers the pass by its place in the list, from 1, not by the number the program printed. "rate"
// comes from pass_rate, while "rate_shown" tells whether the report itself held a readable rate. A
// negative time means the moment was not seen and becomes null.
json pass_record(const Pass& pass, std::size_t index) {
    return json{{"pass", index + 1},
                {"inner", optional_value(pass.inner)},
                {"outer", optional_value(pass.outer)},
                {"seconds", optional_value(pass.seconds)},
                {"rate", optional_value(pass_rate(pass))},
                {"rate_shown", pass.rate.has_value()},
                {"started", pass.started_at >= 0 ? json(pass.started_at) : json(nullptr)},
                {"ended", pass.ended_at >= 0 ? json(pass.ended_at) : json(nullptr)}};
}

json failure_record(const std::optional<Failure>& failure) {
    // nullptr converts to a JSON null, so the key "failure" is present for a copy without one too.
    if (!failure) return nullptr;
    return json{{"code", failure->code},
                {"context", failure->context},
                {"message", failure->message},
                {"position", failure->position}};
}

// Keeps the raw output and error text next to what was read from them, so a record can be checked
// against its source.
json copy_record(const CopyRun& copy, std::size_t index) {
    json passes = json::array();
    for (std::size_t i = 0; i < copy.report.passes.size(); ++i) passes.push_back(pass_record(copy.report.passes[i], i));
    json summary = nullptr;
    // Null unless the report had its time error line, which is what sets has_summary; the single
    // figures can still be null inside it.
    if (copy.report.has_summary) {
        summary = json{{"time_error", optional_value(copy.report.time_error)},
                       {"rate_error", optional_value(copy.report.rate_error)},
                       {"percent_error", optional_value(copy.report.percent_error)}};
    }
    return json{{"copy", index + 1},
                {"processor", copy.processor >= 0 ? json(copy.processor) : json(nullptr)},
                {"status", copy.ending.exited ? json(copy.ending.status) : json(nullptr)},
                {"signal", copy.ending.exited ? json(nullptr) : json(copy.ending.status)},
                {"valid", copy.valid()},
                {"problems", copy.problems},
                {"passes", passes},
                {"summary", summary},
                {"warning", copy.report.warning},
                {"failure", failure_record(copy.report.failure)},
                {"output", copy.output},
                {"error", copy.error}};
}

// Serves the runs of all copies and the single runs alike. A run of one copy has nothing to
// overlap with, so its "overlap" is null.
json runs_record(const std::vector<Run>& runs) {
    json list = json::array();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        json copies = json::array();
        for (std::size_t c = 0; c < run.copies.size(); ++c) copies.push_back(copy_record(run.copies[c], c));
        list.push_back(json{{"run", r + 1},
                            {"copies", copies},
                            {"rate", optional_value(run.machine_rate())},
                            {"overlap", run.copies.size() > 1 ? json(run.overlap) : json(nullptr)},
                            {"overlapped", run.overlapped},
                            {"valid", run.valid()}});
    }
    return list;
}

json spread_record(const std::optional<Spread>& spread) {
    if (!spread) return nullptr;
    return json{{"median", spread->median},
                {"smallest", spread->smallest},
                {"largest", spread->largest},
                {"spread_percent", spread->percent}};
}

[[noreturn]] void not_a_record(const std::string& label, const std::string& why) {
    // Throws in every case; [[noreturn]] lets the callers go on as if their check had passed,
    // without an else branch.
    throw std::runtime_error(label + " is not a dmorv-run record: " + why);
}

double number_at(const json& object, const char* key, const std::string& label) {
    // The order matters: on a const json, operator[] with a missing key is undefined behaviour, so
    // contains has to be asked first.
    if (!object.contains(key) || !object[key].is_number()) not_a_record(label, std::string("no number \"") + key + "\"");
    return object[key].get<double>();
}

}  // namespace

nlohmann::json record_of(const Measurement& m) {
    json build = nullptr;
    // "build" stays null for a program whose compiler was not recorded.
    if (m.program.build) {
        build = json{{"compiler", m.program.build->compiler},
                     {"version", m.program.build->version},
                     {"flags", m.program.build->flags}};
    }
    json probes = json::array();
    for (const ProbeRecord& probe : m.probes) {
        probes.push_back(json{{"inner", probe.counts.inner},
                              {"outer", probe.counts.outer},
                              {"within_clock_step", probe.within_clock_step},
                              {"second_seconds", probe.second_seconds},
                              {"second_rate", probe.second_rate}});
    }
    json summary = spread_record(m.summary());
    // Without a spread the keys below still need an object to go into. "median" is then missing,
    // which is how summary_of_record recognises a record with no valid run.
    if (summary.is_null()) summary = json::object();
    summary["rates"] = m.copies > 1 ? "machine rate: sum of the copies' second-pass rates" : "second-pass rate";
    summary["runs"] = m.runs.size();
    // Counts the runs that gave a rate, not those that pass Run::valid: of 3 runs with one lacking
    // a rate, "runs" is 3 and "valid_runs" 2.
    summary["valid_runs"] = m.rates().size();
    summary["valid"] = m.valid();
    summary["single"] = spread_record(m.single_summary());
    summary["scaling_efficiency"] = optional_value(m.scaling_efficiency());
    // The library reads a braced list as an object when each element is a pair that starts with a
    // string; an element of another shape would turn the whole list into an array.
    return json{{"layout", record_layout},
                {"layout_version", record_layout_version},
                {"started", m.started},
                {"host",
                 {{"processor", m.host.processor},
                  {"processors", m.host.processors},
                  {"system", m.host.system},
                  {"kernel", m.host.kernel}}},
                {"program",
                 {{"path", m.program.path}, {"name", m.program.name}, {"checked", m.program.checked}, {"build", build}}},
                {"counts",
                 {{"inner", m.counts.inner},
                  {"outer", m.counts.outer},
                  {"calibrated", m.calibrated},
                  {"seconds", m.calibrated ? json(m.seconds) : json(nullptr)},
                  {"clamped", m.clamped},
                  {"probes", probes}}},
                {"copies", m.copies},
                {"repeat", m.repeat},
                {"runs", runs_record(m.runs)},
                {"single_runs", runs_record(m.single_runs)},
                {"summary", summary}};
}

Summary summary_of_record(const nlohmann::json& record, const std::string& label) {
    // The tests run from left to right, each making the next one legal: first an object, then the
    // key, then its value.
    if (!record.is_object() || !record.contains("layout") || record["layout"] != record_layout) {
        not_a_record(label, "its \"layout\" is not \"" + std::string(record_layout) + "\"");
    }
    if (!record.contains("layout_version") || !record["layout_version"].is_number_integer()) {
        not_a_record(label, "no \"layout_version\"");
    }
    const int version = record["layout_version"].get<int>();
    // A later layout may have given keys another meaning, so it is refused rather than read in
    // part. With record_layout_version at 1, a record of version 2 throws and the message names
    // the range.
    if (version < 1 || version > record_layout_version) {
        throw std::runtime_error(label + " has layout version " + std::to_string(version) +
                                 ", this dmorv-run reads version 1 to " + std::to_string(record_layout_version));
    }
    if (!record.contains("summary") || !record["summary"].is_object()) not_a_record(label, "no \"summary\"");
    const json& summary = record["summary"];
    // Asked before number_at, because such a record is well formed and deserves its own message
    // rather than "is not a dmorv-run record".
    if (!summary.contains("median")) {
        throw std::runtime_error(label + " holds no valid run to compare");
    }
    Summary result;
    result.label = label;
    result.median = number_at(summary, "median", label);
    result.smallest = number_at(summary, "smallest", label);
    result.largest = number_at(summary, "largest", label);
    result.spread_percent = number_at(summary, "spread_percent", label);
    // value returns the default when the key is missing; a record that does not say it is valid
    // counts as not valid.
    result.valid = summary.value("valid", false);
    // Host and program only describe the record, so their absence leaves empty strings and is no
    // error.
    if (record.contains("host") && record["host"].is_object()) {
        result.host = record["host"].value("processor", std::string());
    }
    if (record.contains("program") && record["program"].is_object()) {
        result.program = record["program"].value("name", std::string());
    }
    // A record without the key is taken as a run of one copy.
    result.copies = record.value("copies", 1);
    return result;
}

}  // namespace runner
