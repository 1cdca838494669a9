// A race end to end through the integration harness (the race reached as the
// race rig reaches it, keys from SDL's queue): the intro, the start lights,
// the laps, the race-over board waiting for Enter, and back; F12 writes the
// race screen as a PCX picture; closing the window ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "format/race_art.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
namespace art = race_art;

ProcessResult run_race(const fs::path& dir, const std::string& race, const std::string& script,
                       bool real_clock = false) {
  std::FILE* f = std::fopen((dir / "script.txt").c_str(), "w");
  std::fputs(script.c_str(), f);
  std::fclose(f);
  std::vector<std::string> args = {"--race", race, "script.txt"};
  if (real_clock) args.insert(args.begin(), "--real-clock");
  return run_process(VRUMM_HARNESS_EXE, args, dir, kDummyDrivers, 120);
}

// A picture of "ENGINE.BPA" of the data set, read and expanded by the game's own reader.
std::vector<uint8_t> engine_picture(const fs::path& dir, const art::Sprite& s) {
  BpaArchive* a = bpa_open((dir / art::kEngineArchive).c_str());
  if (!a) return {};
  bpa_seek_entry(a, s.name);
  std::vector<uint8_t> packed(bpa_current_size(a));
  if (!packed.empty()) bpa_read_current(a, packed.data());
  bpa_close(a);
  std::vector<uint8_t> out(s.bytes);
  bpk_unpack(out.data(), static_cast<uint32_t>(out.size()), packed.data(), packed.size());
  return out;
}

int tick_of(const std::string& output, const std::string& what) {
  std::smatch m;
  if (!std::regex_search(output, m, std::regex("harness: " + what + " at tick (\\d+)"))) return -1;
  return std::stoi(m[1]);
}

class RaceWalk : public ::testing::Test {
 protected:
  void SetUp() override { copy_data_set(dir_.path()); }
  TempDir dir_;
};

TEST_F(RaceWalk, IntroLightsLapsTheRaceOverBoardEnterAndBack) {
  const ProcessResult r = run_race(dir_.path(), "TR1,laps=1",
                                   "0 boards Return\n"
                                   "100 snap intro.pcx\n"
                                   "360 snap lights-1.pcx\n380 snap lights-2.pcx\n400 snap lights-3.pcx\n"
                                   "600 down F12\n604 up F12\n");
  ASSERT_EQ(r.status, 0) << r.output;

  // The race ran its laps: four different places and a race time.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("place=(\\d),(\\d),(\\d),(\\d) .* race=(\\d+):(\\d\\d)")))
      << r.output;
  EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]) + std::stoi(m[3]) + std::stoi(m[4]), 10);
  EXPECT_EQ(std::stoi(m[1]) * std::stoi(m[2]) * std::stoi(m[3]) * std::stoi(m[4]), 24);
  EXPECT_GT(std::stoi(m[5]) * 60 + std::stoi(m[6]), 5);

  // One board, the race-over board: it stood until Enter came, and the race
  // returned once it had fallen away.
  EXPECT_EQ(tick_of(r.output, "board 1 up"), -1) << r.output;
  const int standing = tick_of(r.output, "board 0 standing"), closed = tick_of(r.output, "board 0 closed");
  const int back = tick_of(r.output, "race returned");
  ASSERT_GT(standing, 0) << r.output;
  EXPECT_GE(closed - standing, 35);
  EXPECT_GT(back, closed);
  const PcxPicture board = read_pcx(dir_.path() / "BOARD-0.PCX");
  const std::vector<uint8_t> box = engine_picture(dir_.path(), art::kMessageBox);
  ASSERT_EQ(board.pixels.size(), 320u * 200);
  ASSERT_EQ(box.size(), art::kMessageBox.bytes);
  int text = 0;
  for (int y = 0; y < art::kMessageBox.height; ++y)
    for (int x = 0; x < art::kMessageBox.width; ++x) {
      const uint8_t shown = board.pixels[(64 + y) * 320 + 57 + 32 + x], plain = box[y * art::kMessageBox.width + x];
      // Above the first line of text the box is as drawn; below, the text shows.
      if (y < 30) {
        ASSERT_EQ(shown, plain) << x << "," << y;
      }
      text += shown != plain;
    }
  EXPECT_GT(text, 100);

  // The intro brightens the view in grey: every colour but the local car's ten.
  const PcxPicture intro = read_pcx(dir_.path() / "INTRO.PCX");
  ASSERT_EQ(intro.palette.size(), 768u);
  int coloured = 0, lit = 0;
  for (int e = 0; e < 256; ++e) {
    const uint8_t* c = intro.palette.data() + 3 * e;
    const bool grey = c[0] == c[1] && c[1] == c[2];
    if (e >= 15 && e <= 24) {
      coloured += !grey;
    } else {
      EXPECT_TRUE(grey) << "entry " << e;
    }
    lit += c[0] > 0;
  }
  EXPECT_GT(coloured, 0);
  EXPECT_GT(lit, 50);

  // The second light stands at the top right of the screen at one of these moments.
  const std::vector<uint8_t> lights = engine_picture(dir_.path(), art::kStartLights);
  ASSERT_EQ(lights.size(), art::kStartLights.bytes);
  int shown_lights = 0;
  for (const char* name : {"LIGHTS-1.PCX", "LIGHTS-2.PCX", "LIGHTS-3.PCX"}) {
    const PcxPicture p = read_pcx(dir_.path() / name);
    ASSERT_EQ(p.pixels.size(), 320u * 200) << name;
    bool same = true;
    for (int y = 0; y < 60 && same; ++y)
      for (int x = 0; x < 80; ++x) {
        const uint8_t v = lights[80 * 60 + y * 80 + x];
        if (v && p.pixels[y * 320 + 240 + x] != v) same = false;
      }
    shown_lights += same;
  }
  EXPECT_GT(shown_lights, 0);

  // F12 held for a few frames: one picture a frame, each the race screen as shown.
  int pictures = 0;
  for (;; ++pictures) {
    char pcx[32], raw[32];
    std::snprintf(pcx, sizeof pcx, "HS-PIC%02d.PCX", pictures);
    std::snprintf(raw, sizeof raw, "f12-screen-%02d.raw", pictures);
    if (!fs::exists(dir_.path() / pcx)) break;
    const PcxPicture p = read_pcx(dir_.path() / pcx);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 200);
    EXPECT_EQ(p.pixels, read_file(dir_.path() / raw)) << pcx;
  }
  EXPECT_GT(pictures, 0);
  EXPECT_FALSE(fs::exists(dir_.path() / ("f12-screen-" + std::to_string(pictures) + ".raw")));
}

TEST_F(RaceWalk, AWindowClosedDuringARaceEndsTheProgram) {
  const ProcessResult r = run_race(dir_.path(), "TR3,laps=1", "700 quit\n");
  EXPECT_EQ(r.status, 112);
  EXPECT_NE(r.output.find("RUINWAY Exit: CTRL+ALT+DEL pressed!\n"), std::string::npos) << r.output;
  EXPECT_EQ(tick_of(r.output, "race returned"), -1);
}

// A script that waits for the race-over board and ends with a quit ends the
// harness there, however long the board would stand.
TEST_F(RaceWalk, AScriptAwaitingTheRaceOverBoardEndsWithItsQuit) {
  const ProcessResult r = run_race(dir_.path(), "TR3,laps=1", "await board 0 standing\n10 quit\n");
  EXPECT_EQ(r.status, 112) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const int standing = tick_of(r.output, "board 0 standing");
  ASSERT_GT(standing, 0) << r.output;
  EXPECT_NE(r.output.find("harness: tick " + std::to_string(standing + 10) + " quit"), std::string::npos) << r.output;
  EXPECT_EQ(tick_of(r.output, "race returned"), -1);
}

// On the real clock a race takes at least the time its clock shows, and it
// can be measured from the lights to the race-over board: the measurement
// lasts at least its ticks' worth of real time, and the race runs on under it.
TEST_F(RaceWalk, OnTheRealClockARaceTakesItsTimeAndCanBeMeasured) {
  const auto started = std::chrono::steady_clock::now();
  const ProcessResult r = run_race(dir_.path(), "TR3,laps=1",
                                   "0 boards Return\n400 measure\nawait board 0 standing\n0 report\n", true);
  const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
  const int standing = tick_of(r.output, "board 0 standing");
  ASSERT_GT(standing, 400) << r.output;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("harness: measured ([0-9.]+) s: cpu ([0-9.]+)% of one core")))
      << r.output;
  // Some 70 ticks a second: half of that time is a bound no load can break,
  // and the virtual clock runs the whole race in a fraction of it.
  EXPECT_GE(std::stod(m[1]), (standing - 400) / 70.0 / 2);
  ASSERT_TRUE(std::regex_search(r.output, m, std::regex("place=\\d,\\d,\\d,\\d .* race=(\\d+):(\\d\\d)\\.")))
      << r.output;
  const int race_s = std::stoi(m[1]) * 60 + std::stoi(m[2]);
  EXPECT_GT(race_s, 5);
  EXPECT_GE(wall_s, race_s);
  EXPECT_GT(tick_of(r.output, "race returned"), 0);
}

}  // namespace
