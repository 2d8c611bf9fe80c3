// dmorv-run: runs the benchmark with calibrated counts, several times and
// in several copies at once, and keeps the figures as a table, a JSON
// record and CSV rows; `dmorv-run compare` sets records side by side.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>

#include "runner/compare.h"
#include "runner/measure.h"
#include "runner/record.h"
#include "runner/table.h"

#ifndef DMORV_RUN_VERSION
// Used when the build defines no version. It must be a string literal, since main_of() joins it to
// "dmorv-run " by placing the two side by side.
#define DMORV_RUN_VERSION "1.0.0"
#endif

namespace runner {
namespace {

constexpr int status_valid = 0;
constexpr int status_not_valid = 1;  // a run not valid, a calibration or a file that failed
constexpr int status_bad_use = 2;
// The shell's convention for a program ended by an interrupt: 128 plus 2, the number of SIGINT.
constexpr int status_interrupted = 130;

// Thrown for input the user has to correct; main_of() prints the message and returns
// status_bad_use. It is not a std::exception, so it needs its own handler there.
struct BadUse {
    std::string message;
};

// A count on the command line: decimal digits only, 1 to 2147483647.
long long positive_count(const std::string& option, const std::string& text) {
    // At most ten digits keep strtoll within range, as 9999999999 still fits a long long; the
    // limit itself is checked afterwards. Signs, blanks and an empty text are refused.
    bool digits = !text.empty() && text.size() <= 10;
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    const long long value = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    if (!digits || value < 1 || value > largest_product) {
        throw BadUse{option + ": \"" + text + "\" is not a positive integer (1 to 2147483647)"};
    }
    return value;
}

double positive_seconds(const std::string& text) {
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(text.c_str(), &end);
    // The end pointer must reach the last character, which refuses "10s"; errno catches "1e400",
    // and isfinite refuses "inf" and "nan", which strtod accepts. An empty text needs its own
    // test, because there the end pointer matches.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(value) || value <= 0 ||
        value > 3600) {
        throw BadUse{"--seconds: \"" + text + "\" is not a number of seconds above 0 and up to 3600"};
    }
    return value;
}

// The compiler and flags come from macros set by the build; without DMORV_RUN_COMPILER every name
// gives nothing.
std::optional<Build> build_of(const std::string& name) {
#ifdef DMORV_RUN_COMPILER
    if (name == "dmorv32") return Build{DMORV_RUN_COMPILER, DMORV_RUN_COMPILER_VERSION, DMORV32_FLAGS};
    if (name == "dmorv") return Build{DMORV_RUN_COMPILER, DMORV_RUN_COMPILER_VERSION, DMORV_FLAGS};
#else
    (void)name;
#endif
    return std::nullopt;
}

// The program to run: dmorv32 or dmorv beside this one, or a path. Its
// build is known when it is one of the two beside this one.
ProgramInfo resolve_program(const std::string& asked) {
    ProgramInfo program;
    program.name = asked;
    std::string path = asked;
    // Only the two bare names are looked up beside this program; anything else is used as the path
    // it is.
    if (asked == "dmorv32" || asked == "dmorv") path = own_folder() + "/" + asked;
    if (!is_executable_file(path)) {
        throw BadUse{"--program: " + path + " does not exist or is not an executable file"};
    }
    program.path = absolute_path(path);
    for (const char* sibling : {"dmorv32", "dmorv"}) {
        // Both sides go through absolute_path(), so a sibling named by its path gets its build
        // details as well as one named by its bare name.
        if (absolute_path(own_folder() + "/" + sibling) == program.path) program.build = build_of(sibling);
    }
    return program;
}

// Returns one processor for each copy, so the length of the list is the number of copies. A number
// takes that many from the front of the usable ones, and asking for more than there are is bad
// use.
std::vector<int> processors_for(const std::string& copies) {
    const std::vector<int> usable = usable_processors();
    if (copies == "all") return usable;
    const long long count = positive_count("--copies", copies);
    if (count > static_cast<long long>(usable.size())) {
        throw BadUse{"--copies: " + copies + " copies need as many processors, this process may use " +
                     std::to_string(usable.size())};
    }
    return std::vector<int>(usable.begin(), usable.begin() + count);
}

std::string utc_now() {
    const std::time_t now = std::time(nullptr);
    // The formatted time takes 20 characters and a terminating null, well within the 32.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return text;
}

bool write_file(const std::string& path, const std::string& contents) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << contents;
    // Closed before the test, because buffered data may fail to reach the disk only at this point.
    // A failed open leaves the stream in error as well, so one test covers both.
    file.close();
    if (!file) {
        std::cerr << "dmorv-run: cannot write " << path << "\n";
        return false;
    }
    return true;
}

// The numbers stay text until run_measurement() checks them, so that a message can quote what was
// typed. An empty string means the option was not given.
struct MeasureOptions {
    std::string program = "dmorv32";
    std::string seconds;
    std::string inner, outer, repeat = "3", copies = "1";
    std::string json, csv;
    bool quiet = false;
};

// Checks the options, resolves and identifies the program, measures, then prints and stores the
// figures. Bad use leaves as an exception before measuring starts; later failures return a status.
int run_measurement(const MeasureOptions& options, bool seconds_given) {
    Plan plan;
    // True when exactly one of the two is empty.
    if (options.inner.empty() != options.outer.empty()) throw BadUse{"--inner and --outer go together"};
    if (!options.inner.empty()) {
        if (seconds_given) throw BadUse{"--seconds calibrates the counts; it does not go with --inner and --outer"};
        const Counts counts{positive_count("--inner", options.inner), positive_count("--outer", options.outer)};
        // With an inner count of 1000 the largest outer count that fits is 1073741, since 2 x 1000
        // x 1073742 exceeds 2147483647.
        if (!products_fit(counts)) {
            throw BadUse{"--inner x --outer x 2 (the second pass's product) must stay within 2147483647, or the "
                         "rate comes from a wrapped product"};
        }
        // Setting the counts is what makes measure() skip the calibration.
        plan.counts = counts;
    }
    // Otherwise the plan keeps its own default length.
    if (seconds_given) plan.seconds = positive_seconds(options.seconds);
    plan.repeat = static_cast<int>(positive_count("--repeat", options.repeat));
    if (plan.repeat > 1000) throw BadUse{"--repeat: at most 1000 runs"};
    plan.processors = processors_for(options.copies);

    Measurement m;
    m.program = resolve_program(options.program);
    plan.program = m.program.path;
    // No identity means an interrupt; a program that ran but is not the benchmark comes back with
    // its flag unset and is bad use.
    const std::optional<Identity> identity = identify(plan.program);
    if (!identity) {
        std::cerr << "dmorv-run: interrupted\n";
        return status_interrupted;
    }
    if (!identity->benchmark) {
        throw BadUse{"--program: " + m.program.path +
                     " is not this benchmark: given no input, it did not ask for the inner loop count and report "
                     "the end of the input"};
    }
    m.program.checked = identity->checked;
    m.started = utc_now();
    m.host = describe_host();

    Progress progress(!options.quiet && error_is_terminal());
    // On success measure() clears the progress line itself; the two other ways out clear it here,
    // before their message is printed.
    try {
        if (!measure(plan, m, progress)) {
            progress.clear();
            std::cerr << "dmorv-run: interrupted; every copy it started is stopped\n";
            return status_interrupted;
        }
    } catch (const CalibrationFailed& failure) {
        progress.clear();
        std::cerr << "dmorv-run: calibration failed: " << failure.message << "\n";
        return status_not_valid;
    }
    // The table goes out before the files are written, so a file that fails does not lose the
    // figures.
    std::cout << table_of(m) << std::flush;
    bool written = true;
    if (!options.json.empty()) written = write_file(options.json, record_of(m).dump(2) + "\n") && written;
    // The call stands left of the &&, so the CSV is still written when the JSON file failed, and
    // either failure is remembered.
    if (!options.csv.empty()) written = write_file(options.csv, csv_of(m)) && written;
    return m.valid() && written ? status_valid : status_not_valid;
}

int run_compare(const std::vector<std::string>& files, const std::string& svg) {
    std::vector<Summary> summaries;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw BadUse{"compare: cannot read " + file};
        // The false turns off the parser's exceptions; bad text then yields a discarded value,
        // tested next.
        nlohmann::json record = nlohmann::json::parse(in, nullptr, false);
        if (record.is_discarded()) throw BadUse{"compare: " + file + " is not JSON"};
        try {
            summaries.push_back(summary_of_record(record, file));
        } catch (const std::runtime_error& error) {
            // An unusable record is rethrown as bad use, which gives status 2 instead of the 1 of
            // other exceptions.
            throw BadUse{std::string("compare: ") + error.what()};
        }
    }
    const std::vector<Comparison> comparisons = compare(summaries);
    std::cout << comparison_table(comparisons) << std::flush;
    if (!svg.empty() && !write_file(svg, comparison_chart(comparisons))) return status_not_valid;
    // A record that is not valid shows in the table's column but does not change the status.
    return status_valid;
}

int main_of(int argc, char** argv) {
    CLI::App app{"Runs the dmorv benchmark with calibrated counts, repeatedly and in copies pinned to "
                 "processors, and keeps the figures as a table, JSON and CSV.\n"
                 "Exit status: 0 every run valid, 1 a run not valid or a file not written, 2 bad use, "
                 "130 interrupted.",
                 "dmorv-run"};
    app.set_version_flag("--version", "dmorv-run " DMORV_RUN_VERSION);
    MeasureOptions options;
    // default_str() only sets the text shown in the help; the real default is the initializer in
    // MeasureOptions, so the two must be changed together.
    app.add_option("--program", options.program, "dmorv32 or dmorv (beside dmorv-run), or a path")
        ->type_name("PROGRAM")
        ->default_str("dmorv32");
    // The option is kept so that its count can tell later whether --seconds was given. The 10 is
    // help text only.
    CLI::Option* seconds = app.add_option("--seconds", options.seconds, "first-pass length in seconds to calibrate for")
                               ->type_name("S")
                               ->default_str("10");
    app.add_option("--inner", options.inner, "inner loop count (with --outer: no calibration)")->type_name("N");
    app.add_option("--outer", options.outer, "outer loop count (with --inner)")->type_name("M");
    app.add_option("--repeat", options.repeat, "number of runs")->type_name("K")->default_str("3");
    app.add_option("--copies", options.copies,
                   "copies run together, each on its own processor: a number or all")
        ->type_name("N|all")
        ->default_str("1");
    app.add_option("--json", options.json, "write the record to this file")->type_name("FILE");
    app.add_option("--csv", options.csv, "write one row per pass to this file")->type_name("FILE");
    app.add_flag("--quiet", options.quiet, "no progress display");

    CLI::App* comparing = app.add_subcommand("compare", "set records of dmorv-run --json side by side");
    std::vector<std::string> files;
    std::string svg;
    // The order given here is kept through to the table and the chart.
    comparing->add_option("records", files, "record files; the first is the reference")->required();
    comparing->add_option("--svg", svg, "draw the comparison as a bar chart in this SVG file")
        ->type_name("FILE");

    // Help and version requests are also ParseErrors in CLI11, so their handlers must come first;
    // app.exit() prints the text and gives the status. Real errors get status 2 in place of the
    // library's own codes.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << "dmorv-run: " << e.what() << "\nRun dmorv-run --help for the options.\n";
        return status_bad_use;
    }
    try {
        // Set up before either command starts its work.
        catch_interrupts();
        if (comparing->parsed()) return run_compare(files, svg);
        return run_measurement(options, seconds->count() > 0);
    } catch (const BadUse& bad) {
        std::cerr << "dmorv-run: " << bad.message << "\n";
        return status_bad_use;
    } catch (const std::exception& error) {
        std::cerr << "dmorv-run: " << error.what() << "\n";
        return status_not_valid;
    }
}

}  // namespace
}  // namespace runner

int main(int argc, char** argv) { return runner::main_of(argc, argv); }
