/*
 * Sets a list of record summaries against its first one and renders the result as a text table or
 * an SVG bar chart. The compare step comes first: it copies each summary and adds a ratio and a
 * flag, and both renderers work from that result alone. The order of the list carries meaning
 * throughout: index 0 is the reference for the figures, is marked in the table and has its own bar
 * colour. Both outputs are built whole in memory and returned as strings, so storing or printing
 * them is left to the caller.
 */
#include "runner/compare.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "runner/text.h"

namespace runner {

std::vector<Comparison> compare(const std::vector<Summary>& summaries) {
    std::vector<Comparison> comparisons;
    for (const Summary& summary : summaries) {
        Comparison comparison;
        comparison.summary = summary;
        // Taken inside the loop, so an empty list gives an empty result without front() ever being
        // called on it.
        const Summary& first = summaries.front();
        // Medians of 150 here and 120 in the first give 1.25; a first median of 0 gives a ratio of
        // 0 instead of a division by zero.
        comparison.ratio = first.median != 0 ? summary.median / first.median : 0;
        // Ranges that merely touch still meet: against a first range of 100 to 110, a record of
        // 110 to 120 is not outside, one of 111 to 120 is.
        comparison.outside_spread = summary.smallest > first.largest || summary.largest < first.smallest;
        comparisons.push_back(comparison);
    }
    return comparisons;
}

std::string comparison_table(const std::vector<Comparison>& comparisons) {
    // Starts at the length of the heading "record", so short labels do not make the column
    // narrower than its heading; the 2 added below keeps the next column apart.
    std::size_t label_width = 6;
    for (const Comparison& c : comparisons) label_width = std::max(label_width, c.summary.label.size());
    const int width = static_cast<int>(label_width) + 2;
    std::ostringstream out;
    out << column("record", -width) << column("median rate", 16) << column("spread", 10) << column("ratio", 8)
        << "  outside spread  valid  program, copies, processor\n";
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& c = comparisons[i];
        // The widths repeat those of the heading line; 14 and 5 are the lengths of "outside
        // spread" and "valid", so a changed heading needs its width changed here too.
        out << column(c.summary.label, -width) << column(fixed(c.summary.median, 2), 16)
            << column(fixed(c.summary.spread_percent, 2) + " %", 10) << column(fixed(c.ratio, 3), 8) << "  "
            << column(i == 0 ? "(first)" : c.outside_spread ? "yes" : "no", -14) << "  "
            << column(c.summary.valid ? "yes" : "no", -5) << "  " << c.summary.program << ", " << c.summary.copies
            << ", " << c.summary.host << "\n";
    }
    out << "(rates in double-precision kilomorvs/second; the ratio is to the first record; outside spread: "
           "the record's range of rates and the first's do not meet)\n";
    return out.str();
}

namespace {

// Text content and attribute values: the five characters XML reserves.
std::string escaped(const std::string& text) {
    std::string out;
    // Each input character is looked at once, so the ampersand of an entity just added is not
    // escaped again.
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// A record's name under its bar: the file name without its folder and its
// ".json", cut to what fits the room at about 6.5 pixels a character.
std::string chart_label(const std::string& label, double room) {
    // Without a slash the whole label is kept; "runs/a.json" becomes "a.json" here and "a" after
    // the next line.
    std::string name = label.substr(label.find_last_of('/') == std::string::npos ? 0 : label.find_last_of('/') + 1);
    // A file called just ".json" keeps its name, which would otherwise become empty.
    if (name.size() > 5 && name.substr(name.size() - 5) == ".json") name.resize(name.size() - 5);
    const std::size_t fits = static_cast<std::size_t>(room / 6.5);
    // The chart passes a room of 150, which fits 23 characters: a longer name keeps its first 22
    // and ends in "~". The room must fit at least one character, or fits - 1 wraps around.
    if (name.size() > fits) name = name.substr(0, fits - 1) + "~";
    return name;
}

// The top of the rate axis: a round number at or above the largest rate.
double axis_top(double largest) {
    // The logarithm below needs a rate above 0, and y_of() in the chart divides by the result, so
    // it must not be 0.
    if (largest <= 0) return 1;
    // The power of ten at or below the rate: 1234 gives a step of 1000, and the first multiple to
    // reach it is 2, for an axis top of 2000.
    const double step = std::pow(10.0, std::floor(std::log10(largest)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (m * step >= largest) return m * step;
    }
    return 10 * step;
}

}  // namespace

std::string comparison_chart(const std::vector<Comparison>& comparisons) {
    constexpr double left = 90, top = 50, plot_height = 300, bar_width = 80, gap = 70, bottom_room = 70;
    constexpr double least_plot_width = 480;
    double largest = 0;
    // The medians are included too, so neither a bar nor an error bar rises above the axis.
    for (const Comparison& c : comparisons) largest = std::max({largest, c.summary.largest, c.summary.median});
    const double axis = axis_top(largest);
    // Each record takes 150 units, with one more gap at the end: two records need 370 and get the
    // least width of 480, three get 520.
    const double plot_width = std::max(least_plot_width, comparisons.size() * (bar_width + gap) + gap);
    const double width = left + plot_width + 20, height = top + plot_height + bottom_room;
    // SVG's y grows downwards, so a rate of 0 lies at 350 and the axis top at 50.
    auto y_of = [&](double rate) { return top + plot_height - rate / axis * plot_height; };

    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << fixed(width, 0) << "\" height=\""
        << fixed(height, 0) << "\" viewBox=\"0 0 " << fixed(width, 0) << " " << fixed(height, 0) << "\">\n"
        << "<title>Median second-pass rate of each record, with the smallest and largest rate</title>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << fixed(width, 0) << "\" height=\"" << fixed(height, 0)
        << "\" fill=\"white\"/>\n"
        << "<text x=\"10\" y=\"22\" font-family=\"sans-serif\" font-size=\"14\">"
        << "Second-pass rate, double-precision kilomorvs/second</text>\n"
        << "<text x=\"10\" y=\"38\" font-family=\"sans-serif\" font-size=\"11\">"
        << "bar: median of the runs; error bar: smallest to largest run</text>\n";
    // The axis with five divisions.
    for (int i = 0; i <= 5; ++i) {
        const double rate = axis * i / 5, y = y_of(rate);
        out << "<line x1=\"" << fixed(left, 1) << "\" y1=\"" << fixed(y, 1) << "\" x2=\"" << fixed(left + plot_width, 1)
            << "\" y2=\"" << fixed(y, 1) << "\" stroke=\"#dddddd\"/>\n"
            << "<text x=\"" << fixed(left - 6, 1) << "\" y=\"" << fixed(y + 4, 1)
            << "\" font-family=\"sans-serif\" font-size=\"11\" text-anchor=\"end\">" << fixed(rate, 0) << "</text>\n";
    }
    out << "<line x1=\"" << fixed(left, 1) << "\" y1=\"" << fixed(top, 1) << "\" x2=\"" << fixed(left, 1) << "\" y2=\""
        << fixed(top + plot_height, 1) << "\" stroke=\"black\"/>\n";
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const Comparison& c = comparisons[i];
        // The first bar starts at 160 with its middle at 200, and each later one lies 150 further
        // right.
        const double x = left + gap + i * (bar_width + gap), middle = x + bar_width / 2;
        const double y = y_of(c.summary.median);
        out << "<g class=\"record\">\n"
            << "<rect class=\"median\" x=\"" << fixed(x, 1) << "\" y=\"" << fixed(y, 1) << "\" width=\""
            << fixed(bar_width, 1) << "\" height=\"" << fixed(top + plot_height - y, 1) << "\" fill=\""
            << (i == 0 ? "#4a7ab5" : c.outside_spread ? "#d9822b" : "#8fb0d9") << "\"><title>"
            << escaped(c.summary.label) << ": median " << fixed(c.summary.median, 2) << "</title></rect>\n"
            << "<line class=\"spread\" x1=\"" << fixed(middle, 1) << "\" y1=\"" << fixed(y_of(c.summary.largest), 1)
            << "\" x2=\"" << fixed(middle, 1) << "\" y2=\"" << fixed(y_of(c.summary.smallest), 1)
            << "\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
        // The short cross strokes that close the error bar at both ends.
        for (double rate : {c.summary.smallest, c.summary.largest}) {
            out << "<line x1=\"" << fixed(middle - 10, 1) << "\" y1=\"" << fixed(y_of(rate), 1) << "\" x2=\""
                << fixed(middle + 10, 1) << "\" y2=\"" << fixed(y_of(rate), 1)
                << "\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
        }
        // The label may take a bar and a gap, the distance between two middles, so neighbours stay
        // apart. It is cut before it is escaped, so that no entity is cut in half.
        out << "<text class=\"label\" x=\"" << fixed(middle, 1) << "\" y=\"" << fixed(top + plot_height + 18, 1)
            << "\" font-family=\"sans-serif\" font-size=\"11\" text-anchor=\"middle\">"
            << escaped(chart_label(c.summary.label, bar_width + gap)) << "</text>\n"
            << "<text class=\"ratio\" x=\"" << fixed(middle, 1) << "\" y=\"" << fixed(top + plot_height + 34, 1)
            << "\" font-family=\"sans-serif\" font-size=\"11\" text-anchor=\"middle\">x" << fixed(c.ratio, 3)
            << "</text>\n"
            << "</g>\n";
    }
    out << "</svg>\n";
    return out.str();
}

}  // namespace runner
