/*
 * Small helpers for random numbers, text and arithmetic. RandSeed is the one value kept between
 * calls; the other functions work on their arguments alone. Text functions write into the caller's
 * buffer or change it in place, and hand a null pointer back. The wide divisions take the dividend
 * as a low and a high word and return quotient and remainder in the same two. Much of the integer
 * code goes through unsigned types, where wrapping is defined.
 */
#include "core/clib.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/console.h"

// The whole state of clib_rand: equal seeds give equal sequences, and one extra draw shifts all
// that follow.
uint32_t RandSeed = 1;

namespace {
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// Float-to-int conversions outside the int range have no defined result in
// C++; the game's values never get there, so saturate rather than trap.
int saturate_to_int(double v) {
  // NaN is tested first because it fails both comparisons below and would reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}
}  // namespace

int clib_rand() {
  // The state wraps modulo 2^32 and bits 16 to 30 are returned, a value from 0 to 32767. Seed 1
  // gives 16838 first.
  RandSeed = RandSeed * 1103515245u + 12345u;
  return static_cast<int>((RandSeed >> 16) & 0x7FFF);
}

void clib_srand(uint32_t seed) { RandSeed = seed; }

char* utoa_digits(uint32_t value, char* out, int base) {
  if (!out) return out;
  if (base < 2 || base > 36) {
    out[0] = 0;
    return out;
  }
  // Base 2 needs at most 32 digits. They come out last digit first and are then reversed: 25 in
  // base 16 yields 9, 1 and becomes "19". The do loop makes zero "0" rather than an empty text.
  char rev[33];
  int n = 0;
  do {
    rev[n++] = kDigits[value % static_cast<uint32_t>(base)];
    value /= static_cast<uint32_t>(base);
  } while (value != 0);
  for (int i = 0; i < n; ++i) out[i] = rev[n - 1 - i];
  out[n] = 0;
  return out;
}

// The caller's buffer needs up to 12 bytes in base 10 and 33 in base 2, terminator included.
char* clib_itoa(int32_t value, char* out, int base) {
  if (!out) return out;
  if (base == 10 && value < 0) {
    out[0] = '-';
    // The magnitude is taken unsigned so that the most negative value converts too.
    utoa_digits(0u - static_cast<uint32_t>(value), out + 1, base);
    return out;
  }
  utoa_digits(static_cast<uint32_t>(value), out, base);
  return out;
}

char* clib_strupr(char* s) {
  if (!s) return s;
  for (char* p = s; *p; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  return s;
}

std::string clib_upper_copy(const char* s) {
  // A null pointer gives an empty string.
  std::string out = s ? s : "";
  clib_strupr(out.data());
  return out;
}

char* clib_strlwr(char* s) {
  if (!s) return s;
  for (char* p = s; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return s;
}

void util_swap_byte(uint8_t* a, uint8_t* b) {
  uint8_t t = *a;
  *a = *b;
  *b = t;
}

uint32_t fix16_mul_checked(uint32_t a, uint32_t b) {
  // Multiplies 16.16 values by halves without a 64-bit product: 0x18000 (1.5) times 0x20000 (2.0)
  // is 0x20000 + 0x10000 + 0 = 0x30000 (3.0). Bits beyond 32 are lost in both results, so they can
  // be compared.
  uint32_t r = (a >> 16) * b + (a & 0xFFFFu) * (b >> 16) + (((a & 0xFFFFu) * (b & 0xFFFFu)) >> 16);
  uint32_t full = static_cast<uint32_t>((static_cast<uint64_t>(a) * b) >> 16);
  if (full != r) con_printf("MULSHIFT doesn't match\n");
  return r;
}

// `low` is both the first factor and the low word of the result; `high` is only written.
// 0x40000000 times 8 leaves 0 and 2.
void math_mul32_wide(int32_t* low, int32_t* high, int32_t factor) {
  int64_t p = static_cast<int64_t>(*low) * factor;
  *low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(p)));
  *high = static_cast<int32_t>(p >> 32);
}

int32_t math_div64_by32(uint32_t* low, int32_t* high, int32_t divisor) {
  if (divisor == 0) return 0;
  int64_t dividend = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*high)) << 32) | *low);
  int64_t q, r;
  if (divisor == -1) {
    // INT64_MIN / -1 overflows; the quotient wraps and nothing remains.
    q = static_cast<int64_t>(0u - static_cast<uint64_t>(dividend));
    r = 0;
  } else {
    // Division truncates toward zero and the remainder takes the dividend's sign: -7 by 2 gives -3
    // and -1.
    q = dividend / divisor;
    r = dividend % divisor;
  }
  *low = static_cast<uint32_t>(static_cast<uint64_t>(q));
  *high = static_cast<int32_t>(r);
  return static_cast<int32_t>(r);
}

int16_t math_div32_by16(int16_t* low, int16_t* high, int16_t divisor) {
  if (divisor == 0) return 0;
  int32_t dividend = static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(*high)) << 16) |
                                          static_cast<uint16_t>(*low));
  // Divided in 64 bits because the most negative 32-bit value by -1 would overflow.
  int64_t q = static_cast<int64_t>(dividend) / divisor;
  int64_t r = static_cast<int64_t>(dividend) % divisor;
  *low = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(q)));
  *high = static_cast<int16_t>(r);
  return static_cast<int16_t>(r);
}

// Truncates, then goes up from a fraction of one half: 2.5 gives 3. Negative values only truncate,
// so -2.7 gives -2.
int math_round_position(double x) {
  int t = saturate_to_int(x);
  if (x - t >= 0.5) return saturate_to_int(x + 1.0);
  return t;
}

// The first byte is the least significant: six zeros, 0xF0 and 0x3F give 1.0.
double math_double_from_bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6,
                              uint8_t b7) {
  uint64_t bits = static_cast<uint64_t>(b0) | static_cast<uint64_t>(b1) << 8 | static_cast<uint64_t>(b2) << 16 |
                  static_cast<uint64_t>(b3) << 24 | static_cast<uint64_t>(b4) << 32 |
                  static_cast<uint64_t>(b5) << 40 | static_cast<uint64_t>(b6) << 48 |
                  static_cast<uint64_t>(b7) << 56;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

double math_fabs(double x) { return std::fabs(x); }
// Magnitudes are taken unsigned: the most negative int maps to itself.
int math_iabs(int a) { return a < 0 ? static_cast<int>(0u - static_cast<unsigned>(a)) : a; }
// The size of a negative value, else 0: -5 gives 5. math_pos_part minus this gives back `a`.
int math_neg_part(int a) { return a < 0 ? static_cast<int>(0u - static_cast<unsigned>(a)) : 0; }
int math_pos_part(int a) { return a > 0 ? a : 0; }
double math_sin(double x) { return std::sin(x); }
double math_cos(double x) { return std::cos(x); }
double math_sqrt(double x) { return std::sqrt(x); }
double math_ceil(double x) { return std::ceil(x); }
double math_hypot(double a, double b) { return std::sqrt(a * a + b * b); }

int math_ihypot(int a, int b) {
  // Squared in 64 bits: the 32-bit sum overflows from a distance of 46341 on.
  uint64_t s = static_cast<uint64_t>(static_cast<int64_t>(a) * a) + static_cast<uint64_t>(static_cast<int64_t>(b) * b);
  // The root is truncated, so 1 and 1 give 1.
  return saturate_to_int(std::sqrt(static_cast<double>(s)));
}

double math_sum_squares_f(double a, double b) { return a * a + b * b; }
// Wraps modulo 2^32 for large arguments.
uint32_t math_sum_squares(uint32_t a, uint32_t b) { return a * a + b * b; }
