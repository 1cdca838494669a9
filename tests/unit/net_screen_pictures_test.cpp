// What the network screens leave on the screen: the options menu after the
// track selection, the chat hint's line, log lines that are too long or come
// with bytes no player types, and the band under the pre-race waiting line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/bpa.h"
#include "core/bpk.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "format/career_art.h"
#include "frontend/main_menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "mp_rig.h"
#include "records/track_tables.h"

namespace {

constexpr int kW = 640;

using Picture = std::vector<uint8_t>;

Picture shown() { return Picture(ScreenBuffer640, ScreenBuffer640 + kScreen640Bytes); }

// The pixels of `a` and `b` that differ, as (x, y).
std::vector<std::pair<int, int>> differences(const Picture& a, const Picture& b) {
  std::vector<std::pair<int, int>> out;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) out.emplace_back(static_cast<int>(i % kW), static_cast<int>(i / kW));
  return out;
}

// Rows y0..y1 of a picture, whole.
Picture rows(const Picture& p, int y0, int y1) {
  return Picture(p.begin() + y0 * kW, p.begin() + (y1 + 1) * kW);
}

class NetScreenPictures : public mp_rig::Screens {
 protected:
  // The hint's line as it stands over the message box: the background, the
  // box's strip and the hint's glyphs, nothing else.
  static Picture hint_line(bool with_hint) {
    Picture saved(DrawTarget, DrawTarget + kMenuBufferBytes);
    std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
    menu_restore_box(0, 371, 639, 109);
    if (with_hint) main_menu_draw_chat_hint();
    Picture out(DrawTarget, DrawTarget + kMenuBufferBytes);
    std::copy(saved.begin(), saved.end(), DrawTarget);
    return rows(out, 365, 379);
  }
};

TEST_F(NetScreenPictures, AfterAcceptTheOptionsMenuComesBackWholeWithItsHint) {
  menu_load_res_shop();  // the second buffer the wipe reveals from
  std::memset(SecondBuffer, 0, kMenuBufferBytes);  // black, as after a fade
  std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  connect();
  Picture before, after;
  int32_t accepted = -1;
  script = [&](int32_t tick) {
    if (before.empty()) {
      if (tick < 20) return Key{};
      before = shown();
      return Key{kScanEnter, 13};  // Select Tracks
    }
    if (accepted < 0) {
      if (!TrackSnapshots[0] || tick < 60) return Key{};
      accepted = tick;
      return Key{kScanLeft, 0};  // from the first track round to Accept
    }
    if (tick == accepted + 10) return Key{kScanEnter, 13};  // on Accept
    if (tick < accepted + 10 + kWipeSteps + 30) return Key{};
    if (after.empty()) after = shown();
    return Key{kScanEsc, 27};
  };
  netopt_menu_run();
  ASSERT_FALSE(timed_out);
  ASSERT_FALSE(after.empty());
  // The menu's cursor may stand in another frame of its animation.
  for (auto [x, y] : differences(before, after)) {
    EXPECT_TRUE(x >= 160 && x < 200 && y >= 200 && y < 240) << "(" << x << ", " << y << ")";
    if (HasFailure()) break;
  }
  EXPECT_EQ(rows(after, 365, 379), hint_line(true));
  menu_free_res_shop();
}

TEST_F(NetScreenPictures, LeavingTheNetworkTakesTheWholeHintAway) {
  std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  connect();
  main_menu_restore_menu_area();
  EXPECT_EQ(rows(Picture(DrawTarget, DrawTarget + kMenuBufferBytes), 365, 379), hint_line(true))
      << "drawn again over the restored menu area";
  netconn_toggle();  // disconnect
  EXPECT_EQ(rows(Picture(DrawTarget, DrawTarget + kMenuBufferBytes), 365, 379), hint_line(false));
}

TEST_F(NetScreenPictures, ALogLineStaysInsideItsRowOfTheMessageArea) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"149 wide letters", std::string(149, 'W')},
      {"wide letters between bytes no font has", [] {
         std::string s = "<Bob> ";
         for (int i = 0; i < 60; ++i) s += std::string("W\x81\x07\xFA\x7F", 5);
         return s;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msglog_clear();
    msglog_add("", 1);
    menu_draw_messages();
    const Picture empty(DrawTarget, DrawTarget + kMenuBufferBytes);
    msglog_clear();
    msglog_add(c.text.c_str(), 1);
    menu_draw_messages();
    const Picture drawn(DrawTarget, DrawTarget + kMenuBufferBytes);
    // The newest line's row: y 453, 16 rows, from x 12 up to the area's margin.
    auto diff = differences(empty, drawn);
    EXPECT_FALSE(diff.empty());
    for (auto [x, y] : diff) {
      EXPECT_TRUE(x >= 12 && x < kMsgLineRight && y >= 453 && y < 469) << "(" << x << ", " << y << ")";
      if (HasFailure()) break;
    }
  }
}

// The waiting line blinks over the top of the track's picture: what lies
// under it is one band for every track, so no track's name or map is there.
TEST_F(NetScreenPictures, TheWaitingLineBlinksOverABandThatNoTrackDrawsInto) {
  namespace art = career_art;
  const size_t strip = static_cast<size_t>(art::kTrackShapeW) * 20;
  Picture first;
  for (int id = 0; id < 18; ++id) {
    Picture picture(static_cast<size_t>(art::kTrackShapeW) * art::kTrackShapeH);
    const std::string entry = std::string(track_picture_name(id)) + ".bpk";
    const uint32_t packed = bpa_stage_entry(kMenuArchive, entry.c_str());
    ASSERT_EQ(bpk_unpack(picture.data(), static_cast<uint32_t>(picture.size()), BpaStagingBuffer, packed),
              picture.size());
    Picture band(picture.begin(), picture.begin() + static_cast<long>(strip));
    if (first.empty()) first = band;
    EXPECT_EQ(band, first) << entry;
  }
}

}  // namespace
