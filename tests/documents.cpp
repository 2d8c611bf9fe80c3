/*
 * Scans vectors of lines forward from the start to pick out code blocks, tagged items or single
 * lines. read_lines yields the kind of vector the other functions take, and nothing is kept
 * between calls. A missing heading or marker sends the scan to the end of the vector, so the
 * caller gets an empty result or -1 and no error. Tags and body lines of a section go through
 * as_read, which has arguments split the font macros.
 */
#include "tests/documents.h"

#include <gtest/gtest.h>

#include <fstream>

namespace documents {

std::vector<std::string> read_lines(const std::string& path) {
    std::ifstream file(path);
    // EXPECT_TRUE records the failure and goes on, so an unreadable file returns an empty vector.
    EXPECT_TRUE(file.good()) << "cannot read " << path;
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> example_after(const std::vector<std::string>& page, const std::string& after) {
    std::vector<std::string> example;
    std::size_t at = 0;
    while (at < page.size() && page[at] != after) ++at;
    while (at < page.size() && page[at] != ".EX") ++at;
    // The increment steps over the .EX line. After a failed search it takes at one past
    // page.size(), which the < test still stops. Without an .EE the block runs to the end of the
    // page.
    for (++at; at < page.size() && page[at] != ".EE"; ++at) example.push_back(page[at]);
    return example;
}

std::vector<std::string> code_block_after(const std::vector<std::string>& text, const std::string& after) {
    const std::string indent = "    ";
    std::vector<std::string> block;
    std::size_t at = 0;
    while (at < text.size() && text[at] != after) ++at;
    while (at < text.size() && text[at].rfind(indent, 0) != 0) ++at;
    // Empty lines pass although they have no indentation; those after the last code line are
    // popped below. A line with six blanks keeps two.
    for (; at < text.size() && (text[at].empty() || text[at].rfind(indent, 0) == 0); ++at)
        block.push_back(text[at].empty() ? "" : text[at].substr(indent.size()));
    while (!block.empty() && block.back().empty()) block.pop_back();
    return block;
}

namespace {

// The words of a macro line's arguments, each without its quotes.
std::vector<std::string> arguments(const std::string& text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
        } else if (text[at] == '"') {
            const std::size_t end = text.find('"', at + 1);
            // For "a b" c the closing quote is at 4, so three characters from 1 are taken. Without
            // a closing quote end is npos, and substr cuts the huge count at the end of the text.
            words.push_back(text.substr(at + 1, end - at - 1));
            at = end == std::string::npos ? text.size() : end + 1;
        } else {
            const std::size_t end = text.find(' ', at);
            words.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end;
        }
    }
    return words;
}

// A line of the page as it reads: a font macro's arguments (joined by
// blanks for one font, run together for alternating fonts), a text line as
// it stands, any other request as nothing; "\-" reads as "-".
std::string as_read(const std::string& line) {
    std::string read;
    if (line.rfind(".B ", 0) == 0 || line.rfind(".I ", 0) == 0) {
        for (const std::string& word : arguments(line.substr(3))) read += (read.empty() ? "" : " ") + word;
    } else if (line.size() > 4 && line[0] == '.' && line[3] == ' ' &&
               std::string("BIR").find(line[1]) != std::string::npos &&
               std::string("BIR").find(line[2]) != std::string::npos) {
        // The line .BR name (1) reads as name(1).
        for (const std::string& word : arguments(line.substr(4))) read += word;
    } else if (line.empty() || line[0] != '.') {
        read = line;
    }
    std::string unescaped;
    for (std::size_t at = 0; at < read.size(); ++at) {
        if (read[at] == '\\' && at + 1 < read.size() && read[at + 1] == '-') ++at;
        unescaped += read[at];
    }
    return unescaped;
}

}  // namespace

std::vector<Item> items_of_section(const std::vector<std::string>& page, const std::string& name) {
    std::vector<Item> items;
    std::size_t at = 0;
    while (at < page.size() && page[at] != ".SH " + name && page[at] != ".SH \"" + name + "\"") ++at;
    for (++at; at < page.size() && page[at].rfind(".SH ", 0) != 0; ++at) {
        const std::string& line = page[at];
        if (line == ".TP" && at + 1 < page.size()) {
            ++at;
            // The tag line is consumed here, so it never reaches the body. The index stored is
            // zero-based, as in line_containing.
            items.push_back({as_read(page[at]), "", static_cast<int>(at)});
        } else if (line == ".PP") {
            // A paragraph ends the list; the text after it belongs to no item.
            if (!items.empty()) items.push_back({"", "", static_cast<int>(at)});
        } else if (!items.empty()) {
            const std::string read = as_read(line);
            if (!read.empty()) items.back().body += (items.back().body.empty() ? "" : " ") + read;
        }
    }
    // Drops the untagged items put in at .PP to catch the text that follows, and items whose tag
    // line reads as nothing.
    std::erase_if(items, [](const Item& item) { return item.tag.empty(); });
    return items;
}

int line_containing(const std::vector<std::string>& page, const std::string& text) {
    for (std::size_t at = 0; at < page.size(); ++at)
        if (page[at].find(text) != std::string::npos) return static_cast<int>(at);
    return -1;
}

}  // namespace documents
