// Reckoning with a 64-bit significand where long double is not the x87's
// extended format (aarch64's is a 113-bit quadruple): the expected figures
// of a build whose working precision is 64 bits. Each operation on finite
// values is worked out exactly in 128-bit integers and rounded once to 64
// bits, to nearest, ties to even. An operation that meets an infinity, a
// NaN or a zero divisor has an exact result (an infinity, a NaN or zero),
// which double arithmetic gives as well. Finite values stay far from the
// ends of the exponent range: they come from doubles and 32-bit integers
// through a few operations.
#pragma once

#include <concepts>
#include <cstdint>

#if defined(__SIZEOF_INT128__)

namespace e2e {

class Extended64 {
public:
    Extended64() = default;
    Extended64(double value);                 // exact
    template <std::integral Integer>
    explicit Extended64(Integer value) : Extended64(of_integer(static_cast<std::int64_t>(value))) {}  // exact
    explicit operator double() const;         // the nearest double, ties to even

    friend Extended64 operator+(const Extended64& a, const Extended64& b);
    friend Extended64 operator-(const Extended64& a, const Extended64& b);
    friend Extended64 operator*(const Extended64& a, const Extended64& b);
    friend Extended64 operator/(const Extended64& a, const Extended64& b);

private:
    using Wide = unsigned __int128;

    // A finite value is (negative ? -1 : 1) x significand x 2^scale, the
    // significand with its top bit set, or 0 for zero. Anything else is
    // held as the double `special`.
    bool finite_ = true;
    double special_ = 0.0;
    bool negative_ = false;
    int scale_ = 0;
    std::uint64_t significand_ = 0;

    // magnitude x 2^scale, plus a nonzero amount below the magnitude's last
    // bit when `sticky`, rounded to 64 bits. A sticky magnitude has at
    // least 65 bits, so that the rounding sees a guard bit.
    static Extended64 rounded(bool negative, Wide magnitude, int scale, bool sticky);
    static Extended64 of_integer(std::int64_t value);
    Extended64 negated() const;
};

}  // namespace e2e

#endif
