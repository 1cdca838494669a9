// The network game options (menu 4) and the track selection screen.
#include <array>
#include <string>
#include <vector>

#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "frontend/main_menu.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "net/transport.h"
#include "netgame/netgame.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"

namespace {

// The selection screen: the nine tracks in a row above their nine mirrored
// versions, the clear and accept pictures on either side of the info box, and
// the picked tracks in a strip along the bottom. Track pictures are the
// snapshots' upper 128 x 98 pixels shown at half size; picks at a quarter.
constexpr int kThumbW = 64, kThumbH = 49;
constexpr int kGridX = 20, kGridPitch = 68, kGridY0 = 228, kGridY1 = 283;
constexpr int kClearX = 136, kAcceptX = 516, kIconY = 144;
constexpr int kPickH = 24, kPickX = 20, kPickPitch = 36, kPickY = 338;
constexpr int kSnapshotW = 128, kSnapshotShownRows = 98;
constexpr int kClearPicture = 19, kAcceptPicture = 20;  // after the 19 track pictures of the strip
constexpr uint8_t kCursorColour = 7;  // the lit frame colour

struct Cell {
  int x, y, w, h;
};

Cell cell_of(int position) {
  if (position == kTrackSelClear) return {kClearX, kIconY, kThumbW, kThumbH};
  if (position == kTrackSelAccept) return {kAcceptX, kIconY, kThumbW, kThumbH};
  int col = position % 9, row = position / 9;
  return {kGridX + kGridPitch * col, row ? kGridY1 : kGridY0, kThumbW, kThumbH};
}

const uint8_t* strip_picture(int n) {
  return TrackSnapshotStrip ? TrackSnapshotStrip + static_cast<size_t>(n) * kTrackSnapshotBytes : nullptr;
}

// A snapshot's shown part, scaled down by `step`, drawn opaque at (x, y).
void draw_scaled(const uint8_t* picture, int step, int x, int y) {
  if (!picture || !DrawTarget) return;
  for (int r = 0; r * step < kSnapshotShownRows; ++r) {
    int ty = y + r;
    if (ty < 0 || ty >= kMenuH) continue;
    for (int c = 0; c * step < kSnapshotW; ++c) {
      int tx = x + c;
      if (tx >= 0 && tx < kMenuW) DrawTarget[ty * kMenuW + tx] = picture[(r * step) * kSnapshotW + c * step];
    }
  }
}

void draw_picture_at(int position) {
  Cell c = cell_of(position);
  int n = position == kTrackSelClear ? kClearPicture : position == kTrackSelAccept ? kAcceptPicture
                                                                                   : trksel_track_at(position);
  draw_scaled(strip_picture(n), 2, c.x, c.y);
}

// A two-pixel frame around a cell, a pixel away from it; erasing brings the background back.
void cursor_frame(int position, bool shown) {
  Cell c = cell_of(position);
  int x = c.x - 3, y = c.y - 3, w = c.w + 6, h = c.h + 6;
  const int edges[4][4] = {{x, y, w, 2}, {x, y + h - 2, w, 2}, {x, y, 2, h}, {x + w - 2, y, 2, h}};
  for (const auto& e : edges) {
    if (shown)
      gfx_fill(e[0], e[1], e[2], e[3], kCursorColour);
    else
      gfx_restore(e[0], e[1], e[2], e[3]);
  }
}

void draw_picks() {
  gfx_restore(0, kPickY, kMenuW, kPickH);
  for (int i = 0; i < NetTrackPicks.count && i < kMaxNetTracks; ++i)
    draw_scaled(strip_picture(NetTrackPicks.tracks[i]), 4, kPickX + kPickPitch * i, kPickY);
}

void message_area() {
  menu_restore_box(0, 371, 639, 109);
  if (MpConnected) main_menu_draw_chat_hint();
  menu_draw_messages();
}

void draw_selection_screen(int cursor) {
  main_menu_restore_menu_area();
  gfx_sprite(menu_res("mseletx1.bpk"), kMenuW, 0, 92, kMenuW, 16, true);
  for (int p = 0; p < kTrackSelPositions; ++p) draw_picture_at(p);
  draw_picks();
  cursor_frame(cursor, true);
  trksel_draw_info(cursor);
}

// The amount box over the inactive menu, with the amount to start from.
void money_box() {
  menu_draw(4, 0);
  ui_draw_frame_box(105, 270, 430, 79, 1);
  font_draw(kFontSmallHighlight, "Enter the sum available to each player?", 130, 282);
  font_draw(kFontBig, "$", 130, 298);
  vesa_copy_screen();
}

void enter_money() {
  std::string start = std::to_string(GameFlags.net_start_money);
  for (;;) {
    money_box();
    char text[6] = {};
    start.copy(text, 5);
    ui_text_entry(text, 150, 298, kAllowDigits.data(), 5, 150, 1, 0, 0);
    int32_t value = netopt_money_accept(text);
    if (value >= 0) {
      GameFlags.net_start_money = value;
      return;
    }
    start = "100";
  }
}

}  // namespace

void trksel_draw_info(int position) {
  ui_draw_frame_box(208, 114, 300, 109, 1);
  std::array<std::string, 4> lines;
  if (position == kTrackSelClear)
    lines = {"[Clear your latest track", "[selection!", "", ""};
  else if (position == kTrackSelAccept)
    lines = {"[Accept the current track", "[selection!", "", ""};
  else
    lines = track_info_lines(trksel_track_at(position));
  for (int i = 0; i < 4; ++i) text_draw_markup_xy(lines[static_cast<size_t>(i)].c_str(), 218, 124 + 16 * i);
  text_draw_markup_xy(("[Total tracks selected: " + std::to_string(NetTrackPicks.count)).c_str(), 218, 188);
}

void trksel_run() {
  int cursor = 0;
  std::vector<uint8_t> saved;
  if (DrawTarget) saved.assign(DrawTarget, DrawTarget + kMenuBufferBytes);
  message_area();
  draw_selection_screen(cursor);
  vesa_copy_screen();

  bool leave = false;
  while (!leave && !MenuAbortFlag) {
    mp_poll_menu_messages();
    int key = input_poll_key() & 0xFF;
    int step = (key == kScanKpLeft || key == kScanLeft) ? -1 : (key == kScanKpRight || key == kScanRight) ? 1 : 0;
    if (step) {
      menu_play_sample(kSampleGrid);
      cursor_frame(cursor, false);
      cursor = trksel_step(cursor, step);
      cursor_frame(cursor, true);
      trksel_draw_info(cursor);
      vesa_copy_screen();
      for (int i = 0; i < 8; ++i) mp_poll_menu_messages();
      cursor_frame(cursor, true);
      vesa_copy_screen();
    } else if (key == kScanEnter || key == kScanKpEnter) {
      menu_play_sample(kSampleMove);
      if (cursor == kTrackSelAccept) {
        leave = true;
      } else if (cursor == kTrackSelClear) {
        if (net_picks_drop_last(NetTrackPicks))
          draw_picks();
        else
          menu_play_sample(kSampleRefuse);
      } else if (net_picks_add(NetTrackPicks, trksel_track_at(cursor))) {
        draw_picks();
      } else {
        leave = true;  // nine tracks picked already
      }
      trksel_draw_info(cursor);
      vesa_copy_screen();
    } else if (key == kScanF1 && MpConnected) {
      chat_run();
    } else if (key == kScanEsc) {
      leave = true;
    }
  }

  net_picks_ensure_one(NetTrackPicks);
  if (DrawTarget && !saved.empty()) std::copy(saved.begin(), saved.end(), DrawTarget);
  message_area();
}

void netopt_menu_run() {
  // Without a connection there is no game to set up: back to the Multiplayer menu.
  while (MpConnected) {
    main_menu_restore_menu_area();
    menu_set_text(4, 2, GameFlags.weapons_on ? "Weapons On" : "Weapons Off");
    menu_draw(0, 0);
    menu_draw(2, 0);
    menu_draw(4, 1);
    main_menu_present_submenu();
    switch (menu_run(4)) {
      case 0:
        trksel_run();
        WipeOnReturn = 1;
        break;
      case 1:
        enter_money();
        break;
      case 2:
        GameFlags.weapons_on = GameFlags.weapons_on ? 0 : 1;
        break;
      case 3:
        // The serial modes' host routine is not part of this system.
        if (NetMode == kNetModeIpx && mp_host_new_game() == 1) return;
        break;
      case 4:
        MenuDesc[4].current = first_selectable(4);
        return;
      default:
        return;
    }
  }
}
