// The cut-scene at start-up and the screens of Configure, the hall of fame,
// the records and the preview, through the integration harness.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/config.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// These walks play whole cut-scenes and the preview, so they get more time.
constexpr int kSlowRun = 120;

// A key held for four ticks, so that a loop reading one key per frame sees it.
std::string key(int tick, const char* name) {
  return std::to_string(tick) + " down " + name + "\n" + std::to_string(tick + 4) + " up " + name + "\n";
}

// Skip the intro with Space, then the start screen with Return.
const std::string kSkipIntroAndStart = key(30, "Space") + key(100, "Return");

std::string exit_walk(int from) {
  std::string s;
  const char* keys[] = {"Escape", "Return", "Left", "Return"};
  for (int i = 0; i < 4; ++i) s += key(from + 60 * i, keys[i]);
  return s;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool read_config(const fs::path& dir) {
  std::vector<uint8_t> bytes = read_file(dir / "RW.CFG");
  return cfg_read_image(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// How many pixels of rows y0..y1 show the glowing title colours (16..31).
int title_pixels(const std::vector<uint8_t>& px, int y0, int y1) {
  int n = 0;
  for (int y = y0; y <= y1 && static_cast<size_t>(y * 640 + 639) < px.size(); ++y)
    for (int x = 0; x < 640; ++x) n += px[y * 640 + x] >= 16 && px[y * 640 + x] <= 31;
  return n;
}

TEST(Cutscene, IntroPlaysAtStartUpAndAKeySkipsIt) {
  TempDir dir;
  copy_data_set(dir.path());
  // Left alone, the intro runs to its end (under 500 ticks) before the start screen.
  ProcessResult whole = run_harness(dir.path(), key(800, "Return") + exit_walk(1300), kSlowRun);
  ASSERT_EQ(whole.status, 0) << whole.output;
  EXPECT_NE(whole.output.find("[Vrumm.CINEM] HAF: ANIM/sanim.haf\n"), std::string::npos) << whole.output;
  EXPECT_NE(whole.output.find("[Vrumm.CINEM] Frames: "), std::string::npos);
  EXPECT_NE(whole.output.find("[Vrumm.CINEM] Real playing time: "), std::string::npos) << whole.output;

  ProcessResult skipped = run_harness(dir.path(), kSkipIntroAndStart + exit_walk(600), kSlowRun);
  ASSERT_EQ(skipped.status, 0) << skipped.output;
  EXPECT_NE(skipped.output.find("[Vrumm.CINEM] HAF: ANIM/sanim.haf\n"), std::string::npos);
  EXPECT_EQ(skipped.output.find("Real playing time"), std::string::npos) << skipped.output;
}

TEST(Configure, MusicVolumeReachesTheConfigurationFileOnEsc) {
  TempDir dir;
  copy_data_set(dir.path());
  // Configure (two Downs), Music Volume, three Rights (64 -> 70), Return, Esc.
  std::string script = kSkipIntroAndStart +
                       key(800, "Down") + key(860, "Down") + key(920, "Return") + key(1000, "Return") +
                       key(1080, "Right") + key(1120, "Right") + key(1160, "Right") + key(1220, "Return") +
                       key(1300, "Escape") + exit_walk(1400);
  ProcessResult r = run_harness(dir.path(), script, kSlowRun);
  ASSERT_EQ(r.status, 0) << r.output;
  ASSERT_TRUE(read_config(dir.path()));
  EXPECT_EQ(ConfigVolumes.music, 70 * 512);
  EXPECT_EQ(ConfigVolumes.effects, 0xC000);
}

TEST(HallOfFame, HallAndRecordsOpenAndClose) {
  TempDir dir;
  copy_data_set(dir.path());
  // See Hall Of Fame (three Downs); a screenshot of the table, whose F12 is also
  // the key that moves on to the records; Left and Right in the browser and a
  // screenshot there; Esc back to the menu.
  std::string script = kSkipIntroAndStart +
                       key(800, "Down") + key(860, "Down") + key(920, "Down") + key(980, "Return") +
                       "1150 press F12\n" + key(1360, "Left") + key(1420, "Right") +
                       "1500 press F12\n" + key(1560, "Escape") + exit_walk(1800);
  ProcessResult r = run_harness(dir.path(), script, kSlowRun);
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<uint8_t> hall = read_pcx(dir.path() / "HS-PIC00.PCX").pixels;
  std::vector<uint8_t> records = read_pcx(dir.path() / "HS-PIC02.PCX").pixels;
  ASSERT_EQ(hall.size(), 640u * 480u);
  ASSERT_EQ(records.size(), 640u * 480u);
  // The hall-of-fame title stands at rows 84-137, the records title at rows 92-107.
  EXPECT_GT(title_pixels(hall, 84, 137), 500);
  EXPECT_GT(title_pixels(records, 92, 107), 100);
  EXPECT_NE(hall, records);
}

TEST(Preview, StartsAfterTheIdleTimeAndEndsOnAKey) {
  TempDir dir;
  copy_data_set(dir.path());
  // The menu is up by tick 200; 1801 idle turns of two ticks later the preview
  // runs its eleven pictures and then the intro again. Esc presses from then on
  // end the preview (or skip its intro and leave while Esc is held), then the walk out.
  std::string script = kSkipIntroAndStart;
  for (int t = 10800; t <= 11800; t += 200) script += key(t, "Escape");
  script += exit_walk(12400);
  ProcessResult r = run_harness(dir.path(), script, kSlowRun);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(count(r.output, "[Vrumm.CINEM] HAF: ANIM/sanim.haf\n"), 2u) << r.output;
}

}  // namespace
