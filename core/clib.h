// The game's random sequence, integer text, case conversion, wide integer and
// fixed-point arithmetic, and the rounding rule of pixel positions.
#pragma once
#include <cstdint>
#include <string>

extern uint32_t RandSeed;

int clib_rand();
void clib_srand(uint32_t seed);

// Text of `value` in `base` (2..36); "-" only for a negative value in base 10.
// Other bases show a negative value as its 32-bit two's complement pattern.
char* clib_itoa(int32_t value, char* out, int base);
// Digits of `value`, most significant first; bases outside 2..36 give "".
char* utoa_digits(uint32_t value, char* out, int base);
char* clib_strupr(char* s);
// An upper-cased copy (file and entry names go to disk upper case).
std::string clib_upper_copy(const char* s);
char* clib_strlwr(char* s);
void util_swap_byte(uint8_t* a, uint8_t* b);

uint32_t fix16_mul_checked(uint32_t a, uint32_t b);
void math_mul32_wide(int32_t* low, int32_t* high, int32_t factor);
// A zero divisor leaves both words as they are and returns 0; a quotient
// that does not fit keeps its low bits.
int32_t math_div64_by32(uint32_t* low, int32_t* high, int32_t divisor);
int16_t math_div32_by16(int16_t* low, int16_t* high, int16_t divisor);

int math_round_position(double x);
double math_double_from_bytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6,
                              uint8_t b7);
double math_fabs(double x);
int math_iabs(int a);
int math_neg_part(int a);
int math_pos_part(int a);
double math_sin(double x);
double math_cos(double x);
double math_sqrt(double x);
double math_ceil(double x);
double math_hypot(double a, double b);
int math_ihypot(int a, int b);
double math_sum_squares_f(double a, double b);
uint32_t math_sum_squares(uint32_t a, uint32_t b);
