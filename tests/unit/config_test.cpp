/*
 * Checks how the settings travel between the global variables and RW.CFG, mostly by changing
 * globals, saving, spoiling memory or the file, and loading again. The image is 2942 bytes: a
 * plain 7-byte header, a key byte at offset 7, and a scrambled body from offset 8. Tests that look
 * at single fields decode the file first and read it by offset. The globals outlive each test, so
 * a test sets the ones it depends on or loads first. Damaged files, failed writes and the console
 * messages they cause are covered as well.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/config.h"
#include "core/keyboard.h"
#include "format/bytes.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

void write_file(const fs::path& p, const Bytes& data) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// The plain image of a file as written on disk.
Bytes plain_of(Bytes file) {
  // cfg_unscramble is given no length, so an image of another size is reported and returned as it
  // was instead of being decoded past its end.
  EXPECT_EQ(file.size(), kConfigFileBytes);
  if (file.size() == kConfigFileBytes) cfg_unscramble(file.data());
  return file;
}

int32_t i32_at(const Bytes& im, size_t off) { return bytes::get_i32le(im.data() + off); }

// Member order matters: cwd and cfg are built from dir, and cwd is destroyed before dir, so the
// working directory is restored while the temporary one still exists.
class ConfigTest : public ::testing::Test {
 protected:
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  ExitTrap trap;
  fs::path cfg = dir.path() / "RW.CFG";
  void SetUp() override {
    // Junk values, so that a header reading as zeros after a load was really set by that load and
    // not left over.
    std::memset(SoundSetupHeader, 0xEE, sizeof SoundSetupHeader);
    RunCount = -1;
  }
};

// The offsets fix the whole layout: lap records from 86, ten hall of fame rows of 20 bytes from
// 2678, eight keys from 2878, seven gamepad buttons from 2910 and a last integer at 2938, ending
// at 2942. Moving or resizing a field makes existing files unreadable.
TEST_F(ConfigTest, FirstRunWritesTheDefaults) {
  cfg_load();
  cfg_count_run();  // as start-up does before its first save
  cfg_save();
  Bytes im = plain_of(read_file(cfg));
  ASSERT_EQ(im.size(), 2942u);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(im[i], 0) << i;
  EXPECT_EQ(i32_at(im, 8), 0x8000);
  EXPECT_EQ(i32_at(im, 12), 0xC000);
  EXPECT_EQ(i32_at(im, 20), 1);
  EXPECT_EQ(i32_at(im, 24), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(&im[28]), "");
  EXPECT_STREQ(reinterpret_cast<const char*>(&im[49]), "atz");
  EXPECT_EQ(i32_at(im, 70), 1);
  EXPECT_EQ(i32_at(im, 78), 0x3F8);
  EXPECT_EQ(i32_at(im, 82), 4);
  // Record of car c, track t at 86 + c * 432 + t * 24.
  struct Lap {
    int car, track, seconds, hundredths;
  } laps[] = {{0, 0, 15, 55}, {2, 4, 37, 55}, {5, 17, 12, 94}, {3, 2, 24, 2}, {1, 10, 16, 98}};
  for (auto l : laps) {
    // A car's 18 tracks take 18 * 24 = 432 bytes. Car 5, track 17 starts at 86 + 2160 + 408 = 2654
    // and ends at 2678, exactly where the hall of fame begins.
    size_t off = 86 + l.car * 432 + l.track * 24;
    EXPECT_STREQ(reinterpret_cast<const char*>(&im[off]), "Halvex");
    EXPECT_EQ(i32_at(im, off + 12), 0);
    EXPECT_EQ(i32_at(im, off + 16), l.seconds) << l.car << "/" << l.track;
    EXPECT_EQ(i32_at(im, off + 20), l.hundredths) << l.car << "/" << l.track;
  }
  EXPECT_STREQ(reinterpret_cast<const char*>(&im[2678]), "ACE VOLTZ ");
  EXPECT_EQ(i32_at(im, 2678 + 12), 50);
  EXPECT_STREQ(reinterpret_cast<const char*>(&im[2678 + 9 * 20]), "NITRO NERO");
  EXPECT_EQ(i32_at(im, 2678 + 9 * 20 + 12), 194);
  EXPECT_EQ(i32_at(im, 2678 + 9 * 20 + 16), 1);
  const int keys[8] = {kScanA,         kScanZ,        kScanLeft,    kScanRight,
                       kScanLeftShift, kScanLeftCtrl, kScanLeftAlt, kScanSpace};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(i32_at(im, 2878 + 4 * i), keys[i]);
  const int pad[7] = {5, 4, 1, 2, 6, 7, 8};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(i32_at(im, 2910 + 4 * i), pad[i]);
  EXPECT_EQ(i32_at(im, 2938), 1);
}

TEST_F(ConfigTest, HeaderSurvivesEverySave) {
  // Seven bytes are a bare header, which a load accepts and completes with default settings.
  write_file(cfg, {1, 0, 0, 0, 0, 0, 0});
  cfg_load();
  EXPECT_EQ(SoundSetupHeader[0], 1);
  // Repeated, because each save replaces the file the next one starts from, and a header lost once
  // would stay lost.
  for (int i = 0; i < 3; ++i) cfg_save();
  Bytes file = read_file(cfg);
  ASSERT_EQ(file.size(), 2942u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{1, 0, 0, 0, 0, 0, 0}));
  cfg_load();
  EXPECT_EQ(SoundSetupHeader[0], 1);
  // With the file gone, the header comes from memory.
  fs::remove(cfg);
  cfg_save();
  file = read_file(cfg);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{1, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ConfigTest, TwoSavesDifferOnDiskButLoadTheSame) {
  cfg_load();
  ControlKeys[3] = 77;
  HallOfFame[4].races = 12;
  std::strcpy(TrackRecordTable[5][17].holder, "Zed");
  cfg_save();
  Bytes first = read_file(cfg);
  cfg_save();
  Bytes second = read_file(cfg);
  ASSERT_EQ(first.size(), second.size());
  // The key byte changes from one save to the next, so the same settings scramble differently.
  // Files can therefore be compared only after decoding, and from offset 8 on.
  EXPECT_NE(first[7], second[7]);
  size_t differing = 0;
  for (size_t i = 8; i < first.size(); ++i) differing += first[i] != second[i];
  EXPECT_GT(differing, first.size() / 2);
  EXPECT_EQ(plain_of(Bytes(first)).size(), 2942u);
  Bytes a = plain_of(first), b = plain_of(second);
  EXPECT_TRUE(std::equal(a.begin() + 8, a.end(), b.begin() + 8));
  // Cleared so that the 77 below can come only from the file.
  ControlKeys[3] = 0;
  cfg_load();
  EXPECT_EQ(ControlKeys[3], 77);
  EXPECT_EQ(HallOfFame[4].races, 12);
  EXPECT_STREQ(TrackRecordTable[5][17].holder, "Zed");
}

TEST_F(ConfigTest, SerialPortNumberSelectsBaseAndInterrupt) {
  struct Case {
    int32_t port, base, irq, in_use;
  } cases[] = {{0, 0x3F8, 4, 0}, {1, 0x2F8, 3, 1}, {2, 0x3E8, 4, 2}, {3, 0x2E8, 3, 3}, {7, 0x1234, 9, 5}};
  for (auto c : cases) {
    cfg_set_defaults();
    SerialSettings.port = c.port;
    // Values that fit none of the four known ports. Ports 0 to 3 must replace them all, while the
    // unknown port 7 must leave them as they are.
    SerialSettings.port_in_use = 5;
    SerialSettings.base_address = 0x1234;
    SerialSettings.interrupt = 9;
    cfg_save();
    cfg_load();
    EXPECT_EQ(SerialSettings.port_in_use, c.in_use) << c.port;
    EXPECT_EQ(SerialSettings.base_address, c.base) << c.port;
    EXPECT_EQ(SerialSettings.interrupt, c.irq) << c.port;
  }
}

// A file cut short (or a bare header) gives the defaults with the header bytes
// it holds. A cut file is first kept under the next free name beside it, and
// the console says so, naming both; earlier copies stay as they were.
TEST_F(ConfigTest, FilesOfOtherSizesAreKeptAndGiveTheDefaultsWithTheirHeader) {
  // The cases share one directory and their order counts: each damaged file takes the next free
  // name, so the suffix grows from none to 3. The 7-byte file is a valid bare header and causes
  // neither a copy nor a message.
  struct Case {
    size_t size;
    const char* kept;  // null: nothing kept
  } cases[] = {{3, "RW.CFG.DAMAGED"}, {7, nullptr}, {8, "RW.CFG.DAMAGED1"}, {100, "RW.CFG.DAMAGED2"},
               {2941, "RW.CFG.DAMAGED3"}};
  std::vector<std::pair<fs::path, Bytes>> copies;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    Bytes junk(c.size);
    // Neighbouring bytes differ, so a shifted header would be noticed. The 3-byte file gives 1,
    // 32, 63 and then four zeros.
    for (size_t i = 0; i < c.size; ++i) junk[i] = static_cast<uint8_t>(i * 31 + 1);
    write_file(cfg, junk);
    // Not the default, so the 1 expected below proves that the load reset it.
    Difficulty = 9;
    trap.clear();
    cfg_load();
    EXPECT_EQ(Difficulty, 1);
    EXPECT_EQ(ControlKeys[0], 30);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(SoundSetupHeader[i], i < c.size ? junk[i] : 0) << "byte " << i;
    Bytes file = read_file(cfg);
    ASSERT_EQ(file.size(), 2942u);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(file[i], i < c.size ? junk[i] : 0) << "byte " << i;
    if (!c.kept) {
      EXPECT_EQ(trap.output(), "");
      continue;
    }
    EXPECT_EQ(trap.output(), "[Vrumm] RW.CFG is damaged (" + std::to_string(c.size) + " bytes, not 2942): kept it as " +
                                 c.kept + " and started again from the default settings\n");
    copies.emplace_back(dir.path() / c.kept, junk);
    // Every copy made so far is read again, to catch a later case writing over an earlier one.
    for (const auto& [name, bytes] : copies) EXPECT_EQ(read_file(name), bytes) << name;
  }
  // Four kept copies and RW.CFG itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 5);
}

// When no copy can be kept (a full disk, or every name taken), the damaged
// file is not written over, at load or by any later save.
TEST_F(ConfigTest, ADamagedFileThatCannotBeKeptStays) {
  const Bytes junk(100, 0x3C);
  struct Case {
    const char* what;
    size_t limit;  // a file-size limit while loading, 0 for none
    int taken;     // copies already kept
    const char* output;
  } cases[] = {
      {"full disk", 50, 0,
       "[Vrumm] Could not write RW.CFG.DAMAGED: writing failed (File too large); the file was not created\n"
       "[Vrumm] RW.CFG is damaged (100 bytes, not 2942) and could not be kept as RW.CFG.DAMAGED; it stays as it is, "
       "and the settings of this run are not saved\n"},
      {"all names taken", 0, 100,
       "[Vrumm] RW.CFG is damaged (100 bytes, not 2942) and could not be kept, as RW.CFG.DAMAGED to RW.CFG.DAMAGED99 "
       "exist already; it stays as it is, and the settings of this run are not saved\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh directory for each case, since the number of files in it is checked at the end.
    TempDir d;
    ScopedCwd in(d.path());
    write_file(d.path() / "RW.CFG", junk);
    // With 100 taken, this fills the plain name and the suffixes 1 to 99, which are all the names
    // a load tries.
    for (int n = 0; n < c.taken; ++n)
      write_file(d.path() / ("RW.CFG.DAMAGED" + (n ? std::to_string(n) : std::string())), Bytes{'k'});
    trap.clear();
    {
      // The limit ends with this block. The save below then has room to write, so the file
      // survives because saving was refused, not because the disk was full.
      std::optional<ScopedFileSizeLimit> full;
      if (c.limit) full.emplace(c.limit);
      cfg_load();
    }
    EXPECT_EQ(Difficulty, 1) << "the defaults, in memory";
    EXPECT_EQ(trap.output(), c.output);
    cfg_save();
    cfg_defaults();
    EXPECT_EQ(read_file(d.path() / "RW.CFG"), junk);
    // The failed copy must leave no partial file: the full disk case ends with RW.CFG alone.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path()), fs::directory_iterator()), 1 + c.taken);
    for (const auto& e : fs::directory_iterator(d.path())) {
      if (e.path().filename() == "RW.CFG") continue;
      EXPECT_EQ(read_file(e.path()), Bytes{'k'}) << e.path();
    }
  }
}

TEST_F(ConfigTest, LongerFilesAreReadAsAWholeImage) {
  cfg_load();
  HallOfFame[2].races = 7;
  Difficulty = 2;
  cfg_save();
  Bytes saved = read_file(cfg);
  // One byte too many, and a file of 5000 bytes. Unlike a short file, a longer one still holds a
  // complete image, so its first 2942 bytes are used and the tail is ignored.
  for (size_t extra : {size_t{1}, size_t{2058}}) {
    Bytes longer = saved;
    longer.resize(saved.size() + extra, 0x5A);
    write_file(cfg, longer);
    // Puts the defaults back in memory, so the 7 and the 2 must come from the file.
    cfg_set_defaults();
    cfg_load();
    EXPECT_EQ(HallOfFame[2].races, 7) << extra;
    EXPECT_EQ(Difficulty, 2) << extra;
    EXPECT_EQ(read_file(cfg), longer) << extra;  // loading alone does not rewrite it
  }
}

TEST_F(ConfigTest, StringsEndInsideTheirFields) {
  cfg_load();
  Bytes im = plain_of(read_file(cfg));
  // Each text field is filled to its last byte, leaving no terminator. The load has to end the
  // string itself, which costs one character: 21 bytes give 20 letters and 12 give 11.
  std::memset(&im[28], 'D', 21);
  std::memset(&im[49], 'I', 21);
  std::memset(&im[86], 'H', 12);
  std::memset(&im[2678 + 9 * 20], 'N', 12);
  // The edited image must be scrambled again, as a load decodes whatever it reads. The key byte at
  // offset 7 is still the one from the save.
  cfg_scramble(im.data());
  write_file(cfg, im);
  cfg_load();
  EXPECT_EQ(std::string(SerialSettings.dial), std::string(20, 'D'));
  EXPECT_EQ(std::string(SerialSettings.init), std::string(20, 'I'));
  EXPECT_EQ(std::string(TrackRecordTable[0][0].holder), std::string(11, 'H'));
  EXPECT_EQ(std::string(HallOfFame[9].name), std::string(11, 'N'));
}

// The raw globals keep odd values through a save and a load, and the cfg_ accessors do the range
// check when a value is used. A bad key or button reads as 0, a bad difficulty as 1.
TEST_F(ConfigTest, OutOfRangeValuesAreKeptButIndexSafely) {
  cfg_load();
  ControlKeys[2] = 300;
  ControlKeys[4] = -1;
  GamepadButtons[1] = 12;
  Difficulty = 5;
  cfg_save();
  cfg_load();
  EXPECT_EQ(ControlKeys[2], 300);
  EXPECT_EQ(GamepadButtons[1], 12);
  EXPECT_EQ(Difficulty, 5);
  EXPECT_EQ(cfg_control_key(2), 0);
  EXPECT_EQ(cfg_control_key(4), 0);
  EXPECT_EQ(cfg_control_key(0), 30);
  // Here the index itself is out of range, as there are eight controls, 0 to 7.
  EXPECT_EQ(cfg_control_key(8), 0);
  EXPECT_EQ(cfg_gamepad_button(1), 0);
  EXPECT_EQ(cfg_gamepad_button(0), 5);
  EXPECT_EQ(cfg_difficulty(), 1);
  Difficulty = 2;
  EXPECT_EQ(cfg_difficulty(), 2);
}

TEST_F(ConfigTest, FailedSaveKeepsTheOldFile) {
  cfg_load();
  Bytes before = read_file(cfg);
  RunCount = 999;
  {
    // 1000 bytes are too few for the 2942-byte image, so the write fails partway and the previous
    // file must remain whole.
    ScopedFileSizeLimit full(1000);
    cfg_save();
  }
  EXPECT_EQ(read_file(cfg), before);
  EXPECT_EQ(trap.output(), "[Vrumm] Could not write RW.CFG: writing failed (File too large); the old file is unchanged\n");
}

TEST_F(ConfigTest, FirstRunOnAFullDiskKeepsTheDefaultsInMemory) {
  // Differs from the default of 1, so the check below shows that the defaults were set although
  // nothing could be written.
  Difficulty = 0;
  {
    ScopedFileSizeLimit full(1000);
    cfg_load();
  }
  EXPECT_EQ(Difficulty, 1);
  EXPECT_EQ(ConfigVolumes.music, 0x8000);
  EXPECT_FALSE(fs::exists(cfg));
}

// Pins the body scrambler's key step and rotation modulus: a change would
// make every existing configuration file read as garbage.
TEST(ConfigScramble, GoldenVector) {
  std::array<uint8_t, kConfigFileBytes> im{};
  im[7] = 0x42;
  for (int j = 0; j < 15; ++j) im[8 + j] = static_cast<uint8_t>(0x10 + j);
  // The return value counts the body bytes handled: 2942 less the 8 in front. The key byte is read
  // but not changed, which lets cfg_scramble undo the step below.
  EXPECT_EQ(cfg_unscramble(im.data()), 2934);
  const uint8_t plain[15] = {0x52, 0x7b, 0xb8, 0x1f, 0xdf, 0x57, 0x51, 0xfa, 0x2a, 0x75, 0xf8, 0xf0, 0xd9, 0xb4, 0xa2};
  for (int j = 0; j < 15; ++j) EXPECT_EQ(im[8 + j], plain[j]) << j;
  EXPECT_EQ(im[7], 0x42);
  EXPECT_EQ(cfg_scramble(im.data()), 2934);
  for (int j = 0; j < 15; ++j) EXPECT_EQ(im[8 + j], 0x10 + j) << j;
  // The bit pushed out at one end returns at the other: 0x81 turned left gives 0x03, turned right
  // 0xC0.
  EXPECT_EQ(rotl8(0x81, 1), 0x03);
  EXPECT_EQ(rotr8(0x81, 1), 0xC0);
}

}  // namespace
