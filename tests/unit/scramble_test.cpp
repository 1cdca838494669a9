/*
 * Pins down the byte rotations and two scramblers that work in place. A save block carries its key
 * unscrambled in byte 0, so save_unscramble needs nothing but the block, while the two save
 * writers store that byte and change the ones after it. Module scrambling is not symmetric:
 * scramble_module must come first and snd_descramble_module second. Fixed vectors hold the exact
 * bytes, and round trips tie the writers to their readers.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/clib.h"
#include "core/scramble.h"
#include "format/scramble.h"

// 0x81 has only its two end bits set, so a bit lost instead of carried round shows up: 1000 0001
// turned left by one is 0000 0011, turned right by one 1100 0000.
TEST(Scramble, RotationsByEveryCount) {
  EXPECT_EQ(rol8(0x81, 1), 0x03);
  EXPECT_EQ(ror8(0x81, 1), 0xC0);
  EXPECT_EQ(rol8(0x81, 0), 0x81);
  EXPECT_EQ(ror8(0x81, 0), 0x81);
  EXPECT_EQ(rol8(0x01, 7), 0x80);
  EXPECT_EQ(ror8(0x01, 7), 0x02);
  for (unsigned n = 0; n < 8; ++n)
    for (unsigned v = 0; v < 256; ++v) EXPECT_EQ(ror8(rol8(static_cast<uint8_t>(v), n), n), v);
}

// Golden vectors: each covers every rotation count of its modulus and enough
// positions that a change of any constant (which would orphan existing data
// files) changes at least one byte.
TEST(Scramble, ModuleDescramblerGoldenVector) {
  std::array<uint8_t, 12> image{};
  for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i);
  const std::array<uint8_t, 12> plain = {0xc5, 0x5a, 0xf3, 0x96, 0x51, 0xa9, 0x43, 0xe6, 0x9d, 0x80, 0x8d, 0x2c};
  EXPECT_EQ(snd_descramble_module(image.data(), 12), 12u);
  EXPECT_EQ(image, plain);
}

TEST(Scramble, SaveUnscrambleGoldenVector) {
  std::vector<uint8_t> image(kSaveBlockBytes, 0);
  image[0] = 0x42;
  for (int p = 1; p <= 12; ++p) image[p] = static_cast<uint8_t>(0xA0 + p);
  save_unscramble(image.data());
  const std::array<uint8_t, 12> plain = {0x50, 0x62, 0xc0, 0xb8, 0xed, 0xaa, 0x1e, 0x3c, 0xb2, 0xda, 0x70, 0x72};
  EXPECT_EQ(image[0], 0x42);
  for (int p = 1; p <= 12; ++p) EXPECT_EQ(image[p], plain[p - 1]) << "position " << p;
}

// 16838 is 67 x 251 + 21, so byte 0 becomes 21; 250 is the largest key kept as it is and 251 wraps
// to 0.
TEST(Scramble, SaveKeyIsReducedByItsBound) {
  std::vector<uint8_t> image(kSaveBlockBytes, 0);
  save_scramble_with_key(image.data(), 16838);
  EXPECT_EQ(image[0], 21);
  save_scramble_with_key(image.data(), 250);
  EXPECT_EQ(image[0], 250);
  save_scramble_with_key(image.data(), 251);
  EXPECT_EQ(image[0], 0);
}

TEST(Scramble, SaveRoundTripForEveryKey) {
  std::vector<uint8_t> plain(kSaveBlockBytes);
  for (int i = 0; i < kSaveBlockBytes; ++i) plain[i] = static_cast<uint8_t>(i * 7 + (i >> 3));
  for (unsigned key = 0; key < 256; ++key) {
    std::vector<uint8_t> image = plain;
    save_scramble_with_key(image.data(), key);
    save_unscramble(image.data());
    // Byte 0 is left out because the writer replaces it with the reduced key. Keys 251 to 255
    // repeat the results of 0 to 4.
    ASSERT_TRUE(std::equal(image.begin() + 1, image.end(), plain.begin() + 1)) << "key " << key;
  }
}

TEST(Scramble, TwoKeysDifferInEveryScrambledByte) {
  std::vector<uint8_t> a(kSaveBlockBytes, 0x33), b(kSaveBlockBytes, 0x33);
  save_scramble_with_key(a.data(), 10);
  save_scramble_with_key(b.data(), 11);
  for (int p = 1; p < kSaveBlockBytes; ++p) ASSERT_NE(a[p], b[p]) << "position " << p;
}

TEST(Scramble, SaveScrambleDrawsAKeyBelowTheBound) {
  std::vector<uint8_t> image(kSaveBlockBytes, 0);
  clib_srand(1);  // the game's sequence gives 16838 first
  save_scramble(image.data());
  EXPECT_EQ(image[0], 16838 % 251);
  for (int i = 0; i < 50; ++i) {
    save_scramble(image.data());
    EXPECT_LT(image[0], 251);
  }
}

TEST(Scramble, ModuleWriterIsTheInverseOfTheDescrambler) {
  std::vector<uint8_t> plain(1000);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i ^ (i >> 2));
  std::vector<uint8_t> image = plain;
  scramble_format::scramble_module(image.data(), image.size());
  // Without this check two functions that did nothing would pass the round trip.
  EXPECT_NE(image, plain);
  snd_descramble_module(image.data(), static_cast<uint32_t>(image.size()));
  EXPECT_EQ(image, plain);
  // One way only: descrambling again does not give the scrambled bytes back.
  std::vector<uint8_t> again = plain;
  snd_descramble_module(again.data(), static_cast<uint32_t>(again.size()));
  snd_descramble_module(again.data(), static_cast<uint32_t>(again.size()));
  EXPECT_NE(again, plain);
}

TEST(Scramble, ModuleDescramblerIgnoresNullAndEmpty) {
  // The result echoes the length passed in, even for a null pointer, so it does not tell whether
  // bytes were changed.
  EXPECT_EQ(snd_descramble_module(nullptr, 5), 5u);
  uint8_t byte = 0x77;
  EXPECT_EQ(snd_descramble_module(&byte, 0), 0u);
  EXPECT_EQ(byte, 0x77);
}
