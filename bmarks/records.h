// The program's formatted records, as edit lists.
#pragma once

#include "console/edit_list.h"

namespace bmarks::records {

using namespace console;

// The first character is Fortran carriage control, not text: 0 asks for a blank line before the
// prompt. The closing backslash keeps the cursor on the line for the answer.
inline constexpr EditElement inner_prompt[] = {
    literal("0Number of inner loops (suggest more than 3):  "), backslash(), end()};

// A leading blank asks for single spacing, so no empty line precedes this second prompt.
inline constexpr EditElement outer_prompt[] = {
    literal(" Number of outer loops (suggest more than 1):  "), backslash(), end()};

// Values: the pass number, OUTER, INNER.
inline constexpr EditElement pass_header[] = {
    slash(), slash(), literal(" Pass #"), integer_field(3, 2), literal(": "), integer_field(10),
    literal(" outer loop(s),"), integer_field(10), literal(" inner loop(s)"), end()};

// Values: DIF_TIME, KILOMORV.
inline constexpr EditElement pass_result[] = {
    literal(" Elapsed time ="), real_field(12, 2), literal(" seconds"), slash(),
    literal(" Morvanders   ="), real_field(12, 2), literal(" double-precision kilomorvs/second"), end()};

// Values: ERROR, MORV_ERR, PERCENT_ERR.
inline constexpr EditElement summary[] = {
    literal(" Time error   ="), real_field(12, 2), literal(" seconds"), slash(),
    literal(" Morv error   ="), real_field(12, 2), literal(" kmorvs/sec"), slash(),
    literal(" %    error   ="), real_field(12, 2), literal(" % morv error"), end()};

// One character per item: 60 items give 60 equals signs.
inline constexpr const char separator_item[] = "=";
inline constexpr int separator_items = 60;
// The trailing blank matters, as it separates the halves when joined. The 10 is plain text, not
// derived from a constant.
inline constexpr const char warning_first[] = "TIME is less than 10 seconds -- ";
inline constexpr const char warning_second[] = "suggest larger inner loop";

}  // namespace bmarks::records
