// dmorv-run itself, run as a child process against the real programs with
// short passes: bad use, calibration, the table, the record and CSV files,
// copies pinned to processors, progress, Ctrl-C, and compare with its chart.
#include <expat.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/runner/child.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using namespace runner_test;

// Each case pairs one argument list with a piece of the message it must give. The piece names the
// option and the refused value wherever that matters, so a case can't pass because of an error
// about some other argument.
TEST(BadUse, AClearMessageAndStatus2) {
    Folder folder;
    const std::string not_json = folder / "not.json", other = folder / "other.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // dmorv-run starts. The file gets no execute permission, which lets it serve two cases: as a
    // program it is not executable, and as a record it is not JSON.
    std::ofstream(not_json) << "this is not JSON";
    // Well-formed JSON with a wrong layout name, so that the refusal must come from looking at the
    // layout and not from the parser.
    std::ofstream(other) << R"({"layout": "something else", "layout_version": 1})";
    // A program that never answers: stopped after a few seconds.
    const std::string silent = folder / "silent";
    // With exec the shell becomes the sleep, so stopping that one process ends everything the
    // script started. A plain "sleep 60" would be a child of the shell and could outlive it.
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 60\n";
    fs::permissions(silent, fs::perms::owner_all);
    // Some values sit just past a limit. 2147483648 is one more than the largest 32-bit int. For
    // 2000 x 536871 the second pass doubles INNER, and 4000 x 536871 = 2147484000 is just over
    // 2147483647, while 4000 x 536870 = 2147480000 would still fit.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "--frobnicate"},
        {{"--inner", "0", "--outer", "5"}, "--inner: \"0\" is not a positive integer"},
        {{"--inner", "abc", "--outer", "5"}, "--inner: \"abc\" is not a positive integer"},
        {{"--inner", "1.5", "--outer", "5"}, "--inner: \"1.5\" is not a positive integer"},
        {{"--inner", "5", "--outer", "+5"}, "--outer: \"+5\" is not a positive integer"},
        {{"--inner", "5", "--outer", "2147483648"}, "--outer: \"2147483648\" is not a positive integer"},
        {{"--inner", "5"}, "--inner and --outer go together"},
        {{"--outer", "5"}, "--inner and --outer go together"},
        {{"--inner", "5", "--outer", "5", "--seconds", "3"}, "does not go with --inner and --outer"},
        {{"--inner", "2000", "--outer", "536871"}, "wrapped product"},
        {{"--repeat", "0"}, "--repeat: \"0\" is not a positive integer"},
        {{"--repeat", "-2"}, "--repeat"},
        {{"--copies", "0"}, "--copies: \"0\" is not a positive integer"},
        {{"--copies", "many"}, "--copies: \"many\" is not a positive integer"},
        {{"--copies", "100000"}, "100000 copies need as many processors"},
        {{"--seconds", "0"}, "--seconds: \"0\" is not a number of seconds"},
        {{"--seconds", "ten"}, "--seconds: \"ten\" is not a number of seconds"},
        {{"--seconds", "nan"}, "--seconds: \"nan\" is not a number of seconds"},
        {{"--program", "/nonexistent/dmorv32"}, "/nonexistent/dmorv32 does not exist or is not an executable"},
        {{"--program", not_json}, "does not exist or is not an executable file"},
        {{"--program", "/bin/true"}, "/bin/true is not this benchmark"},
        {{"--program", "/bin/cat"}, "/bin/cat is not this benchmark"},
        {{"--program", silent}, silent + " is not this benchmark"},
        {{"compare"}, "records"},
        {{"compare", "/nonexistent/a.json"}, "compare: cannot read /nonexistent/a.json"},
        {{"compare", not_json}, not_json + " is not JSON"},
        {{"compare", other}, other + " is not a dmorv-run record"},
    };
    for (const auto& [arguments, message] : cases) {
        const Result result = run(arguments);
        std::string shown;
        // The joined words are printed with a failed expectation, since the line number alone is
        // the same for every case.
        for (const std::string& word : arguments) shown += word + " ";
        EXPECT_EQ(result.status, 2) << shown << result.err;
        EXPECT_TRUE(contains(result.err, message)) << shown << "\n" << result.err;
        EXPECT_TRUE(contains(result.err, "dmorv-run: ")) << shown;
        // Bad use leaves standard output empty, so a caller who redirects the table to a file gets
        // no error text in it.
        EXPECT_EQ(result.out, "") << shown;
    }
}

TEST(Options, HelpAndVersion) {
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--program", "--seconds", "--inner", "--outer", "--repeat", "--copies", "--json",
                               "--csv", "--quiet", "--version", "compare"}) {
        EXPECT_TRUE(contains(help.out, option)) << option;
    }
    // The defaults it states.
    for (const char* option : {"--program PROGRAM=dmorv32", "--seconds S=10", "--repeat K=3", "--copies N|all=1"}) {
        EXPECT_TRUE(contains(help.out, option)) << option << "\n" << help.out;
    }
    const Result version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match only at the very start, so this is a "begins with" test that
    // doesn't search the rest of the text.
    EXPECT_EQ(version.out.rfind("dmorv-run ", 0), 0u) << version.out;
}

// json::parse throws on malformed text, and GoogleTest reports the exception as a failure of the
// calling test, so callers need no check of their own.
json read_json(const fs::path& path) { return json::parse(contents(path)); }

// The rate a report shows follows from the counts and the elapsed time it
// shows: OUTER x INNER x 100 / seconds, the seconds rounded to hundredths.
void expect_rate_of_counts(const json& pass) {
    const double seconds = pass["seconds"].get<double>();
    const double work = pass["outer"].get<double>() * pass["inner"].get<double>() * 100;
    // Seconds rounded to hundredths are off by up to 0.005, which moves the quotient by a share of
    // 0.005 / seconds; 0.006 leaves a little room, and 0.01 covers the rounding of the rate
    // itself. For 3 x 1000 in 0.50 s the work is 300000, the rate 600000 and the allowance 600000
    // x 0.006 / 0.5 + 0.01 = 7200.01.
    EXPECT_NEAR(pass["rate"].get<double>(), work / seconds, work / seconds * 0.006 / seconds + 0.01);
}

// The parameter is the name of the benchmark program, passed to --program, so each TEST_P below
// runs once for each name in the instantiation.
class ShortRuns : public ::testing::TestWithParam<const char*> {};

TEST_P(ShortRuns, GivenCountsRunAndEveryFigureIsKept) {
    const std::string program = GetParam();
    Folder folder;
    const Result result = run({"--program", program, "--inner", "1000", "--outer", "3", "--repeat", "2", "--json",
                               folder / "r.json", "--csv", folder / "r.csv"});
    // Passes this short draw the warning: every run is shown, none valid.
    EXPECT_EQ(result.status, 1) << result.err;
    // The short-time warning is part of the report on standard output. Standard error stays empty,
    // with no progress line either, because that is shown on a terminal only.
    EXPECT_EQ(result.err, "");
    const json record = read_json(folder / "r.json");
    EXPECT_EQ(record["program"]["name"], program);
    // The expected value is worked out from the parameter because the two programs differ here:
    // true for dmorv, false for dmorv32.
    EXPECT_EQ(record["program"]["checked"], program == "dmorv");
    EXPECT_EQ(record["program"]["build"]["flags"].get<std::string>().find("-O2") != std::string::npos, true);
    EXPECT_EQ(record["counts"]["inner"], 1000);
    EXPECT_EQ(record["counts"]["outer"], 3);
    EXPECT_FALSE(record["counts"]["calibrated"].get<bool>());
    EXPECT_EQ(record["copies"], 1);
    // Runs of one copy alone are made for comparison when several copies run together; with a
    // single copy there is nothing to compare, and the list is empty.
    EXPECT_TRUE(record["single_runs"].empty());
    // The sizes are asserted, not just expected, because the code after them indexes into these
    // arrays.
    ASSERT_EQ(record["runs"].size(), 2u);
    EXPECT_FALSE(record["summary"]["valid"].get<bool>());
    EXPECT_EQ(record["summary"]["valid_runs"], 0);
    const std::string csv = contents(folder / "r.csv");
    for (const json& run : record["runs"]) {
        ASSERT_EQ(run["copies"].size(), 1u);
        const json& copy = run["copies"][0];
        EXPECT_EQ(copy["status"], 0);
        EXPECT_EQ(copy["problems"], json::array({"short-time warning: the second pass took less than 10 seconds"}));
        // A lone copy is pinned to the first processor this process may use, which need not be
        // processor 0.
        EXPECT_EQ(copy["processor"], usable().front());
        ASSERT_EQ(copy["passes"].size(), 2u);
        EXPECT_EQ(copy["passes"][0]["inner"], 1000);
        // The second pass doubles INNER and keeps OUTER, so the two passes here do 3000 and 6000
        // loops.
        EXPECT_EQ(copy["passes"][1]["inner"], 2000);
        for (const json& pass : copy["passes"]) {
            EXPECT_EQ(pass["outer"], 3);
            expect_rate_of_counts(pass);
            EXPECT_LT(pass["started"].get<double>(), pass["ended"].get<double>());
            // The same figures in the CSV row and in the table.
            char row[160];
            // The row is built from the figures in the JSON record, so the two files must agree to
            // the last printed digit. For run 2, second pass, it begins "1,2,1,", then the
            // processor, then "2,2000,3,". The newline at the end makes the match reach the end of
            // the row.
            std::snprintf(row, sizeof row, "1,%d,1,%d,%d,%d,3,%.2f,%.2f,0\n", run["run"].get<int>(),
                          usable().front(), pass["pass"].get<int>(), pass["inner"].get<int>(),
                          pass["seconds"].get<double>(), pass["rate"].get<double>());
            EXPECT_TRUE(contains(csv, row)) << row << csv;
            char figure[40];
            // The spaces on both sides keep the figure from matching inside a longer one, as 12.50
            // would inside 112.50.
            std::snprintf(figure, sizeof figure, " %.2f ", pass["rate"].get<double>());
            EXPECT_TRUE(contains(result.out, figure)) << figure;
        }
        // The passes of one copy follow each other: the second may start at the moment the first
        // ends, but not before it.
        EXPECT_GE(copy["passes"][1]["started"].get<double>(), copy["passes"][0]["ended"].get<double>());
    }
    EXPECT_TRUE(contains(result.out, "INNER 1000 x OUTER 3, 2 runs"));
    EXPECT_TRUE(contains(result.out, "second-pass rate: no valid run"));
    EXPECT_TRUE(contains(result.out, "every run valid: no"));
    EXPECT_TRUE(contains(result.out, "run 2, copy 1 is not valid:\n  short-time warning"));
    EXPECT_TRUE(contains(result.out, "  | TIME is less than 10 seconds -- suggest larger inner loop"));
}

// Follows the calibration through the record: the probes grow until one is long enough to time,
// its rate gives the counts, and the first pass of the real run must use exactly those counts.
TEST_P(ShortRuns, CalibrationGivesAFirstPassOfTheSecondsAsked) {
    const std::string program = GetParam();
    Folder folder;
    const Result result =
        run({"--program", program, "--seconds", "0.4", "--repeat", "1", "--json", folder / "r.json", "--quiet"});
    EXPECT_EQ(result.status, 1) << result.err;
    const json record = read_json(folder / "r.json");
    EXPECT_TRUE(record["counts"]["calibrated"].get<bool>());
    EXPECT_EQ(record["counts"]["seconds"], 0.4);
    const json& probes = record["counts"]["probes"];
    ASSERT_GE(probes.size(), 2u);
    // The first probes are too short for the clock; the last one's second
    // pass lasted at least half a second.
    EXPECT_EQ(probes[0]["inner"], 10);
    EXPECT_EQ(probes[0]["outer"], 1);
    const json& last = probes.back();
    EXPECT_GE(last["second_seconds"].get<double>(), 0.5);
    for (std::size_t i = 0; i + 1 < probes.size(); ++i) {
        // The work of each probe is strictly more than that of the one before, so the probing
        // can't stall on one size. The products are taken as long long, because they could pass
        // the range of an int.
        EXPECT_LT(probes[i]["inner"].get<long long>() * probes[i]["outer"].get<long long>(),
                  probes[i + 1]["inner"].get<long long>() * probes[i + 1]["outer"].get<long long>());
    }
    // 0.4 s with a tenth more at the last probe's rate: INNER x OUTER x 100
    // / rate, INNER no more than 1000.
    const long long inner = record["counts"]["inner"], outer = record["counts"]["outer"];
    EXPECT_LE(inner, 1000);
    // The loops needed, rounded up. At a rate of 1000000 this is 0.44 x 1000000 / 100 = 4400.
    const double wanted = std::ceil(0.44 * last["second_rate"].get<double>() / 100);
    EXPECT_GE(static_cast<double>(inner * outer), wanted);
    // With the line above, this makes OUTER the smallest count that reaches the wanted work. For
    // 4400 loops and INNER 1000 it must be 5: 5000 is enough and 4000 is not.
    EXPECT_LT(static_cast<double>(inner * (outer - 1)), wanted);
    const json& first_pass = record["runs"][0]["copies"][0]["passes"][0];
    EXPECT_EQ(first_pass["inner"], inner);
    EXPECT_EQ(first_pass["outer"], outer);
    // The machine is shared with other work: half the length asked for at
    // the least.
    EXPECT_GE(first_pass["seconds"].get<double>(), 0.2);
    EXPECT_TRUE(contains(result.out, "(calibrated for a first pass of 0.4 s)"));
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ShortRuns, ::testing::Values("dmorv32", "dmorv"));

// A stand-in for the benchmark that answers at once: given no input, the
// first prompt and the report of the end of the input, as the benchmark
// gives them; given answers, the recorded report of a complete run of 10 x 5
// with passes of 12 s, written in three parts a second apart, so that its
// two timed passes each last a second by the arrival of their lines.
std::string recorded_benchmark(const Folder& folder) {
    const std::string report = contents(std::string(RUNNER_RECORDINGS) + "/complete.dmorv32.out");
    const std::string row(60, '=');
    // The recording must hold two rows of 60 equal signs. Each cut falls just after a row, and the
    // second search starts behind the first row so that it doesn't find the same one again. The
    // three parts put together are the recording unchanged.
    const std::size_t first = report.find(row) + row.size();
    const std::size_t second = report.find(row, first) + row.size();
    std::ofstream(folder / "part1") << report.substr(0, first);
    std::ofstream(folder / "part2") << report.substr(first, second - first);
    std::ofstream(folder / "part3") << report.substr(second);
    const std::string program = folder / "recorded";
    // A failed read means the input is at its end, which is the check that the program is this
    // benchmark; otherwise only the first answer is read and the recording is played. The cd is
    // needed because the parts are named without a folder, and its quotes keep a path with spaces
    // in one piece.
    std::ofstream(program) << "#!/bin/sh\n"
                              "if ! read inner; then\n"
                              "  printf '\\r\\nNumber of inner loops (suggest more than 3):  \\r\\n'\n"
                              "  printf '\\r\\nrun-time error F6501: READ(CON)\\r\\n- end of file encountered\\r\\n' >&2\n"
                              "  exit 1\n"
                              "fi\n"
                              "cd '" << (folder / "") << "'\n"
                              "cat part1; sleep 1; cat part2; sleep 1; exec cat part3\n";
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

// Real passes of ten seconds or more would make this test slow, so the recorded report supplies
// valid figures at once. That makes the rates known numbers, and the sums and ratios can be
// checked exactly.
TEST(ValidRuns, TheMachineRateIsTheSumOfTheCopiesAndAFileNotWrittenFailsTheStatus) {
    const std::vector<int> all = usable();
    if (all.size() < 2) GTEST_SKIP() << "needs two processors";
    Folder folder;
    const std::string program = recorded_benchmark(folder);
    const Result result = run({"--program", program, "--inner", "10", "--outer", "5", "--copies", "2", "--repeat",
                               "1", "--json", folder / "r.json", "--csv", folder / "r.csv"});
    // Status 0 needs every run valid: the reported 12 s pass the ten-second limit, although the
    // passes really take about one second.
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const json record = read_json(folder / "r.json");
    // The script gives no build details, so the record holds null there, where the real programs
    // have an object with their flags.
    EXPECT_TRUE(record["program"]["build"].is_null());
    EXPECT_FALSE(record["program"]["checked"].get<bool>());
    // 100 x 20 x 100 / 12 = 833.33 for each copy, and for the copy alone.
    const json& together = record["runs"][0];
    EXPECT_TRUE(together["valid"].get<bool>());
    // The sum is taken from the rates as printed, 833.33 + 833.33 = 1666.66. Working from the
    // unrounded 833.333... would give 1666.67 and fail here.
    EXPECT_DOUBLE_EQ(together["rate"].get<double>(), 833.33 * 2);
    // The overlap comes from the times at which lines arrive, not from the reported 12 s. Both
    // copies sleep for a second in the same places, so their passes nearly coincide.
    EXPECT_GT(together["overlap"][0].get<double>(), 0.9);
    // With --repeat 1 the median is the rate of the only run.
    EXPECT_DOUBLE_EQ(record["summary"]["median"].get<double>(), 833.33 * 2);
    EXPECT_DOUBLE_EQ(record["summary"]["single"]["median"].get<double>(), 833.33);
    // The rate together over the number of copies times the rate of one copy: 1666.66 / (2 x
    // 833.33) = 1.
    EXPECT_DOUBLE_EQ(record["summary"]["scaling_efficiency"].get<double>(), 1.0);
    EXPECT_TRUE(record["summary"]["valid"].get<bool>());
    EXPECT_TRUE(contains(result.out, "every run valid: yes"));
    EXPECT_TRUE(contains(result.out, "scaling efficiency: 100.0 % of 2 x one copy"));

    for (const char* option : {"--json", "--csv"}) {
        const Result unwritten =
            run({"--program", program, "--inner", "10", "--outer", "5", "--repeat", "1", option, "/nonexistent/folder/r"});
        // Status 1 and not 2: the arguments were good and the runs were made, so the table still
        // appears on standard output and only the status and the message tell of the lost file.
        EXPECT_EQ(unwritten.status, 1) << option;
        EXPECT_TRUE(contains(unwritten.err, "dmorv-run: cannot write /nonexistent/folder/r")) << unwritten.err;
        EXPECT_TRUE(contains(unwritten.out, "every run valid: yes"));
    }
}

TEST(Copies, AllCopiesOnASmallMachineOnePerProcessor) {
    const std::vector<int> all = usable();
    if (all.size() < 2) GTEST_SKIP() << "needs two processors";
    // The last two usable processors, so that where there are more than two, pinning that simply
    // counted from 0 would show. With processors 0 to 7 the copies must land on 6 and 7.
    const std::vector<int> two = {all[all.size() - 2], all[all.size() - 1]};
    Folder folder;
    const Result result = run({"--copies", "all", "--inner", "1000", "--outer", "3", "--repeat", "2", "--json",
                               folder / "r.json", "--quiet"},
                              two);
    EXPECT_EQ(result.status, 1) << result.err;
    const json record = read_json(folder / "r.json");
    // "all" means the processors this process is allowed to use, here the two handed to run, not
    // all those of the machine.
    EXPECT_EQ(record["copies"], 2);
    ASSERT_EQ(record["runs"].size(), 2u);
    // Each repeat has its own run of one copy alone, so two repeats give two of them beside the
    // two runs together.
    ASSERT_EQ(record["single_runs"].size(), 2u);
    for (const json& run : record["runs"]) {
        ASSERT_EQ(run["copies"].size(), 2u);
        EXPECT_EQ(run["copies"][0]["processor"], two[0]);
        EXPECT_EQ(run["copies"][1]["processor"], two[1]);
        ASSERT_EQ(run["overlap"].size(), 2u);
        for (const json& copy : run["copies"]) ASSERT_EQ(copy["passes"].size(), 2u);
        // The overlap from the times the report lines arrived, worked out
        // here again for the second pass.
        const json& a = run["copies"][0]["passes"][1];
        const json& b = run["copies"][1]["passes"][1];
        // The later start to the earlier end is the time both were in the pass. For passes from
        // 0.0 to 1.0 and from 0.1 to 1.2 it is 0.9, and over the shorter length of 1.0 the overlap
        // is 0.9. Passes that never met would give a negative number.
        const double together = std::min(a["ended"].get<double>(), b["ended"].get<double>()) -
                                std::max(a["started"].get<double>(), b["started"].get<double>());
        const double shortest = std::min(a["ended"].get<double>() - a["started"].get<double>(),
                                         b["ended"].get<double>() - b["started"].get<double>());
        EXPECT_NEAR(run["overlap"][1].get<double>(), together / shortest, 1e-9);
        // Both passes must reach 0.9; a good overlap in one doesn't make up for a poor one in the
        // other.
        EXPECT_EQ(run["overlapped"], run["overlap"][0].get<double>() >= 0.9 && run["overlap"][1].get<double>() >= 0.9);
    }
    for (const json& run : record["single_runs"]) {
        ASSERT_EQ(run["copies"].size(), 1u);
        // The copy alone runs on the processor of the first copy, so the comparison is made on one
        // that also takes part in the runs together.
        EXPECT_EQ(run["copies"][0]["processor"], two[0]);
        EXPECT_TRUE(run["overlap"].is_null());
    }
    EXPECT_TRUE(contains(result.out, "2 runs of 2 copies together"));

    // One copy more than the allowed processors is refused as bad use, before anything is
    // measured, and the message counts the allowed processors.
    const Result three = run({"--copies", "3", "--inner", "1000", "--outer", "3"}, two);
    EXPECT_EQ(three.status, 2);
    EXPECT_TRUE(contains(three.err, "3 copies need as many processors, this process may use 2")) << three.err;
}

// Runs dmorv-run on a pseudo-terminal (standard error a terminal) and
// returns all it showed there.
std::string on_terminal(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), DMORV_RUN_PROGRAM);
    const std::vector<char*> argv = argv_of(arguments);
    int master = -1;
    // 24 rows and 100 columns, set explicitly so that the program sees a terminal of known width
    // wherever the test runs.
    winsize size{24, 100, 0, 0};
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit leaves at once, without running the exit handlers
        // of the test program copied by the fork.
        _exit(127);
    }
    std::string shown;
    char buffer[4096];
    ssize_t got;
    while ((got = read(master, buffer, sizeof buffer)) > 0) shown.append(buffer, static_cast<std::size_t>(got));
    close(master);
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    return shown;
}

TEST(Progress, OnATerminalOnlyAndNotWithQuiet) {
    const std::vector<std::string> arguments = {"--inner", "1000", "--outer", "8", "--repeat", "2"};
    const std::string shown = on_terminal(arguments);
    EXPECT_TRUE(contains(shown, "\rrun 1 of 2: ")) << shown;
    // The first run of given counts has no time to expect yet.
    const std::size_t first = shown.find("\rrun 1 of 2: ");
    // The escape sequence erases to the end of the line and closes each progress text, so this
    // cuts out just the first one shown.
    const std::string first_line = shown.substr(first, shown.find("\x1b[K", first) - first);
    EXPECT_FALSE(contains(first_line, "of about")) << first_line;
    EXPECT_TRUE(contains(shown, "\rrun 2 of 2: "));
    EXPECT_TRUE(contains(shown, " s of about ")) << shown;  // the second run expects the first one's time
    EXPECT_TRUE(contains(shown, " [#"));
    std::vector<std::string> quiet = arguments;
    quiet.push_back("--quiet");
    const std::string quiet_shown = on_terminal(quiet);
    EXPECT_FALSE(contains(quiet_shown, "run 1 of 2: ")) << quiet_shown;
    // Standard output is the same terminal, so the table shows that --quiet silenced the progress
    // and not the report.
    EXPECT_TRUE(contains(quiet_shown, "every run valid: no"));
    // The same arguments without --quiet and without a terminal: the progress must stay away by
    // itself.
    const Result piped = run(arguments);
    EXPECT_EQ(piped.err, "");
}

// The processes whose parent is `parent`.
std::vector<pid_t> children_of(pid_t parent) {
    std::vector<pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Only the numeric names in /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The line reads "pid (name) state parent ...", and the name may itself hold spaces and
        // brackets, so the fields are counted from the last closing bracket. From "12 (a) b) S 7"
        // this leaves "S 7", hence parent 7.
        const std::size_t close = line.rfind(')');
        // A process may end between the listing and the reading; its line is then empty and it is
        // passed over.
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        char state;
        pid_t ppid;
        rest >> state >> ppid;
        if (ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

TEST(Interrupt, CtrlCStopsEveryCopyAndLeavesNoProcess) {
    const std::vector<int> all = usable();
    if (all.size() < 2) GTEST_SKIP() << "needs two processors";
    // Orphans would come to this process: none may.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::vector<std::string> arguments = {DMORV_RUN_PROGRAM, "--copies", "2", "--inner", "1000", "--outer", "100000",
                                          "--repeat", "1", "--quiet"};
    const std::vector<char*> argv = argv_of(arguments);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t runner = fork();
    if (runner == 0) {
        // Both streams go into one pipe, so the message is found whichever of them carries it.
        dup2(output[1], 1);
        dup2(output[1], 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // The parent must give up its own writing end, or the read loop below would never see the end
    // of the output.
    close(output[1]);
    // Wait for the two copies (the check that the program is the benchmark
    // runs one child before them).
    std::vector<pid_t> copies;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (copies.size() < 2 && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The list is replaced at each look, not added to, so the single child of the earlier
        // check can't be counted as one of the two copies.
        copies = children_of(runner);
    }
    ASSERT_EQ(copies.size(), 2u);
    // The signal goes to dmorv-run alone, while Ctrl-C at a terminal reaches the whole foreground
    // group. The copies therefore end only if dmorv-run stops them itself.
    kill(runner, SIGINT);
    int wait_status = 0;
    waitpid(runner, &wait_status, 0);
    std::string shown;
    char buffer[4096];
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0) shown.append(buffer, static_cast<std::size_t>(got));
    close(output[0]);
    // 128 + 2, the shell's customary status for a program ended by SIGINT.
    EXPECT_EQ(status_of(wait_status), 130);
    EXPECT_TRUE(contains(shown, "interrupted; every copy it started is stopped")) << shown;
    // /proc also lists children that have ended but have not been waited for, so a copy that was
    // stopped and never collected would show up here too.
    EXPECT_TRUE(children_of(getpid()).empty());
    // Signal 0 delivers nothing and only asks whether the process exists; a result other than 0
    // means that it couldn't be reached.
    for (pid_t copy : copies) EXPECT_NE(kill(copy, 0), 0) << "copy " << copy << " still runs";
    // Set back because the setting belongs to the whole process and would carry over into the
    // tests that follow.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The elements of an SVG file as expat reads them: name and attributes,
// in document order.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
};

// An empty result means the text is not well-formed, since any well-formed document has at least
// its root element.
std::vector<Element> parse_svg(const std::string& text) {
    std::vector<Element> elements;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &elements);
    // expat takes a plain C function, so the lambda can capture nothing and reaches the vector
    // through the user data set above.
    XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
        Element element{name, {}};
        // expat passes names and values in turn, ended by a null pointer, so the step is two.
        for (int i = 0; attributes[i]; i += 2) element.attributes[attributes[i]] = attributes[i + 1];
        static_cast<std::vector<Element>*>(data)->push_back(element);
    });
    // The last argument marks this as the final piece, so elements left open at the end count as
    // an error.
    const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    // The elements seen before an error are dropped, so that half a document can't pass for a
    // whole one.
    if (!parsed) elements.clear();
    return elements;
}

// Makes a small record with one summary for the compare tests. The spread is the whole range as a
// share of the median: for 2000, 1900 and 2100 it is 200 / 2000 x 100 = 10 %.
json record_with(double median, double smallest, double largest, const std::string& processor) {
    return json{{"layout", "dmorv-run record"},
                {"layout_version", 1},
                {"host", {{"processor", processor}}},
                {"program", {{"name", "dmorv32"}}},
                {"copies", 1},
                {"summary",
                 {{"median", median},
                  {"smallest", smallest},
                  {"largest", largest},
                  {"spread_percent", (largest - smallest) / median * 100},
                  {"valid", true}}}};
}

TEST(Compare, TableAndAChartThatParsesAndRenders) {
    Folder folder;
    // The & in this file name and the < and > in its processor name must be escaped in XML;
    // written as they are, they would make the chart fail to parse.
    const std::string a = folder / "a.json", b = folder / "b.json", c = folder / "c&d.json", svg = folder / "c.svg";
    std::ofstream(a) << record_with(2000, 1900, 2100, "Machine A");
    std::ofstream(b) << record_with(3000, 2900, 3100, "Machine B");
    std::ofstream(c) << record_with(2050, 2000, 2150, "Machine <C>");
    const Result result = run({"compare", a, b, c, "--svg", svg});
    ASSERT_EQ(result.status, 0) << result.err;
    // 3000 / 2000 and 2050 / 2000; b's range lies above a's, c's meets it.
    std::istringstream lines(result.out);
    std::string header, row_a, row_b, row_c;
    std::getline(lines, header);
    std::getline(lines, row_a);
    std::getline(lines, row_b);
    std::getline(lines, row_c);
    std::string footnote, rest;
    std::getline(lines, footnote);
    EXPECT_EQ(footnote.rfind("(rates in double-precision kilomorvs/second", 0), 0u) << footnote;
    // Nothing may follow the footnote: a header, three rows and the footnote are the whole output.
    EXPECT_FALSE(std::getline(lines, rest)) << rest;
    EXPECT_TRUE(contains(row_a, "2000.00") && contains(row_a, "10.00 %") && contains(row_a, "1.000") &&
                contains(row_a, "(first)"))
        << row_a;
    // "yes" because b's smallest rate, 2900, is above a's largest, 2100.
    EXPECT_TRUE(contains(row_b, "3000.00") && contains(row_b, "1.500") && contains(row_b, "  yes  ")) << row_b;
    // "no" although the median is higher: c's range of 2000 to 2150 shares 2000 to 2100 with a's.
    EXPECT_TRUE(contains(row_c, "2050.00") && contains(row_c, "1.025") && contains(row_c, "  no  ")) << row_c;
    EXPECT_TRUE(contains(row_c, "Machine <C>"));

    const std::vector<Element> elements = parse_svg(contents(svg));
    ASSERT_FALSE(elements.empty()) << "not well-formed XML";
    EXPECT_EQ(elements.front().name, "svg");
    EXPECT_EQ(elements.front().attributes.at("xmlns"), "http://www.w3.org/2000/svg");
    // These point into elements, which must stay unchanged while they are in use.
    std::vector<const Element*> bars, spreads;
    for (const Element& element : elements) {
        const auto kind = element.attributes.find("class");
        if (kind == element.attributes.end()) continue;
        if (element.name == "rect" && kind->second == "median") bars.push_back(&element);
        if (element.name == "line" && kind->second == "spread") spreads.push_back(&element);
    }
    std::vector<const Element*> labels, ratios;
    for (const Element& element : elements) {
        const auto kind = element.attributes.find("class");
        // Text of any class but "label" counts as a ratio, so a further kind of classed text would
        // break the count of three asserted below.
        if (element.name == "text" && kind != element.attributes.end()) {
            (kind->second == "label" ? labels : ratios).push_back(&element);
        }
    }
    ASSERT_EQ(bars.size(), 3u);
    ASSERT_EQ(spreads.size(), 3u);
    ASSERT_EQ(labels.size(), 3u);
    ASSERT_EQ(ratios.size(), 3u);
    auto number = [](const Element* element, const char* name) { return std::stod(element->attributes.at(name)); };
    // Bars stand on one base line, their heights in the ratio of the
    // medians, each error bar from the largest rate down to the smallest.
    const double base = number(bars[0], "y") + number(bars[0], "height");
    // The scale is taken from the first bar and applied to the others, which holds only if the
    // axis starts at zero. If the first bar were 100 high, the second would have to be 150, with
    // its error bar from 155 down to 145 above the base.
    const double per_rate = number(bars[0], "height") / 2000;
    const double medians[] = {2000, 3000, 2050}, smallest[] = {1900, 2900, 2000}, largest[] = {2100, 3100, 2150};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(number(bars[i], "y") + number(bars[i], "height"), base, 0.11);
        EXPECT_NEAR(number(bars[i], "height"), medians[i] * per_rate, 0.2);
        EXPECT_NEAR(number(spreads[i], "y1"), base - largest[i] * per_rate, 0.2);
        EXPECT_NEAR(number(spreads[i], "y2"), base - smallest[i] * per_rate, 0.2);
        EXPECT_NEAR(number(spreads[i], "x1"), number(bars[i], "x") + number(bars[i], "width") / 2, 0.11);
        // Under the bar its name, under that its ratio.
        EXPECT_GT(number(labels[i], "y"), base);
        EXPECT_GT(number(ratios[i], "y"), number(labels[i], "y"));
        EXPECT_LT(number(ratios[i], "y"), std::stod(elements.front().attributes.at("height")));
        EXPECT_NEAR(number(labels[i], "x"), number(spreads[i], "x1"), 0.11);
        if (i > 0) {
            // Each bar starts to the right of the end of the one before, so the bars keep the
            // order of the arguments and never touch.
            EXPECT_GT(number(bars[i], "x"), number(bars[i - 1], "x") + number(bars[i - 1], "width"));
        }
    }

    // A renderer draws it at its own size.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
        // Where this variable is set the renderer is required, and its absence is a failure, not a
        // skip that could go unnoticed.
        if (std::getenv("DMORV_RUNNER_RENDER")) FAIL() << "rsvg-convert (Debian package librsvg2-bin) is missing";
        GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed: the chart was parsed, not rendered";
    }
    const std::string png = folder / "c.png";
    ASSERT_EQ(std::system(("rsvg-convert -f png -o '" + png + "' '" + svg + "'").c_str()), 0);
    const std::string image = contents(png);
    // A PNG begins with 8 bytes of signature, then 4 of length and 4 of type for the header chunk,
    // then width and height of 4 bytes each: 24 bytes in all, with the sizes at 16 and 20.
    ASSERT_GE(image.size(), 24u);
    // The first byte of the signature is not a letter, so the comparison starts at the second.
    EXPECT_EQ(image.substr(1, 3), "PNG");
    auto big_endian = [&](std::size_t at) {
        // The cast comes before the shift because char may be signed, and a byte of 128 or more
        // would then spread ones over the higher bits. Bytes 0, 0, 3, 32 give 3 x 256 + 32 = 800.
        return (static_cast<unsigned char>(image[at]) << 24) | (static_cast<unsigned char>(image[at + 1]) << 16) |
               (static_cast<unsigned char>(image[at + 2]) << 8) | static_cast<unsigned char>(image[at + 3]);
    };
    EXPECT_EQ(big_endian(16), static_cast<unsigned>(std::stoi(elements.front().attributes.at("width"))));
    EXPECT_EQ(big_endian(20), static_cast<unsigned>(std::stoi(elements.front().attributes.at("height"))));
}

TEST(Compare, ARecordWithoutAValidRunHasNothingToCompare) {
    Folder folder;
    json first = record_with(1000, 990, 1010, "x");
    std::ofstream(folder / "a.json") << first;
    // A record with no valid run has no median to compare.
    first["summary"].erase("median");
    std::ofstream(folder / "b.json") << first;
    const Result result = run({"compare", folder / "a.json", folder / "b.json"});
    // The first record is good, yet the whole comparison is refused with the status of bad use.
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(contains(result.err, "holds no valid run to compare")) << result.err;
}

}  // namespace
