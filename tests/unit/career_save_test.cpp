// Save slots: the 2179-byte image, its scrambling, the checks that keep a bad
// file away from the running career, the durable write and the quick keys.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "career/new_career.h"
#include "career/save_image.h"
#include "career/save_slots.h"
#include "core/clib.h"
#include "core/config.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/scramble.h"
#include "format/constants.h"
#include "net/transport.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Puts the number together from single bytes, so the result does not depend on the host's byte
// order. The top byte is widened to unsigned first, because shifting it into the sign bit of an
// int would not be portable. The bytes FE FF FF FF read as -2.
int32_t le32(const uint8_t* p) {
  return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
// Shifts the unsigned form, so negative values come out in two's complement: -1 is written as four
// FF bytes.
void put_le32(uint8_t* p, int32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k));
}

// A career in the middle of a game: every kind of field away from its start value.
void make_career() {
  GameFlags.player_index = kPlayerStartRow;
  // The face must be set before the roster is made, since the rivals' faces are dealt around it.
  // All the other fields follow afterwards, because career_roster_new() would overwrite most of
  // them.
  career_player().face = 3;
  clib_srand(5);
  career_roster_new();
  DriverRecord& me = career_player();
  std::strcpy(me.name, "Ace");
  me.colour = 200;
  // Negative on purpose, like reserved[2] below, to show that the sign survives the file.
  me.money = -70;
  me.car_model = 3;
  me.engine_level = 3;
  me.tyre_level = 2;
  me.armour_level = 1;
  me.loan_tier = 2;
  me.loan_races = 4;
  me.damage = 100;
  me.mines = 8;
  me.rocket_fuel = 1;
  me.reserved[0] = 0x11223344;
  me.reserved[2] = -2;
  me.points = 61;
  Roster[4].races_won = 7;
  Roster[4].total_income = 123456789;
  GameFlags.weapons_on = 0;
  Difficulty = 2;
}

bool same_rows(const DriverRecord* a, const DriverRecord* b) {
  for (int i = 0; i < kRosterSize; ++i) {
    // Names are compared up to their terminator, so leftover bytes behind it do not count. The
    // rest is compared as one block, which relies on damage being the first field after the name
    // and on there being no padding: 12 name bytes and 24 four-byte numbers make 108.
    if (std::strcmp(a[i].name, b[i].name) != 0) return false;
    // Everything after the name is plain numbers.
    if (std::memcmp(&a[i].damage, &b[i].damage, sizeof(DriverRecord) - kDriverNameBytes) != 0) return false;
  }
  return true;
}

// The scrambled image of the current career, as a slot file holds it.
Bytes scrambled_image(const char* name, unsigned key) {
  Bytes image(kSaveBlockBytes);
  save_encode(save_capture(name), image.data());
  // Scrambling works in place on the finished image and leaves the key in byte 0, where
  // save_unscramble() finds it.
  save_scramble_with_key(image.data(), key);
  return image;
}

void put_file(const fs::path& p, const Bytes& bytes) {
  // The stream is a temporary, so the file is closed at the end of the statement and can be read
  // back at once.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

// Each test runs in a temporary directory of its own, because the slot files have relative names
// such as RW.SG0. The quick keys and the network flag are cleared on both sides, as
// save_quick_slot() reads them directly.
class SaveSlots : public ::testing::Test {
 protected:
  void SetUp() override {
    make_career();
    KeyState[kScanF2] = KeyState[kScanF3] = 0;
    MpConnected = 0;
  }
  void TearDown() override {
    KeyState[kScanF2] = KeyState[kScanF3] = 0;
    GameFlags.weapons_on = 1;
    Difficulty = 1;
    MpConnected = 0;
  }
  // The order of the members matters: cwd is built from dir's path, and since members are
  // destroyed in reverse, it goes before the directory does.
  TempDir dir;
  ScopedCwd cwd{dir.path()};
  ExitTrap trap;
};

TEST_F(SaveSlots, EveryKeyRestoresTheCareer) {
  const SaveGame original = save_capture("Round trip");
  // Tries every key there is, since one that does not undo itself would make only some of the
  // saves unreadable.
  for (unsigned key = 0; key < fmtc::kSaveKeyBound; ++key) {
    SCOPED_TRACE(key);
    Bytes image = scrambled_image("Round trip", key);
    ASSERT_EQ(image[0], key);
    save_unscramble(image.data());
    SaveGame back;
    ASSERT_TRUE(save_decode(image.data(), image.size(), &back));
    EXPECT_EQ(back.player_index, 19);
    EXPECT_EQ(back.weapons_on, 0);
    EXPECT_EQ(back.difficulty, 2);
    EXPECT_STREQ(back.name, "Round trip");
    EXPECT_TRUE(same_rows(back.rows, original.rows));
  }
}

TEST_F(SaveSlots, FieldsSitAtTheirOffsetsLittleEndian) {
  Bytes image(kSaveBlockBytes);
  save_encode(save_capture("Layout"), image.data());
  EXPECT_EQ(image[0], 0);
  EXPECT_EQ(image[1], 19);
  EXPECT_EQ(image[2], 0);
  EXPECT_EQ(image[3], 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[4])), "Layout");
  // A 19-byte head comes first: key, player row, weapons, difficulty and 15 bytes of name. Then
  // follow 20 rows of 108 bytes, 2179 in all. The player's row 19 therefore starts at 19 + 2052 =
  // 2071.
  const uint8_t* me = &image[19 + 19 * 108];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(me)), "Ace");
  EXPECT_EQ(le32(me + 28), 3);            // car model
  EXPECT_EQ(le32(me + 32), 0x11223344);   // reserved, carried as it is
  EXPECT_EQ(le32(me + 40), -2);
  EXPECT_EQ(le32(me + 44), 200);          // colour
  EXPECT_EQ(le32(me + 48), -70);          // money
  EXPECT_EQ(le32(me + 52), 2);            // loan tier
  EXPECT_EQ(le32(me + 56), 4);            // loan races
  EXPECT_EQ(le32(me + 92), 8);            // mines
  EXPECT_EQ(le32(me + 100), 1);           // rocket fuel
  const uint8_t* row4 = &image[19 + 4 * 108];
  EXPECT_EQ(le32(row4 + 76), 7);          // races won
  EXPECT_EQ(le32(row4 + 88), 123456789);  // total income
  // The bytes after a name are zero.
  for (int k = 4 + 6; k < 19; ++k) EXPECT_EQ(image[static_cast<size_t>(k)], 0) << k;
}

TEST_F(SaveSlots, AFifteenCharacterNameFillsItsFieldAndReadsBackWhole) {
  // Exactly as long as the field, which leaves no room for a terminator in the file. The reader
  // has to stop after 15 bytes, or the caption would run on into the first driver's name. The
  // caption buffer has 16 bytes to hold the terminator.
  const char* name = "ABCDEFGHIJKLMNO";
  Bytes image(kSaveBlockBytes);
  save_encode(save_capture(name), image.data());
  EXPECT_EQ(std::memcmp(&image[4], name, 15), 0);
  EXPECT_NE(image[19], 0);  // the first record's name follows at once
  ASSERT_TRUE(save_write_slot(2, name));
  char caption[16];
  EXPECT_TRUE(save_read_slot_name(2, caption));
  EXPECT_STREQ(caption, name);
  // A longer name is cut to the field.
  ASSERT_TRUE(save_write_slot(3, "ABCDEFGHIJKLMNOPQRS"));
  EXPECT_TRUE(save_read_slot_name(3, caption));
  EXPECT_STREQ(caption, name);
}

TEST_F(SaveSlots, TwoSavesWithDifferentKeysLoadTheSame) {
  clib_srand(3);
  ASSERT_TRUE(save_write_slot(0, "One"));
  Bytes first = read_file("RW.SG0");
  ASSERT_TRUE(save_write_slot(1, "One"));
  Bytes second = read_file("RW.SG1");
  ASSERT_EQ(first.size(), 2179u);
  ASSERT_EQ(second.size(), 2179u);
  // The test needs two different keys; with equal ones the two files would be identical and
  // loading them would show nothing about the key.
  ASSERT_NE(first[0], second[0]);
  EXPECT_NE(first, second);
  SaveGame a, b;
  ASSERT_TRUE(save_read_slot(0, &a));
  ASSERT_TRUE(save_read_slot(1, &b));
  EXPECT_STREQ(a.name, b.name);
  EXPECT_EQ(a.difficulty, b.difficulty);
  EXPECT_TRUE(same_rows(a.rows, b.rows));
}

TEST_F(SaveSlots, RestoringTakesTheGameAndTheGoodsAlreadyBought) {
  const SaveGame saved = save_capture("Goods");
  // Replaces the running career with another one, so that matching rows afterwards can only come
  // from save_restore().
  clib_srand(8);
  career_roster_new();
  GameFlags.weapons_on = 1;
  Difficulty = 0;
  // Starts with everything on sale. The restore takes an item off when the player's row already
  // holds it: 8 mines and 1 rocket fuel turn those two stocks to 0.
  MarketStock = {1, 1, 1, 1};
  save_restore(saved);
  EXPECT_TRUE(same_rows(Roster, saved.rows));
  EXPECT_EQ(GameFlags.weapons_on, 0);
  EXPECT_EQ(Difficulty, 2);
  // Mines and rocket fuel were bought for the next race; spikes and sabotage were not.
  EXPECT_EQ(MarketStock.mines, 0);
  EXPECT_EQ(MarketStock.spikes, 1);
  EXPECT_EQ(MarketStock.rocket_fuel, 0);
  EXPECT_EQ(MarketStock.sabotage, 1);
  EXPECT_EQ(MenuPaletteIn.player_colour, 200);
}

// Every field a save could break is checked before the career takes anything:
// the quick-load reports the game as not found and the running career stays.
TEST_F(SaveSlots, InvalidFieldsAreRejectedAndTheCareerStays) {
  // Offsets into the plain image: me is the player's row at 2071, row0 the first rival's. The
  // edits add a field's offset within the 108-byte row, such as 28 for the model.
  const int me = 19 + 19 * 108, row0 = 19;
  // Each edit changes one valid image. Levels may run from 0 up to the model's count, so engine 3
  // passes for model 3 and 4 does not. Loan tier and races must both be -1 or both be set, with
  // races from 1 to 4. A driver's name needs a terminator within its 12 bytes; the save name does
  // not, as it may fill its field.
  struct Case {
    const char* name;
    std::function<void(Bytes&)> edit;
    bool valid;
  } cases[] = {
      {"untouched", [](Bytes&) {}, true},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, false},
      {"one byte long", [](Bytes& b) { b.push_back(0); }, false},
      {"player row 20", [](Bytes& b) { b[1] = 20; }, false},
      {"weapons 2", [](Bytes& b) { b[2] = 2; }, false},
      {"difficulty 3", [](Bytes& b) { b[3] = 3; }, false},
      {"model 6", [&](Bytes& b) { put_le32(&b[me + 28], 6); }, false},
      {"model -1", [&](Bytes& b) { put_le32(&b[me + 28], -1); }, false},
      {"engine at the model's top", [&](Bytes& b) { put_le32(&b[me + 16], 3); }, true},
      {"engine above the model's top", [&](Bytes& b) { put_le32(&b[me + 16], 4); }, false},
      {"tyre above the model's top", [&](Bytes& b) { put_le32(&b[me + 20], 4); }, false},
      {"armour below zero", [&](Bytes& b) { put_le32(&b[me + 24], -1); }, false},
      {"Vagabond armour 2", [&](Bytes& b) { put_le32(&b[row0 + 17 * 108 + 24], 2); }, false},
      {"face 20", [&](Bytes& b) { put_le32(&b[row0 + 64], 20); }, false},
      {"colour 256", [&](Bytes& b) { put_le32(&b[me + 44], 256); }, false},
      {"damage 101", [&](Bytes& b) { put_le32(&b[me + 12], 101); }, false},
      {"damage -1", [&](Bytes& b) { put_le32(&b[me + 12], -1); }, false},
      {"no loan", [&](Bytes& b) { put_le32(&b[me + 52], -1), put_le32(&b[me + 56], -1); }, true},
      {"loan tier without races", [&](Bytes& b) { put_le32(&b[me + 56], -1); }, false},
      {"loan races without tier", [&](Bytes& b) { put_le32(&b[me + 52], -1); }, false},
      {"loan tier 5", [&](Bytes& b) { put_le32(&b[me + 52], 5); }, false},
      {"loan races 0", [&](Bytes& b) { put_le32(&b[me + 56], 0); }, false},
      {"loan races 5", [&](Bytes& b) { put_le32(&b[me + 56], 5); }, false},
      {"mines 4", [&](Bytes& b) { put_le32(&b[me + 92], 4); }, false},
      {"spikes 2", [&](Bytes& b) { put_le32(&b[row0 + 3 * 108 + 96], 2); }, false},
      {"rocket fuel -1", [&](Bytes& b) { put_le32(&b[me + 100], -1); }, false},
      {"sabotage 2", [&](Bytes& b) { put_le32(&b[me + 104], 2); }, false},
      {"name without a terminator", [&](Bytes& b) { std::memset(&b[row0 + 5 * 108], 'X', 12); }, false},
      {"save name without a terminator", [](Bytes& b) { std::memset(&b[4], 7, 15); }, true},
  };
  Bytes plain(kSaveBlockBytes);
  save_encode(save_capture("Valid"), plain.data());
  // The running career differs from the file in every row.
  clib_srand(11);
  // A different player face gives each rival a new draw and shifts names, so a partly loaded file
  // would be noticed in the rows.
  career_player().face = 9;
  career_roster_new();
  // Kept to compare with after a rejected load and to undo an accepted one.
  const SaveGame before = save_capture("");
  const GameFlagsRec flags_before = GameFlags;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes file = plain;
    c.edit(file);
    Bytes image = file;
    // Scrambling needs a full block, so the image is brought to 2179 bytes first and back to the
    // edited length afterwards. That way the short and the long file reach the disk with their
    // wrong size.
    image.resize(kSaveBlockBytes);
    save_scramble_with_key(image.data(), 77);
    image.resize(file.size());
    put_file("RW.SG7", image);
    SaveGame decoded;
    EXPECT_EQ(save_decode(file.data(), file.size(), &decoded), c.valid);
    // A successful load clears these two flags, so finding them still at 1 shows that a rejected
    // file did not get that far.
    RaceSetupIn.first_race = 1;
    CareerEventFlags.was_sole_leader = 1;
    KeyState[kScanF3] = 1;
    int result = save_quick_slot();
    if (c.valid) {
      EXPECT_EQ(result, kQuickLoaded);
      // An accepted file has replaced the running career, so it is put back for the next case; the
      // checks below are for rejected files only.
      save_restore(before);
      GameFlags = flags_before;
      continue;
    }
    EXPECT_EQ(result, kQuickNotFound);
    EXPECT_TRUE(same_rows(Roster, before.rows));
    EXPECT_EQ(std::memcmp(&GameFlags, &flags_before, sizeof GameFlags), 0);
    EXPECT_EQ(Difficulty, 2);
    EXPECT_EQ(RaceSetupIn.first_race, 1);
    EXPECT_EQ(CareerEventFlags.was_sole_leader, 1);
    char caption[16];
    // The slot list applies the same checks: a file that cannot be loaded shows as an empty slot
    // even though it exists.
    EXPECT_FALSE(save_read_slot_name(7, caption));
    EXPECT_STREQ(caption, "Empty Slot");
  }
}

TEST_F(SaveSlots, CaptionsShowOnlyPrintableCharacters) {
  Bytes plain(kSaveBlockBytes);
  save_encode(save_capture("Fine"), plain.data());
  // Covers a control character, DEL and a byte above ASCII, each of which becomes a question mark.
  // The six bytes overwrite "Fine" and two of the zeros behind it, so the name still ends after
  // the C. The file stays loadable; only the caption is changed.
  const char odd[] = {'A', 1, 'b', '\x7f', '\xe9', 'C'};
  std::memcpy(&plain[4], odd, sizeof odd);
  save_scramble_with_key(plain.data(), 5);
  put_file("RW.SG4", plain);
  char caption[16];
  EXPECT_TRUE(save_read_slot_name(4, caption));
  EXPECT_STREQ(caption, "A?b??C");
  EXPECT_FALSE(save_read_slot_name(5, caption));
  EXPECT_STREQ(caption, "Empty Slot");
  // A file of zero bytes must be treated like a missing one.
  put_file("RW.SG5", {});
  EXPECT_FALSE(save_read_slot_name(5, caption));
  EXPECT_STREQ(caption, "Empty Slot");
}

TEST_F(SaveSlots, AFailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(save_write_slot(6, "Old"));
  const Bytes old = read_file("RW.SG6");
  // Changes the career, so that a write that did get through would leave different content behind.
  std::strcpy(career_player().name, "New");
  {
    // The limit of 1000 bytes is below the 2179 of a save, so the image cannot be written whole.
    // Both the menu's write and the quick save have to report this.
    ScopedFileSizeLimit full(1000);
    EXPECT_FALSE(save_write_slot(6, "New"));
    KeyState[kScanF2] = 1;
    EXPECT_EQ(save_quick_slot(), kQuickSaveFailed);
    KeyState[kScanF2] = 0;
  }
  EXPECT_EQ(read_file("RW.SG6"), old);
  EXPECT_FALSE(fs::exists("RW.SG7"));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
  // Listing the whole directory also catches a half-written helper file left under some other
  // name.
  EXPECT_EQ(names, std::vector<std::string>{"RW.SG6"});
  EXPECT_STREQ(save_quick_message(kQuickSaveFailed), "Game not saved.");
}

TEST_F(SaveSlots, QuickKeys) {
  EXPECT_EQ(save_quick_slot(), kQuickNone);
  EXPECT_FALSE(fs::exists("RW.SG7"));
  // No quick save exists yet, so loading must report that and not fail.
  KeyState[kScanF3] = 1;
  EXPECT_EQ(save_quick_slot(), kQuickNotFound);
  KeyState[kScanF3] = 0;

  KeyState[kScanF2] = 1;
  EXPECT_EQ(save_quick_slot(), kQuickSaved);
  KeyState[kScanF2] = 0;
  SaveGame quick;
  ASSERT_TRUE(save_read_slot(7, &quick));
  EXPECT_STREQ(quick.name, "Quicksave Slot");
  const SaveGame saved = save_capture("");

  // F3 brings the saved career back, without the welcome board or the leader's memory.
  career_player().money = 1;
  Roster[0].points = 0;
  RaceSetupIn.first_race = 1;
  CareerEventFlags.was_sole_leader = 1;
  CareerEventFlags.intro_first_turn = 1;
  KeyState[kScanF3] = 1;
  EXPECT_EQ(save_quick_slot(), kQuickLoaded);
  EXPECT_TRUE(same_rows(Roster, saved.rows));
  EXPECT_EQ(RaceSetupIn.first_race, 0);
  EXPECT_EQ(CareerEventFlags.was_sole_leader, 0);
  EXPECT_EQ(CareerEventFlags.intro_first_turn, 1);  // quick-load leaves the one-shot flags

  // Both keys: save, then load what was just saved.
  career_player().money = 4321;
  // F3 is still held from above, so both keys are down. The 4321 survives only if the save comes
  // first; loading first would bring back the older money.
  KeyState[kScanF2] = 1;
  EXPECT_EQ(save_quick_slot(), kQuickLoaded);
  EXPECT_EQ(career_player().money, 4321);

  // Nothing in a network game.
  const Bytes file = read_file("RW.SG7");
  // Both keys are still down. Money staying at 5 shows that nothing was loaded, and the unchanged
  // file that nothing was saved.
  MpConnected = 1;
  career_player().money = 5;
  EXPECT_EQ(save_quick_slot(), kQuickNone);
  EXPECT_EQ(career_player().money, 5);
  EXPECT_EQ(read_file("RW.SG7"), file);

  EXPECT_STREQ(save_quick_message(kQuickSaved), "Game Saved.");
  EXPECT_STREQ(save_quick_message(kQuickLoaded), "Game Loaded.");
  EXPECT_STREQ(save_quick_message(kQuickNotFound), "Game not found.");
  // No action means no message, so a caller has to expect a null pointer here.
  EXPECT_EQ(save_quick_message(kQuickNone), nullptr);
}

}  // namespace
