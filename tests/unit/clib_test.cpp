/*
 * Pins the exact results of the C-library and integer helpers at the edges of their ranges.
 * Helpers that write through pointers are checked twice, by their return value and by what they
 * leave in the caller's buffer or words. The random generator alone keeps state between calls, so
 * its test seeds it first and reseeds it at the end.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "core/clib.h"
#include "test_support.h"

namespace {

TEST(ClibRand, KnownSequenceFromSeedOne) {
  clib_srand(1);
  EXPECT_EQ(clib_rand(), 16838);
  EXPECT_EQ(clib_rand(), 5758);
  EXPECT_EQ(clib_rand(), 10113);
  // Re-seeding repeats the sequence; results stay within 15 bits.
  clib_srand(0xDEADBEEF);
  int a = clib_rand();
  clib_srand(0xDEADBEEF);
  EXPECT_EQ(clib_rand(), a);
  for (int i = 0; i < 1000; ++i) {
    int r = clib_rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
  // The seed is global to the process, so a fixed one is left behind.
  clib_srand(1);
}

// A minus sign appears in base 10 alone: -1 in base 16 is taken as unsigned and gives ffffffff.
// Bases outside 2 to 36 give an empty string.
TEST(ClibItoa, Conversions) {
  struct Case {
    int32_t value;
    int base;
    const char* text;
  } cases[] = {
      {-5, 10, "-5"},         {0, 10, "0"},         {2147483647, 10, "2147483647"},
      {INT_MIN, 10, "-2147483648"}, {255, 16, "ff"},      {35, 36, "z"},
      {-1, 16, "ffffffff"},   {5, 2, "101"},        {7, 1, ""},
      {7, 37, ""},            {7, 0, ""},           {-7, -10, ""},
  };
  for (const auto& c : cases) {
    char buf[40];
    // Filled with X so that a missing terminator shows up in the string comparison.
    std::memset(buf, 'X', sizeof buf);
    EXPECT_EQ(clib_itoa(c.value, buf, c.base), buf);
    EXPECT_STREQ(buf, c.text) << c.value << " base " << c.base;
  }
}

TEST(ClibCase, InPlaceAsciiOnly) {
  char s[] = "Abc-xyZ\xe9";
  EXPECT_EQ(clib_strupr(s), s);
  EXPECT_STREQ(s, "ABC-XYZ\xe9");
  EXPECT_STREQ(clib_strlwr(s), "abc-xyz\xe9");
  EXPECT_EQ(clib_strupr(nullptr), nullptr);
  EXPECT_EQ(clib_strlwr(nullptr), nullptr);
  uint8_t a = 1, b = 2;
  util_swap_byte(&a, &b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 1);
}

TEST(ClibFixed, MultiplyAndItsSelfCheck) {
  ExitTrap trap;
  // In 16.16 fixed point this is 1.5 times 2.0, giving 3.0.
  EXPECT_EQ(fix16_mul_checked(0x18000, 0x20000), 0x30000u);
  EXPECT_EQ(trap.output(), "");
  // Large operands keep the low 32 bits of the full product shifted right 16.
  for (uint32_t a : {0xFFFFFFFFu, 0x12345678u, 0x00010000u})
    for (uint32_t b : {0xFFFFFFFFu, 0x9ABCDEF0u, 0x00000001u})
      EXPECT_EQ(fix16_mul_checked(a, b), static_cast<uint32_t>((static_cast<uint64_t>(a) * b) >> 16)) << a << " " << b;
  EXPECT_EQ(trap.output(), "");
}

TEST(ClibWide, MultiplyAndDivide) {
  int32_t lo = 0x40000000, hi = 0;
  // 2^30 times -8 is -2^33, which splits into a high word of -2 and a low word of 0.
  math_mul32_wide(&lo, &hi, -8);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, -2);

  // The division overwrites its operands: low receives the quotient, high the remainder. Quotients
  // are cut towards zero and the remainder takes the dividend's sign, so -7 / 2 gives -3 and -1.
  struct Div {
    int64_t dividend;
    int32_t divisor;
    uint32_t low;
    int32_t high;
  } divs[] = {
      {-7, 2, static_cast<uint32_t>(-3), -1},
      {7, -2, static_cast<uint32_t>(-3), 1},
      {100, 7, 14, 2},
      {INT64_MIN, -1, 0, 0},                  // quotient wraps, no trap
      {int64_t{1} << 40, 1, 0, 0},            // quotient keeps its low 32 bits
      {12345, 0, 12345, 0},                   // zero divisor leaves the words
  };
  for (const auto& d : divs) {
    uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(d.dividend));
    int32_t high = static_cast<int32_t>(static_cast<uint64_t>(d.dividend) >> 32);
    int32_t rem = math_div64_by32(&low, &high, d.divisor);
    EXPECT_EQ(low, d.low) << d.dividend << "/" << d.divisor;
    EXPECT_EQ(high, d.high) << d.dividend << "/" << d.divisor;
    if (d.divisor != 0) {
      EXPECT_EQ(rem, d.high);
    }
  }

  int16_t l16 = static_cast<int16_t>(0x0000), h16 = static_cast<int16_t>(0x8000);  // INT32_MIN
  EXPECT_EQ(math_div32_by16(&l16, &h16, -1), 0);
  EXPECT_EQ(l16, 0);
  l16 = -7;
  h16 = -1;
  EXPECT_EQ(math_div32_by16(&l16, &h16, 2), -1);
  EXPECT_EQ(l16, -3);
  l16 = 9;
  h16 = 0;
  EXPECT_EQ(math_div32_by16(&l16, &h16, 0), 0);
  EXPECT_EQ(l16, 9);
}

TEST(ClibRounding, PositionsAndIntegerHelpers) {
  // Matches adding a half and cutting towards zero, not flooring: -2.7 becomes -2.2 and then -2.
  // Huge values saturate and NaN gives 0.
  struct Case {
    double x;
    int r;
  } cases[] = {{0.5, 1}, {0.4999, 0}, {-0.5, 0}, {-1.5, -1}, {2.5, 3}, {2.49, 2}, {-2.7, -2},
               {1e300, INT_MAX}, {-1e300, INT_MIN}, {NAN, 0}};
  for (const auto& c : cases) EXPECT_EQ(math_round_position(c.x), c.r) << c.x;

  EXPECT_EQ(math_ihypot(3, 4), 5);
  // 46341 squared no longer fits a signed 32-bit integer.
  EXPECT_EQ(math_ihypot(46341, 0), 46341);
  EXPECT_EQ(math_ihypot(INT_MIN, INT_MIN), INT_MAX);
  EXPECT_EQ(math_iabs(INT_MIN), INT_MIN);
  EXPECT_EQ(math_iabs(-3), 3);
  EXPECT_EQ(math_neg_part(-3), 3);
  EXPECT_EQ(math_neg_part(3), 0);
  EXPECT_EQ(math_pos_part(-3), 0);
  EXPECT_EQ(math_pos_part(3), 3);
  // 0x10000 squared is 2^32, which wraps to 0 and leaves the 1.
  EXPECT_EQ(math_sum_squares(0x10000, 1), 1u);
  EXPECT_DOUBLE_EQ(math_double_from_bytes(0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40), 3.141592653589793);
}

}  // namespace
