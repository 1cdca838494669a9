// The standing of a network game after a race: a panel over the menu screen
// with one line per player (number, name, points, money earned), the local
// player's line in the highlight colour. It only draws; the Multiplayer menu
// presents it and waits for Enter or Esc.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/bpa.h"
#include "core/font.h"
#include "core/heap.h"
#include "menu/menu_gfx.h"
#include "menu/menu_res.h"
#include "netscreens/netscreens.h"
#include "records/roster.h"

namespace {

constexpr char kPanelPicture[] = "mp-res.bpk";
constexpr int kPanelW = 489, kPanelH = 279;
constexpr int kPanelX = 75, kPanelY = 85;
constexpr int kFirstLineY = 195, kLinePitch = 39;
constexpr int kNumberX = 106, kNameX = 164, kPointsX = 372, kMoneyX = 459;
constexpr int kMaxPlayers = 4;

}  // namespace

void mp_results_show() {
  uint8_t* panel = bpk_load_new(kMenuArchive, kPanelPicture, kPanelW * kPanelH);
  gfx_sprite(panel, kPanelW, kPanelX, kPanelY, kPanelW, kPanelH, true);
  mem_free(panel);
  const int players = std::clamp(GameFlags.net_player_count, 0, kMaxPlayers);
  for (int k = 0; k < players; ++k) {
    const int row = players - 1 - k;
    const DriverRecord& d = Roster[row];
    const std::string mark = row == GameFlags.player_index ? "[" : "{";
    const int y = kFirstLineY + kLinePitch * k;
    // A name from another node is not trusted to end within its field.
    const std::string name(d.name, strnlen(d.name, sizeof d.name));
    text_draw_markup_xy((mark + std::to_string(k + 1) + ".").c_str(), kNumberX, y);
    text_draw_markup_xy((mark + name).c_str(), kNameX, y);
    text_draw_markup_xy((mark + std::to_string(d.points)).c_str(), kPointsX, y);
    text_draw_markup_xy((mark + "$" + std::to_string(d.total_income)).c_str(), kMoneyX, y);
  }
}
