/*
 * Shows what follows a single-player turn and settles the Adversary's challenge. postrace_run
 * takes the places already in the race entries through the results, standings and statistics; the
 * leader check inside it may raise adversary_intro_pending, which the end of the same call
 * consumes by playing the introduction. The challenge prompt either scores a turn without the
 * player, through postrace_run, or starts the final race through race_trip_run, whose own ending
 * comes back here to endgame_run or postrace_run. The career is reset last, once that trip has
 * returned.
 */
#include "career/postrace.h"

#include <cstring>
#include <string>

#include "career/career_screen.h"
#include "career/market_prices.h"
#include "career/new_career.h"
#include "career/race_trip.h"
#include "career/results.h"
#include "career/shop_panels.h"
#include "career/signup.h"
#include "career/standings.h"
#include "core/config.h"
#include "core/files.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/career_art.h"
#include "frontend/halloffame.h"
#include "frontend/main_menu.h"
#include "menu/haf.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "race/race_world.h"
#include "records/career_state.h"
#include "records/roster.h"
#include "sound/control.h"
#include "sound/loader.h"
#include "sound/mixer.h"

namespace {

namespace art = career_art;

constexpr int kSampleLoaded = 28, kSampleDeclined = 23;
constexpr int kChallengeTurns = 480;
constexpr int kFadeTicks = 51;

void play_cutscene(const char* file, const char* effects) {
  // With a size of zero the cutscene is skipped, and the callers still go on to set up video and
  // sound.
  const std::string path = std::string(DataDirPath) + file;
  if (file_size(path.c_str()) == 0) return;
  haf_play(path.c_str(), 1, "tr0-mus.cmf", 2, effects, 1, 120);
}

void menu_music_again() {
  snd_load_modules(1, "MEN-MUS.CMF", 2, "MEN-SAM.CMF", 5);
  snd_set_music_volume(ConfigVolumes.music);
  snd_set_rate(22050);
  snd_music_start();
}

void show_results_screen(void (*show)(int)) {
  show(0);
  vesa_copy_screen();
  // The finishers' car ramps of this screen.
  career_show_colours(FadeColours::All, 100);
}

// The three results: Esc on one screen scores the rest without showing them.
void results_sequence() {
  // This first wait belongs to the Easy results, which postrace_run has already drawn and faded
  // in.
  if (career_wait_key(true) == kScanEsc) {
    results_show_medium(1);
    results_show_hard(1);
    return;
  }
  show_results_screen(results_show_medium);
  if (career_wait_key(true) == kScanEsc) {
    results_show_hard(1);
    return;
  }
  show_results_screen(results_show_hard);
  career_wait_key(true);
}

void compose_statistics() {
  stats_show();
  standings_draw_table(kRosterSize);
}

void adversary_intro() {
  snd_unload();
  play_cutscene("endani0.haf", "endani0e.cmf");
  snd_unload();
  menu_music_again();
  CareerEventFlags.adversary_intro_pending = 0;
  timer_free_run();
  vid_mode_640x480();
  pal_setup_menu();
  timer_set_rate(70, 0);
  // The menus' fades leave entries 96 to 127 alone, so after the full fade-out before the
  // introduction they are brought back here.
  career_show_colours_range(96, 127, 100);
}

}  // namespace

bool postrace_leader_check() {
  CareerEventFlagsRec& f = CareerEventFlags;
  const bool leads = career_player_leads_alone();
  // The introduction is due only on the step from 0 to 1: a sole leader found with was_sole_leader
  // at 0 gets it, a second call finds 1 and returns false, and losing the lead stores 0 and arms
  // it again. The old value must be read before it is overwritten below.
  const bool intro = leads && f.was_sole_leader == 0;
  if (intro) f.adversary_intro_pending = 1;
  f.was_sole_leader = leads ? 1 : 0;
  return intro;
}

void postrace_run(int mode) {
  CareerEventFlagsRec& f = CareerEventFlags;
  msglog_visible = 0;
  f.adversary_intro_pending = 0;
  if (mode == 2) {
    compose_statistics();
    prompt_draw(kFontSmallHighlight);
    vesa_copy_screen();
    pal_setup_menu();
    career_fade(true, FadeColours::Menu, false);
    career_wait_key(true);
    career_fade(false, FadeColours::Menu, false);
  } else {
    gfx_restore(0, 0, kMenuW, kMenuH);
    career_picture(art::kResultsFrame, art::kResultsFrameW, art::kResultsFrameH, 300, 84, true);
    career_picture(art::kResultsPanel, art::kResultsPanelW, art::kResultsPanelH, 354, 84, true);
    standings_draw_table(kRosterSize);
    results_show_easy(0);
    vesa_copy_screen();
    career_fade(true, FadeColours::All, f.music_fade_in_pending != 0);
    f.music_fade_in_pending = 0;
    results_sequence();

    // The result screens do the scoring, so the sort has to come after all three and before the
    // statistics and the leader check.
    standings_sort_all();
    compose_statistics();
    vesa_copy_screen();
    // Only a driven race freed the interface, shop and sign-up pictures, so only mode 0 loads them
    // again, with the statistics left on screen meanwhile.
    if (mode == 0) {
      postrace_leader_check();
      prompt_clear_area();
      font_draw(kFontSmallHighlight, "Please wait while loading...", 366, 452);
      vesa_copy_screen();
      menu_load_res_ui();
      menu_load_res_shop();
      menu_load_res_signup();
      prompt_clear_area();
      menu_play_sample(kSampleLoaded);
    }
    prompt_draw(kFontSmallHighlight);
    vesa_copy_screen();
    career_wait_key(true);
  }

  // Kept in a local because adversary_intro clears the flag before the last test below.
  const bool intro = f.adversary_intro_pending != 0;
  // Quiet means no fade-out here: mode 2 has already done its own, and with weapons on, past the
  // first turn and the market open, a wait of 51 ticks takes its place. A due introduction
  // overrides this and fades every colour.
  const bool quiet = mode == 2 || (GameFlags.weapons_on && !f.intro_first_turn && market_open);
  if (quiet && !intro)
    career_wait_ticks(kFadeTicks);
  else
    career_fade(false, intro ? FadeColours::All : FadeColours::Menu, false);
  if (intro) {
    adversary_intro();
    if (quiet) f.win_streak = f.no_damage_bonus = f.all_wrecked_bonus = 0;
  }
  input_poll_key();
  msglog_visible = 1;
}

void adversary_challenge_prompt() {
  CareerEventFlagsRec& f = CareerEventFlags;
  career_show_colours_range(176, 182, 100);
  // The screen is composed in the second buffer over a copy of the current picture, then revealed
  // by the wipe. The test keeps out null buffers and a copy of the buffer onto itself.
  if (SecondBuffer && DrawTarget && DrawTarget != SecondBuffer) {
    std::memcpy(SecondBuffer, DrawTarget, kMenuBufferBytes);
    DrawTarget = SecondBuffer;
  }
  gfx_restore(0, 90, kMenuW, 362 - 90 + 1);
  gfx_restore(0, 367, kMenuW, 382 - 367 + 1);
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  career_draw_status_panel();
  career_picture(art::kChallengeHeading, art::kChallengeHeadingW, art::kChallengeHeadingH, 40, 92, true);
  career_picture(art::kChallengePicture, art::kChallengePictureW, art::kChallengePictureH, 176, 128, true);
  career_picture(art::kEscapeBox, art::kEscapeBoxW, art::kEscapeBoxH, 28, 242, true);
  menu_draw_frame(170, 120, 268, 244);
  screen_select_main();
  menu_wipe_transition();

  int key = 0;
  // Other keys do not end the wait, and running out of turns counts as accepting: only Esc
  // declines.
  for (int turn = 0; turn < kChallengeTurns && key != kScanEsc && key != kScanEnter && key != kScanKpEnter; ++turn) {
    mp_poll_menu_messages();
    key = input_poll_key() & 0xFF;
  }

  if (key == kScanEsc) {
    menu_play_sample(kSampleDeclined);
    career_fade_out_turn(FadeColours::All);
    // A sign-up never made since the program started has no player's row
    // marked: keep the player out of the lists he did not join.
    if (!signup_all_full()) SignupGrid.entered[GameFlags.player_index] = 1;
    // The grids and the random places must be complete before postrace_run scores them.
    signup_fill_all();
    career_random_race_places();
    postrace_run(1);
    career_update_leader_flag();
    f.back_from_race = 1;
    return;
  }

  // race_trip_plan recognises the final race by this class, so it must be set before the trip
  // starts; slot 1 matches the local slot of that plan.
  SignupGrid.player_class = kFinalRaceClass;
  SignupGrid.player_slot = 1;
  f.race_prize_income = f.race_bonus_income = 0;
  race_trip_run(2);
  // The flag still holds the final race's place, whereas the places in the race entries have since
  // been redrawn for the other races of the turn.
  if (f.player_finish_place == 1) career_finish_after_final_win();
}

void career_finish_after_final_win() {
  career_reset_new_game();
  MenuDesc[1].current = 0;
  CareerEventFlags.career_finished = 1;
  CareerEventFlags.player_finish_place = 0;
}

void endgame_run() {
  play_cutscene("endani.haf", "endani-e.cmf");
  timer_free_run();
  vid_mode_640x480();
  timer_set_rate(70, 0);
  menu_start_screen();
  // The race freed these three sets and the way back loaded only the main one, so they are needed
  // before the closing screens.
  menu_load_res_ui();
  menu_load_res_shop();
  menu_load_res_signup();
  pal_fade_out();
  pal_load_menu();
  int rgb[3];
  career_licence_colour(career_player().colour, rgb);
  pal_work_car_ramps(rgb[0], rgb[1], rgb[2]);
  fortune_final_message();
  hof_enter_and_show();
  pal_setup_menu();
  career_fade(false, FadeColours::All, true);
  snd_unload();
  menu_music_again();
}
