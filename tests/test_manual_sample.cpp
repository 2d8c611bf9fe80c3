// The sample run that the manual page and the README show is what the
// program writes at a terminal for the same answers and clock readings.
// The program runs its full kernel at the sample's counts, which takes
// tens of seconds: the suite carries the label `slow`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmarks/switch.h"
#include "tests/documents.h"
#include "tests/program_runner.h"

namespace {

// The sample's answers, and clock readings that give passes of 11.53 and
// 23.11 seconds.
const std::string inner_answer = "2000";
const std::string outer_answer = "300";
const std::vector<fake::Reading> sample_clock = {{14, 5, 10, 0}, {14, 5, 21, 53}, {14, 5, 21, 60}, {14, 5, 44, 71}};

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
    return lines;
}

// The screen of a run at a terminal, line by line: what the program writes,
// with each answer and its line end echoed after its prompt.
std::vector<std::string> sample_screen() {
    fake::reset();
    fake::script().input_is_device = true;
    fake::script().output_is_device = true;
    fake::script().reads = {{inner_answer + "\n"}, {outer_answer + "\n"}};
    const fake::RunResult run = fake::run_program(sample_clock);
    EXPECT_EQ(run.status, 0);
    std::string screen = run.out;
    for (const auto& [prompt, answer] : {std::pair{"Number of inner loops (suggest more than 3):  ", inner_answer},
                                         std::pair{"Number of outer loops (suggest more than 1):  ", outer_answer}}) {
        const std::size_t at = screen.find(prompt);
        EXPECT_NE(at, std::string::npos) << prompt;
        if (at != std::string::npos) screen.insert(at + std::string(prompt).size(), answer + "\r\n");
    }
    std::vector<std::string> lines = split_lines(screen);
    // The run begins with the line break in front of the first prompt and
    // ends with the line end of its last line.
    EXPECT_EQ(lines.front(), "");
    EXPECT_EQ(lines.back(), "");
    return {lines.begin() + 1, lines.end() - 1};
}

TEST(SampleRun, IsWhatTheProgramWritesInTheManualPageAndTheReadme) {
    const std::vector<std::string> screen = sample_screen();
    // 2 answered prompts; 2 x (2 empty lines, header, row, 2 result lines);
    // 2 empty lines, the row and 3 summary lines.
    ASSERT_EQ(screen.size(), 20u);
    const std::vector<std::string> page = documents::read_lines(DMORV_MANUAL_PAGE);
    EXPECT_EQ(documents::example_after(page, ".SS \"A sample run\""), screen);
    const std::vector<std::string> readme = documents::read_lines(DMORV_README);
    EXPECT_EQ(documents::code_block_after(readme, "### A sample run"), screen);
}

}  // namespace
