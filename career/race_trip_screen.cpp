// The round trip's screens and order: the pre-race screen, the network
// start, the race with the menu pictures freed, the bookkeeping, the menus
// loaded again, and the screens that follow the race.
#include <algorithm>
#include <cstring>
#include <string>

#include "career/career_screen.h"
#include "career/postrace.h"
#include "career/race_trip.h"
#include "career/signup.h"
#include "core/bpa.h"
#include "core/bpk.h"
#include "core/clib.h"
#include "core/config.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/career_art.h"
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
#include "netgame/presence.h"
#include "race/race_net.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "records/track_tables.h"
#include "sound/control.h"
#include "sound/loader.h"
#include "sound/mixer.h"

namespace {

namespace art = career_art;

RaceTripNetScreens g_net{};

constexpr uint8_t kWaitingForRace = 19;
constexpr int kBarrierTag = 1;
constexpr int kDriverRecordBytes = sizeof(DriverRecord);
static_assert(kDriverRecordBytes == 108);
constexpr int kHatchW = 100, kHatchH = 91;
constexpr uint8_t kHatchColour = 196;

// Every other pixel of an empty driver box, shifted by one on odd rows.
void hatch_box(int x, int y) {
  if (!DrawTarget) return;
  for (int r = 0; r < kHatchH; ++r)
    for (int c = r & 1; c < kHatchW; c += 2)
      if (x + c < kMenuW && y + r < kMenuH) DrawTarget[(y + r) * kMenuW + x + c] = kHatchColour;
}

// The race's track picture into the picture work buffer, drawn over the screen.
void draw_track_picture(const RacePlan& plan) {
  if (!PictureWorkBuffer) return;
  const std::string entry = plan.final_race ? std::string(kFinalTrackPicture)
                                            : std::string(track_picture_name(plan.track)) + ".bpk";
  const uint32_t packed = bpa_stage_entry(kMenuArchive, entry.c_str());
  const uint32_t n = bpk_unpack(PictureWorkBuffer, kPictureWorkBytes, BpaStagingBuffer, packed);
  const BpkResult r = bpk_last_result();
  if (r == kBpkCorrupt || r == kBpkDestFull) bpa_fatal_problem(kMenuArchive, entry.c_str());
  if (n < kPictureWorkBytes) std::memset(PictureWorkBuffer + n, 0, kPictureWorkBytes - n);
  gfx_sprite(PictureWorkBuffer, art::kTrackShapeW, 264, 100, art::kTrackShapeW, art::kTrackShapeH, true);
}

void draw_driver_box(int k, const char* place, const char* name, const uint8_t* face) {
  if (place) career_text_right(kFontMedium, place, kPreracePlaceRight[k][0], kPreracePlaceRight[k][1]);
  font_draw(kFontMedium, clib_upper_copy(name).c_str(), kPreraceNameAt[k][0], kPreraceNameAt[k][1]);
  if (face) gfx_sprite(face, kFaceSide, kPreraceFaceAt[k][0], kPreraceFaceAt[k][1], kFaceSide, kFaceSide, false);
}

// The pre-race screen's five seconds (or a key) in a network game: the menu
// pump runs meanwhile, as in every wait of a network game, so that the others
// go on hearing this player and an abort is heard here.
void net_wait_key_5s() {
  const int32_t end = timer_counter() + 5 * timer_rate();
  while (timer_counter() - end < 0 && !MenuAbortFlag) {
    mp_poll_menu_messages();
    if (kbd_take_scancode()) return;
  }
}

void prerace_screen(const RacePlan& plan) {
  msglog_visible = 0;
  if (SecondBuffer && MenuBackground) {
    DrawTarget = SecondBuffer;
    std::memcpy(SecondBuffer, MenuBackground, kMenuBufferBytes);
  }
  career_picture(art::kPrepStrip, art::kPrepStripW, art::kPrepStripH, 0, 426, true);
  career_picture(art::kPrepPanel, art::kPrepPanelW, art::kPrepPanelH, art::kPrepPanelX, art::kPrepPanelY, true);
  if (plan.cars < 4) hatch_box(art::kDriverBoxX[3], art::kDriverBoxY[3]);
  if (plan.cars < 3) hatch_box(art::kDriverBoxX[2], art::kDriverBoxY[2]);
  if (plan.netgame) {
    const auto me = static_cast<uint8_t>(GameFlags.player_index);
    mp_send_message(&me, 1, kWaitingForRace);
  }
  draw_track_picture(plan);
  font_draw(kFontMedium, (kPreraceLapsLabel + std::to_string(plan.laps)).c_str(), kPreraceLapsX, kPreraceInfoY);
  career_text_right(kFontMedium, (kPreracePrizeLabel + race_trip_prize_text(plan)).c_str(), kPreracePrizeRight,
                    kPreraceInfoY);
  for (int k = 0; k < plan.cars; ++k) {
    if (plan.final_race && k == 0) {
      draw_driver_box(0, nullptr, "ADVERSARY", menu_res(art::kAdversaryFace));
      continue;
    }
    const DriverRecord& d = Roster[plan.grid[k]];
    draw_driver_box(k, (std::to_string(d.place) + ".").c_str(), d.name, FacePictures[std::clamp(d.face, 0, 19)]);
  }
  screen_select_main();
  menu_wipe_tiles(-1);
  snd_music_seek(plan.netgame ? 0x1E00 : 0x2800);
  snd_set_master_volume(0x10000);
  vesa_copy_screen();
  if (plan.netgame)
    net_wait_key_5s();
  else
    timer_wait_key_5s();
}

// The keys of a wait for the other players: F1 opens the chat, Esc asks
// whether to abort the game.
void net_wait_keys() {
  const int key = input_poll_key() & 0xFF;
  if (key == kScanF1 && MpConnected) menu_open_chat();
  if (key == kScanEsc && g_net.ask_abort) g_net.ask_abort();
}

// A player silent for as long as a race waits for a silent car has gone for
// good: nothing else would end a wait for him.
bool net_player_gone() {
  if (mp_presence_gone(timer_counter()) < 0) return false;
  if (g_net.player_gone) g_net.player_gone();
  return true;
}

// Every node's driver record before the race, through the all-nodes barrier.
// False when the network game was left meanwhile.
bool netgame_start() {
  CareerEventFlagsRec& f = CareerEventFlags;
  if (MenuAbortFlag) {
    f.netgame_race_skipped = 1;
    return false;
  }
  net_reset_nodes();
  bool done = false;
  const auto* own = reinterpret_cast<const uint8_t*>(&career_player());
  for (int pass = 0; !done && !MenuAbortFlag; ++pass) {
    mp_blink_waiting();
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    net_wait_keys();
    // Without the server nobody is waited for any more (the pump has told the player).
    if (MenuAbortFlag || !MpConnected || net_player_gone()) break;
    if (pass % 10 == 1)
      done = net_sync_nodes_ex(kBarrierTag, GameFlags.net_player_count, own, kDriverRecordBytes) == 255;
    if (pass % 900 == 899) {
      const auto me = static_cast<uint8_t>(GameFlags.player_index);
      mp_send_message(&me, 1, kWaitingForRace);
    }
  }
  uint8_t* rows[4];
  for (int p = 0; p < 4; ++p) rows[p] = reinterpret_cast<uint8_t*>(&Roster[std::min<int>(SlotOrder[p], kRosterSize - 1)]);
  net_order_nodes(kDriverRecordBytes, rows);
  mp_restore_wait_strip();
  vesa_copy_screen();
  if (!done || MenuAbortFlag || !MpConnected) {
    f.netgame_race_skipped = 1;
    return false;
  }
  // Nobody says he is there while the race is on: its streams tell.
  mp_presence_quiet();
  return true;
}

// Between the steps of the results' barrier: the waiting line, the menus'
// pump (the chat goes on), the keys.
bool results_wait_turn() {
  mp_blink_waiting();
  mp_poll_menu_messages();
  mp_poll_menu_messages();
  net_wait_keys();
  return !MenuAbortFlag && MpConnected;
}

// Back from a network race, the menus come back whole: the picture sets the
// race freed, and every colour (the menus' fades leave entries 96 to 127
// alone, so only a fade of all of them brings those back from black). Then
// the nodes agree on the race's results while the players leave their
// race-over boards, each in his own time, with the waiting line on the menu
// screen. False when the game ended meanwhile.
bool net_race_results() {
  menu_load_res_ui();
  menu_load_res_shop();
  menu_load_res_signup();
  screen_select_main();
  if (DrawTarget && MenuBackground) std::memcpy(DrawTarget, MenuBackground, kMenuBufferBytes);
  msglog_visible = 1;
  main_menu_draw_chat_hint();
  menu_draw_messages();
  vesa_copy_screen();
  pal_setup_menu();
  career_fade(true, FadeColours::All, false);
  if (RaceEntries[0].perf_row != -1) race_net_share_results(results_wait_turn);
  mp_restore_wait_strip();
  vesa_copy_screen();
  if (MenuAbortFlag || !MpConnected) return false;
  // Everyone has been heard through the race and its results, and has left
  // his race: saying one is there reaches nobody still racing.
  if (RaceEntries[0].perf_row != -1)
    mp_presence_start(GameFlags.net_player_count, GameFlags.player_index, timer_counter());
  return true;
}

void run_race(const RacePlan& plan) {
  race_trip_fill_entries(plan);
  menu_free_res_main();
  menu_free_res_ui();
  menu_free_res_shop();
  menu_free_res_signup();
  const bool ipx = plan.netgame && NetMode == kNetModeIpx;
  if (ipx) timer_clear_callback();
  race_trip_run_race(plan.local_slot, plan.cars);
  if (ipx) timer_set_callback(net_in_use_tick);
}

void back_to_menus(bool won_final) {
  menu_alloc_backbuffer();
  menu_load_res_main();
  if (!won_final) {
    int rgb[3];
    career_licence_colour(career_player().colour, rgb);
    pal_set_car_ramps(rgb[0], rgb[1], rgb[2]);
    snd_load_modules(1, "MEN-MUS.CMF", 2, "MEN-SAM.CMF", 5);
    snd_set_music_volume(ConfigVolumes.music);
    snd_set_rate(22050);
    snd_music_start();
    timer_free_run();
    vid_mode_640x480();
    timer_set_rate(70, 0);
  }
  pal_load_menu();
  vid_black_palette();
}

}  // namespace

void career_random_race_places() {
  bool taken[kRaceCars + 1] = {};
  for (int k = 0; k < kRaceCars; ++k) {
    int p = clib_rand() % 4 + 1;
    // Redrawn while taken; the draws are bounded, then the first free place.
    for (int i = 0; i < 1000 && taken[p]; ++i) p = clib_rand() % 4 + 1;
    for (int q = 1; q <= kRaceCars && taken[p]; ++q) p = q;
    taken[p] = true;
    RaceEntries[k].place = p;
  }
}

void race_trip_set_net_screens(const RaceTripNetScreens& screens) { g_net = screens; }

void race_trip_run(int cars) {
  const RacePlan plan = race_trip_plan(cars);
  CareerEventFlagsRec& f = CareerEventFlags;
  prerace_screen(plan);
  if (plan.netgame && !netgame_start()) return;
  run_race(plan);
  if (plan.netgame) {
    back_to_menus(false);
    // The race replaced the menu music: when the game ends, the Multiplayer
    // menu brings it back where the shop had it, its volume following the fades.
    MenuMusicResume = 1;
    if (!net_race_results()) return;
    race_trip_bookkeeping(plan);
    if (g_net.after_race) g_net.after_race();
    return;
  }
  race_trip_bookkeeping(plan);
  const bool won_final = plan.final_race && f.player_finish_place == 1;
  back_to_menus(won_final);

  if (!plan.final_race) {
    postrace_run(0);
    return;
  }
  signup_pick_tracks();
  signup_fill_all();
  career_random_race_places();
  if (won_final) {
    endgame_run();
  } else {
    postrace_run(0);
    f.back_from_race = 1;
  }
}
