// The main program: asks for the two counts, times two passes of the kernel
// (the second with the inner count doubled) and reports how far the second
// departs from twice the first.
#include <cstdint>

#include "bmarks/checked.h"
#include "bmarks/clock.h"
#include "bmarks/kernel.h"
#include "bmarks/program.h"
#include "bmarks/records.h"
#include "bmarks/working.h"
#include "console/failure.h"
#include "console/free_io.h"

namespace bmarks {

namespace {

using console::integer_value;
using console::real_value;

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

}  // namespace

void main_program() {
    MainProgram& M = MAIN;

    check_stack();
    enter(44); M.NPASS = 0;
    statement(45); M.MAX_PASS = 2;

    statement(47); console::write_formatted(records::inner_prompt, nullptr, 0); enter(47);
    statement(48); console::read_free_integer(M.INNER); enter(48);
    statement(49); console::write_formatted(records::outer_prompt, nullptr, 0); enter(49);
    statement(50); console::read_free_integer(M.OUTER); enter(50);

    for (;;) {
        statement(52);
        if (!(M.NPASS < M.MAX_PASS)) break;

        statement(53);
        {
            const console::FieldValue values[] = {integer_value(int_add(M.NPASS, 1)), integer_value(M.OUTER),
                                                  integer_value(M.INNER)};
            console::write_formatted(records::pass_header, values, 3);
            enter(53);
        }
        statement(54); write_separator_row(54);

        // The timed region: nothing but the outer iterations and KOUNT.
        statement(55); M.KOUNT = 0;
        statement(56); M.BEGIN_TIME = SECNDS(); enter(56);
        for (;;) {
            statement(62);
            if (!(M.KOUNT < M.OUTER)) break;
            outer_iteration();
            statement(241); M.KOUNT = int_add(M.KOUNT, 1);
            statement(242);
        }
        statement(249); M.END_TIME = SECNDS(); enter(249);

        statement(250); M.DIF_TIME = elapsed_seconds(M.BEGIN_TIME, M.END_TIME);
        statement(256);
        M.KILOMORV = stored((working(int_mul(M.OUTER, M.INNER)) * working(100.0)) / working(M.DIF_TIME));
        console::check_floating_point_flags();
        statement(258);
        {
            const console::FieldValue values[] = {real_value(M.DIF_TIME), real_value(M.KILOMORV)};
            console::write_formatted(records::pass_result, values, 2);
            enter(258);
        }
        statement(263); M.NPASS = int_add(M.NPASS, 1);
        statement(264);
        if (M.NPASS < M.MAX_PASS) {
            statement(265); M.DIF_SAVE = M.DIF_TIME;
            statement(266); M.MORV_SAVE = M.KILOMORV;
            statement(267); M.INNER = int_mul(M.INNER, M.MAX_PASS);
        }
        statement(269);
    }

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
    statement(280);
    {
        const console::FieldValue values[] = {real_value(M.ERROR), real_value(M.MORV_ERR),
                                              real_value(M.PERCENT_ERR)};
        console::write_formatted(records::summary, values, 3);
        enter(280);
    }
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
    statement(297);
    leave();
}

}  // namespace bmarks
