// Reading the program's manual pages and README as a user sees them: the
// lines of an example block, and the items of a tagged list.
#pragma once

#include <string>
#include <vector>

namespace documents {

// The lines of a text file, without their line ends; fails the test when
// the file cannot be read.
std::vector<std::string> read_lines(const std::string& path);

// The lines of the first `.EX` ... `.EE` block after the line `after` of a
// manual page.
std::vector<std::string> example_after(const std::vector<std::string>& page, const std::string& after);

// The lines of the first code block indented by four blanks after the line
// `after` of a Markdown text, without the indentation; empty lines inside
// the block belong to it.
std::vector<std::string> code_block_after(const std::vector<std::string>& text, const std::string& after);

// One item of a manual page's `.TP` list: its tag and the text of its body,
// both as they read, with font macros and quotes taken away.
struct Item {
    std::string tag;
    std::string body;
    int line;  // line number of the tag in the page
};

// The `.TP` items of the section `.SH name`, in their order.
std::vector<Item> items_of_section(const std::vector<std::string>& page, const std::string& name);

// The line number of the first line of `page` that contains `text`, or -1.
int line_containing(const std::vector<std::string>& page, const std::string& text);

}  // namespace documents
