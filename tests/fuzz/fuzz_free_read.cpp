// Fuzz target: the free-form integer reader of the build it is linked with,
// given arbitrary bytes in arbitrary read sizes. Two prompts and two input
// statements run as in the dialogue; every outcome (each value stored or
// kept, the failure that ends the run, the capacity and place of every read,
// where the scan stands at the end) must be the reference model's.
//
// Input layout: one byte of connection flags (bit 0: standard input is a
// character device; bit 1: standard output is one too; bit 2: standard
// input is a regular file, unless it is a device), then chunks, each a
// length byte and that many bytes (fewer at the end of the input); the
// length 255 is a failed read instead, and 0 a read that delivers nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "bmarks/records.h"
#include "bmarks/switch.h"
#include "console/edit_list.h"
#include "console/failure.h"
#include "console/free_io.h"
#include "console/tracking.h"
#include "console/unit.h"
#include "tests/fake_platform.h"
#include "tests/fuzz/reference_reader.h"

namespace {

constexpr int statements = 2;
constexpr std::uint8_t failed_read = 255;

std::deque<reference::Chunk> chunks_of(const std::uint8_t* data, std::size_t size) {
    std::deque<reference::Chunk> chunks;
    std::size_t at = 0;
    while (at < size) {
        const std::uint8_t length = data[at++];
        if (length == failed_read) {
            chunks.push_back({"", true});
            continue;
        }
        const std::size_t count = std::min<std::size_t>(length, size - at);
        chunks.push_back({std::string(reinterpret_cast<const char*>(data + at), count), false});
        at += count;
    }
    return chunks;
}

std::string error_code(const std::string& report) {
    const std::string lead = "run-time error ";
    const std::size_t at = report.find(lead);
    return at == std::string::npos ? std::string("?") : report.substr(at + lead.size(), 5);
}

[[noreturn]] void mismatch(const char* what, long long program, long long model) {
    std::fprintf(stderr, "free-form input differs from the reading rules: %s is %lld, the rules give %lld\n", what,
                 program, model);
    std::abort();
}

void expect_equal(const char* what, long long program, long long model) {
    if (program != model) mismatch(what, program, model);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool input_device = (data[0] & 1) != 0;
    const reference::Setting setting{checked_build, input_device, (data[0] & 3) == 3,
                                     !input_device && (data[0] & 4) != 0};
    const std::deque<reference::Chunk> chunks = chunks_of(data + 1, size - 1);

    fake::reset();
    fake::script().input_is_device = setting.input_device;
    fake::script().input_is_file = setting.regular_file;
    fake::script().output_is_device = (data[0] & 2) != 0;
    for (const reference::Chunk& chunk : chunks) fake::script().reads.push_back({chunk.bytes, chunk.fails});
    console::open_console();
    console::reset_end_of_run_state();
    console::tracking = {};

    // The variable's value in front of each statement, so that a null value shows.
    constexpr std::int32_t untouched = 0x5A5A5A5A;
    std::vector<std::int32_t> values;
    std::string failure;
    int status = 0;
    try {
        for (int i = 0; i < statements; ++i) {
            if (i == 0) {
                console::write_formatted(bmarks::records::inner_prompt);
            } else {
                console::write_formatted(bmarks::records::outer_prompt);
            }
            std::int32_t variable = untouched;
            console::read_free_integer(variable);
            values.push_back(variable);
        }
    } catch (const fake::ProcessEnded& ended) {
        status = ended.status;
        failure = error_code(fake::script().written(platform::standard_error));
    }

    const reference::Outcome model = reference::read_statements(setting, chunks, statements);

    if (failure != model.failure) {
        std::fprintf(stderr, "free-form input differs from the reading rules: failure \"%s\", the rules give \"%s\"\n",
                     failure.c_str(), model.failure.c_str());
        std::abort();
    }
    expect_equal("the exit status", status, model.failure.empty() ? 0 : 1);
    expect_equal("the number of completed statements", static_cast<long long>(values.size()),
                 static_cast<long long>(model.statements.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const reference::Statement& expected = model.statements[i];
        expect_equal("a statement's variable", values[i], expected.is_null ? untouched : expected.value);
    }

    // Every read asks for what is left of the record buffer, into its rest.
    const fake::Script& script = fake::script();
    expect_equal("the number of reads", static_cast<long long>(script.read_capacities.size()),
                 static_cast<long long>(model.capacities.size()));
    const unsigned char* const buffer = console::input_unit().buffer;
    for (std::size_t i = 0; i < model.capacities.size(); ++i) {
        expect_equal("a read's capacity", script.read_capacities[i], model.capacities[i]);
        expect_equal("a read's place in the record buffer", script.read_buffers[i] - buffer,
                     console::record_size - model.capacities[i]);
    }

    if (failure.empty()) {
        const console::ConsoleUnit& unit = console::input_unit();
        expect_equal("the input limit", unit.limit, model.limit);
        if (model.limit >= 0) expect_equal("the scan position", unit.pos, model.pos);
    }
    return 0;
}
