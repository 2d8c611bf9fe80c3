// The main program, the chief source of both deliverables: asks for the two
// counts, times two passes of the kernel (the second with the inner count
// doubled) and reports how far the second departs from twice the first. The
// checked build is this same source with the checked-build switch on.
#include <cstdint>

#include "bmarks/checked.h"
#include "bmarks/clock.h"
#include "bmarks/compiler.h"
#include "bmarks/kernel.h"
#include "bmarks/program.h"
#include "bmarks/records.h"
#include "bmarks/working.h"
#include "console/failure.h"
#include "console/floating.h"
#include "console/free_io.h"

namespace bmarks {

namespace {

using console::integer_value;
using console::real_value;

// A statement that calls a routine outside the main program: the statement
// number goes into the tracking state before the call, and the source file
// and number again after it, since the routine tracked its own.
template <typename Call>
ALWAYS_INLINE inline void calling_statement(std::int16_t number, Call call) {
    statement(number);
    call();
    enter(number);
}

// The separator row: one "=" for each value of the item index J. The
// statement is tracked again after every call into the console layer.
void write_separator_row(std::int16_t number) {
    KernelState& S = KERNEL_STATE;
    console::begin_free_write();
    enter(number);
    for (S.J = 1; S.J <= records::separator_items; S.J = int_add(S.J, 1)) {
        console::put_free_item(records::separator_item);
        enter(number);
    }
    console::end_free_write();
    enter(number);
}

void write_empty_record(std::int16_t number) {
    console::begin_free_write();
    enter(number);
    console::end_free_write();
    enter(number);
}

// Seconds between two readings of the clock. A pass that runs across
// midnight sees the clock fall back to 0; a day is added so that the
// elapsed time stays the true one.
double elapsed_seconds(double begin, double end) {
    const WorkingReal difference = working(end) - working(begin);
    if (end < begin) return stored(difference + working(86400.0));
    return stored(difference);
}

// The driver's steps, in the order of a run. Each is inlined into the main
// program, which stays one routine with one frame.

ALWAYS_INLINE inline void ask_for_counts(MainProgram& M) {
    calling_statement(47, [] { console::write_formatted(records::inner_prompt); });
    calling_statement(48, [&] { console::read_free_integer(M.INNER); });
    calling_statement(49, [] { console::write_formatted(records::outer_prompt); });
    calling_statement(50, [&] { console::read_free_integer(M.OUTER); });
}

ALWAYS_INLINE inline void write_pass_header(MainProgram& M) {
    calling_statement(53, [&] {
        console::write_formatted(records::pass_header,
                                 {integer_value(int_add(M.NPASS, 1)), integer_value(M.OUTER), integer_value(M.INNER)});
    });
    statement(54); write_separator_row(54);
}

// The timed region: nothing but the outer iterations and KOUNT between the
// two readings of the clock.
ALWAYS_INLINE inline void run_timed_pass(MainProgram& M) {
    statement(55); M.KOUNT = 0;
    calling_statement(56, [&] { M.BEGIN_TIME = SECNDS(); });
    for (;;) {
        statement(62);
        if (!(M.KOUNT < M.OUTER)) break;
        outer_iteration();
        statement(241); M.KOUNT = int_add(M.KOUNT, 1);
        statement(242);
    }
    calling_statement(249, [&] { M.END_TIME = SECNDS(); });
}

ALWAYS_INLINE inline void write_pass_result(MainProgram& M) {
    statement(250); M.DIF_TIME = elapsed_seconds(M.BEGIN_TIME, M.END_TIME);
    statement(256);
    M.KILOMORV = stored((working(int_mul(M.OUTER, M.INNER)) * working(100.0)) / working(M.DIF_TIME));
    console::check_floating_point_flags();
    calling_statement(258, [&] {
        console::write_formatted(records::pass_result, {real_value(M.DIF_TIME), real_value(M.KILOMORV)});
    });
}

ALWAYS_INLINE inline void write_summary(MainProgram& M) {
    statement(274); M.ERROR = stored(working(M.DIF_TIME) - (working(M.MAX_PASS) * working(M.DIF_SAVE)));
    statement(275);
    const WorkingReal morv_err = working(M.MORV_SAVE) - working(M.KILOMORV);
    M.MORV_ERR = stored(morv_err);
    statement(276);
    if constexpr (checked_build) {
        M.PERCENT_ERR = stored((working(M.MORV_ERR) * working(100.0)) / working(M.KILOMORV));
    } else {
        // The rate error as the previous statement holds it.
        M.PERCENT_ERR = stored((morv_err * working(100.0)) / working(M.KILOMORV));
    }
    console::check_floating_point_flags();

    statement(277); write_empty_record(277);
    statement(278); write_empty_record(278);
    statement(279); write_separator_row(279);
    calling_statement(280, [&] {
        console::write_formatted(records::summary,
                                 {real_value(M.ERROR), real_value(M.MORV_ERR), real_value(M.PERCENT_ERR)});
    });
}

// The warning's record is written item by item, each call tracked again.
ALWAYS_INLINE inline void write_short_time_warning(const MainProgram& M) {
    statement(281);
    if (M.DIF_TIME < 10.0) {
        console::begin_free_write();
        enter(281);
        console::put_free_item(records::warning_first);
        enter(281);
        console::put_free_item(records::warning_second);
        enter(281);
        console::end_free_write();
        enter(281);
    }
}

}  // namespace

void main_program() {
    MainProgram& M = MAIN;

    check_stack();
    enter(44); M.NPASS = 0;
    statement(45); M.MAX_PASS = 2;
    ask_for_counts(M);
    for (;;) {
        statement(52);
        if (!(M.NPASS < M.MAX_PASS)) break;
        write_pass_header(M);
        run_timed_pass(M);
        write_pass_result(M);
        // The first pass's time and rate are kept, and the second pass runs
        // at twice the inner count.
        statement(263); M.NPASS = int_add(M.NPASS, 1);
        statement(264);
        if (M.NPASS < M.MAX_PASS) {
            statement(265); M.DIF_SAVE = M.DIF_TIME;
            statement(266); M.MORV_SAVE = M.KILOMORV;
            statement(267); M.INNER = int_mul(M.INNER, M.MAX_PASS);
        }
        statement(269);
    }
    write_summary(M);
    write_short_time_warning(M);
    statement(297);
    leave();
}

}  // namespace bmarks
