#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "core/clock.h"
#include "core/draw.h"
#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/bpa.h"
#include "format/bpk.h"
#include "format/menu_frames.h"
#include "format/race_art.h"
#include "format/slide_art.h"
#include "format/track.h"
#include "frontend/slideshow.h"
#include "menu/menu.h"
#include "menu/menu_res.h"
#include "records/catalogue.h"
#include "test_support.h"

namespace {

TEST(Slideshow, WhichKeysStopTheShow) {
  struct Case {
    int key;
    bool stops;
  } cases[] = {{0, false}, {28, false}, {57, false}, {156, false}, {1, true}, {30, true}, {59, true}, {200, true}};
  for (auto c : cases) EXPECT_EQ(slide_key_stops(c.key), c.stops) << c.key;
}

TEST(Slideshow, SequenceOfElevenPictures) {
  const char* order[kSlideCount] = {"slide03", "slide04", "slide01", "slide02", "slide05", "credit1",
                                    "credit2", "quorbe",  "kvlogo4", "halvex",  "startscr"};
  for (int i = 0; i < kSlideCount; ++i) {
    EXPECT_EQ(std::string(kSlideSequence[i].palette), std::string(order[i]) + ".pal");
    EXPECT_EQ(std::string(kSlideSequence[i].picture), std::string(order[i]) + ".bpk");
    EXPECT_EQ(kSlideSequence[i].units, i >= 7 && i <= 9 ? 2 : 10) << i;
  }
}

// The preview's car slide of the generated data set shows every model as the
// dealer shows it: each model's turntable picture, doubled, in colours of the
// slide's own (one slide colour for each colour of the dealer's picture, which
// only that model's picture satisfies), and no two models alike.
TEST(Slideshow, TheCarSlideShowsEachModelAsTheDealerDoes) {
  ScopedCwd cwd(data_set_dir());
  mem_init();
  const uint8_t* slide = bpk_load_new(kMenuArchive, slide_art::kCarsPicture, 640 * 480);
  ASSERT_NE(slide, nullptr);
  std::vector<uint8_t> frame(640 * 480);
  std::vector<std::vector<uint8_t>> shown;
  constexpr int kScale = slide_art::kCarScale;
  for (int model = 0; model < kCarModelCount; ++model) {
    const int row = menu_frames::kCarRow + model;
    const menu_frames::PackedAnimation& a = menu_frames::kAnimations[row];
    const uint8_t* packed = bpa_load_new(kMenuArchive, a.entry, a.block_bytes);
    DrawTarget = frame.data();
    gfx_draw_packed_96x64(0, 0, slide_art::kCarFrame, packed, menu_frames::PackedFrameSizeTables[row].data(),
                          a.block_bytes);
    const int x0 = slide_art::kCarX[model % 3], y0 = slide_art::kCarY[model / 3];
    std::map<uint8_t, uint8_t> colour_of;
    std::set<uint8_t> dealer_colours, slide_colours;
    int mismatches = 0;
    std::vector<uint8_t> region;
    for (int y = 0; y < menu_frames::kFrameH * kScale; ++y)
      for (int x = 0; x < menu_frames::kFrameW * kScale; ++x) {
        const uint8_t dealer = frame[(y / kScale) * 640 + x / kScale], seen = slide[(y0 + y) * 640 + x0 + x];
        region.push_back(seen);
        dealer_colours.insert(dealer);
        slide_colours.insert(seen);
        mismatches += colour_of.try_emplace(dealer, seen).first->second != seen;
      }
    EXPECT_EQ(mismatches, 0) << car_model_name(model) << ": the slide's pixels are not the dealer's picture";
    // Only the car ramps share slide colours, two to one.
    EXPECT_GE(slide_colours.size() * 2, dealer_colours.size()) << car_model_name(model);
    for (size_t other = 0; other < shown.size(); ++other)
      EXPECT_NE(region, shown[other]) << car_model_name(model) << " looks like " << car_model_name(other);
    shown.push_back(region);
  }
  DrawTarget = nullptr;
  mem_free_all();
}

// The palette of the first track's picture: the race's fixed colours and the
// four cars' colour ramps as they stand before a race sets them.
std::vector<uint8_t> track_palette() {
  const std::string track = "TR1";
  BpaArchive* a = bpa_open((data_set_dir() / (track + ".BPA")).string().c_str());
  if (!a) return {};
  bpa_seek_entry(a, (track + track_format::kPicture).c_str());
  std::vector<uint8_t> packed(bpa_current_size(a));
  if (!packed.empty()) bpa_read_current(a, packed.data());
  bpa_close(a);
  std::vector<uint8_t> palette(track_format::kPaletteBytes);
  palette.resize(bpk_unpack_part(static_cast<uint32_t>(palette.size()), track_format::kPictureHeadBytes,
                                 palette.data(), static_cast<uint32_t>(palette.size()), packed.data(), packed.size()));
  return palette;
}

// The slides with the race's cars show each car pixel for pixel as its model's
// sheet draws it at its heading, scaled, in the colour the race palette gives
// each pixel (the body in its car's ramp); and two cars of a slide share a
// paint exactly when they are the same model.
TEST(Slideshow, RaceCarSlidesShowTheCarsAsTheRaceDrawsThem) {
  namespace ra = race_art;
  ScopedCwd cwd(data_set_dir());
  mem_init();
  const std::vector<uint8_t> race = track_palette();
  ASSERT_EQ(race.size(), track_format::kPaletteBytes);
  for (const slide_art::RaceCarSlide* slide : slide_art::kRaceCarSlides) {
    SCOPED_TRACE(slide->picture);
    const uint8_t* picture = bpk_load_new(kMenuArchive, slide->picture, 640 * 480);
    const uint8_t* palette = bpa_load_new(kMenuArchive, slide->palette, 768);
    ASSERT_TRUE(picture && palette);
    const int scale = slide->scale;
    for (int k = 0; k < slide->count; ++k) {
      const slide_art::RaceCar& car = slide->cars[k];
      const std::string sheet_name =
          std::string(ra::kCarSheetNames[car.model]) + (car.spiked ? ra::kSpikedSheetSuffix : ra::kPlainSheetSuffix);
      SCOPED_TRACE(sheet_name + " frame " + std::to_string(car.frame));
      uint8_t* sheet = bpk_load_new(ra::kEngineArchive, sheet_name.c_str(), ra::kCarSheetBytes);
      ASSERT_NE(sheet, nullptr);
      const uint8_t* frame = sheet + car.frame * ra::kCarFrameBytes;
      int drawn = 0, wrong = 0;
      for (int y = 0; y < ra::kCarSide * scale; ++y)
        for (int x = 0; x < ra::kCarSide * scale; ++x) {
          int colour = frame[(y / scale) * ra::kCarSide + x / scale];
          if (colour == 0) continue;
          if (colour >= ra::kBodyFirst && colour <= ra::kBodyLast) colour += ra::kBodyStride * car.car;
          const uint8_t shown = picture[(car.y + y) * 640 + car.x + x];
          ++drawn;
          wrong += std::memcmp(palette + 3 * shown, race.data() + 3 * colour, 3) != 0;
        }
      EXPECT_GT(drawn, 200 * scale * scale);
      EXPECT_EQ(wrong, 0);
      for (int other = 0; other < k; ++other) {
        const slide_art::RaceCar& o = slide->cars[other];
        EXPECT_EQ(o.model == car.model, o.car == car.car) << "and car " << other;
      }
      mem_free(sheet);
    }
  }
  mem_free_all();
}

// Screens over pictures of the test's own in "MENU.BPA", on the virtual clock.
class MenuPictures : public DummyVideoTest {
 protected:
  void SetUp() override {
    mem_init();
    vid_mode_640x480();
    virtual_time_begin(clock, 60);
    while (kbd_take_scancode() != 0) {
    }
    LastKey = {0, 0};
    DrawTarget = target.data();
  }
  void TearDown() override {
    sys_set_pump_hook(nullptr);
    DrawTarget = nullptr;
    SaveBuffer = nullptr;
    LastKey = {0, 0};
    virtual_time_end();
    mem_free_all();
  }
  void write_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& entries) {
    bpa_format::Writer w;
    for (const auto& [name, data] : entries) w.add(name, data);
    std::vector<uint8_t> image = w.image();
    std::ofstream(dir.path() / "MENU.BPA", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  VirtualClock clock{0, 1};
  std::vector<uint8_t> target = std::vector<uint8_t>(640 * 480, 0);
  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

class SlidePicture : public MenuPictures {
 protected:
  void SetUp() override {
    MenuPictures::SetUp();
    std::vector<uint8_t> picture(640 * 480);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i / 640);
    write_archive({{"T.PAL", std::vector<uint8_t>(768, 33)}, {"T.BPK", bpk_format::encode(picture)}});
  }
  // Plays the picture for `units` with `key` (SDL scancode, or none) waiting; returns result and virtual ms.
  std::pair<int, uint32_t> show(int units, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
    if (key != SDL_SCANCODE_UNKNOWN) kbd_on_key_down(key);
    uint32_t start = clock.peek();
    int r = slide_show_picture("t.pal", "t.bpk", units);
    if (key != SDL_SCANCODE_UNKNOWN) kbd_on_key_up(key);
    return {r, clock.peek() - start};
  }
};

TEST_F(SlidePicture, StaysItsUnitsOfSixtyPeriodsWithoutAKey) {
  auto [result, two_units] = show(2);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(target[100 * 640], 100);  // the picture is in the draw target
  auto [ignored, ten_units] = show(10);
  (void)ignored;
  // At 60 periods a second: 2 units are two seconds and 10 units ten, plus the same fades.
  EXPECT_GE(two_units, 2000u);
  EXPECT_NEAR(static_cast<double>(ten_units - two_units), 8 * 60 * 16.0, 60.0);
}

TEST_F(SlidePicture, AKeyEndsTheWaitAndOnlySomeKeysStopTheShow) {
  auto [full_result, full] = show(10);
  (void)full_result;
  struct Case {
    SDL_Scancode key;
    int result;
  } cases[] = {{SDL_SCANCODE_RETURN, 0}, {SDL_SCANCODE_SPACE, 0}, {SDL_SCANCODE_KP_ENTER, 0},
               {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_A, 1}};
  for (auto c : cases) {
    auto [result, ms] = show(10, c.key);
    EXPECT_EQ(result, c.result) << SDL_GetScancodeName(c.key);
    EXPECT_LT(ms, full - 9000) << SDL_GetScancodeName(c.key);
  }
}

// The credits and the preview over a menu screen, with pictures of one colour
// each in "MENU.BPA". The pump hook answers each picture with a key once it is
// on screen, and can raise the abort flag or press a key at given ticks.
class PictureShows : public MenuPictures {
 protected:
  static constexpr uint8_t kMenuColour = 77, kSlide = 3, kCredit1 = 11, kCredit2 = 12;
  void SetUp() override {
    MenuPictures::SetUp();
    menu_reset_all();
    std::fill(target.begin(), target.end(), kMenuColour);
    SaveBuffer = saved.data();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> entries = {{"MENU.PAL", std::vector<uint8_t>(768, 20)}};
    for (auto [name, colour] : {std::pair{"SLIDE03", kSlide}, {"CREDIT1", kCredit1}, {"CREDIT2", kCredit2}}) {
      entries.push_back({std::string(name) + ".PAL", std::vector<uint8_t>(768, 40)});
      entries.push_back({std::string(name) + ".BPK", bpk_format::encode(std::vector<uint8_t>(640 * 480, colour))});
    }
    write_archive(entries);
    g_self = this;
    sys_set_pump_hook(hook);
  }
  void TearDown() override {
    MenuPictures::TearDown();
    g_self = nullptr;
    menu_reset_all();
  }
  static void hook() {
    PictureShows& t = *g_self;
    int32_t ticks = timer_counter();
    if (t.abort_at >= 0 && ticks >= t.abort_at) MenuAbortFlag = 1;
    if (LastKey.code != 0) return;
    if (t.key_at >= 0 && ticks == t.key_at) {
      LastKey.code = kScanA;  // a key that does nothing in the main menu
      t.key_at = -1;
      return;
    }
    uint8_t shown = t.target[0];
    if (shown != kMenuColour && (t.seen.empty() || t.seen.back() != shown)) {
      t.seen.push_back(shown);
      LastKey.code = shown == kSlide ? kScanEsc : kScanSpace;  // Esc ends the preview, Space the credit picture
    }
  }
  static inline PictureShows* g_self = nullptr;
  int32_t abort_at = -1, key_at = -1;
  std::vector<uint8_t> seen;
  std::vector<uint8_t> saved = std::vector<uint8_t>(640 * 480);
};

TEST_F(PictureShows, CreditsShowBothPicturesAndBringTheMenuBack) {
  credits_show();
  EXPECT_EQ(seen, (std::vector<uint8_t>{kCredit1, kCredit2}));
  EXPECT_EQ(target[100 * 640 + 100], kMenuColour);
}

// A menu turn is two ticks, so turn n ends at tick 2n. The main menu opens the
// preview after 1800 turns without a key; a key starts the count again, and
// other menus never open it.
TEST_F(PictureShows, ThePreviewStartsOnTheTurnAfter1800IdleTurns) {
  struct Case {
    int menu, key_turn, last_turn;
    bool preview;
  } cases[] = {
      {0, -1, 1800, false}, {0, -1, 1801, true}, {0, 1000, 2800, false}, {0, 1000, 2801, true}, {1, -1, 3000, false},
  };
  vid_mode_off();  // nothing to show: no presents, so the many turns run quickly
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "menu " << c.menu << ", key on turn " << c.key_turn << ", " << c.last_turn
                                    << " turns");
    clock = VirtualClock{0, 1};  // the counter starts at 0 with the clock
    timer_reset_for_tests();
    timer_set_rate(60, 0);
    MenuAbortFlag = 0;
    seen.clear();
    abort_at = 2 * c.last_turn;
    key_at = c.key_turn > 0 ? 2 * c.key_turn - 1 : -1;
    EXPECT_EQ(menu_run(c.menu), -1);
    EXPECT_EQ(seen, c.preview ? std::vector<uint8_t>{kSlide} : std::vector<uint8_t>{});
    EXPECT_EQ(target[100 * 640 + 100], kMenuColour);
  }
}

}  // namespace
