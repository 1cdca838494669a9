// The sign-up screen: three offered races side by side, the computer drivers
// trickling in, the player's choice with its refusals, the hand-over to the
// sabotage, the side job and the race, or the missed sign-up.
#include <cstring>
#include <string>

#include "career/career_hooks.h"
#include "career/career_screen.h"
#include "career/postrace.h"
#include "career/race_trip.h"
#include "career/shop_panels.h"
#include "career/sidejobs.h"
#include "career/signup.h"
#include "core/clib.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/palette.h"
#include "core/video.h"
#include "format/career_art.h"
#include "menu/menu.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_res.h"
#include "menu/msglog.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "records/career_state.h"
#include "records/roster.h"

namespace {

namespace art = career_art;

constexpr int kSampleJoined = 21, kSampleMissed = 23;
// Distance between the three race columns: their frames start at x 22, 182 and 342.
constexpr int kColumnStep = 160;
constexpr int kSnapW = 128, kSnapH = 112;
constexpr int kLineH = 12;
constexpr int kIdleBeforeRace = 280;

// The first index is the value returned by signup_take_warning: 0 for the Medium refusal, 1 for
// the Hard one. The empty first line of each block just takes up a row.
const char* const kRefusals[2][5] = {
    {"", "      [Hold on to your reins{, you mad, motorized", "   berserker! They would mow you dead out there.",
     "     [Sign up here only when you have a Sentinel", "      [or something even wilder under your tail."},
    {"", "      [Hold on to your reins{, you mad, motorized", "   berserker! They would mow you dead out there.",
     "     [Sign up here only when you have a Wraith", "      [or something even wilder under your tail."}};

const char* const kWelcome[] = {"",
                                "[Welcome to Ruinway.",
                                "",
                                "The race is on, in [Ruinway{, where life is",
                                "short & hot, fast & deadly. Watch the road,",
                                "hear the rumble. [Start out easy{, get the",
                                "feel of it. But remember: by the rules or",
                                "fry the rules, [play to win{. 'nuff said. Now",
                                "[ride your machine{, your motor-war-chariot.",
                                ""};

// Changes the drawing alone; the callers in the key loop copy the screen afterwards, once the old
// frame is erased and the new one drawn.
void highlight_frame(int column, bool on) {
  const int x = 22 + kColumnStep * column;
  if (on)
    menu_draw_frame(x, 118, 148, 132);
  else
    menu_erase_frame(x, 118, 148, 132);
}

// A driver's line in his race's column: standings place (a leading blank
// before one digit), "." and the name.
void draw_driver_line(int column, int slot_number, const DriverRecord& d) {
  // The blank keeps the names aligned: place 7 gives " 7." and place 12 gives "12.".
  std::string text = d.place < 10 ? " " : "";
  text += std::to_string(d.place) + "." + clib_upper_copy(d.name);
  // Slot numbers count from 1 here, so the four lines stand at y 274, 292, 310 and 328, inside the
  // box that starts at 256.
  const int x = 34 + kColumnStep * column, y = 256 + 18 * slot_number;
  font_draw(kFontMedium, text.c_str(), x, y);
  gfx_present_rect(x, y, 148 - 12, kLineH);
}

// Adds drivers one by one so that each gets his line drawn. The bounded loop may stop early on
// unlucky draws; signup_fill_all then fills what is left, without drawing it.
void fill_all_shown() {
  for (int guard = 0; guard < 1000 && !signup_all_full(); ++guard) signup_add_random_opponent(1);
  signup_fill_all();
}

void fill_after_signing() {
  // Each step has a one in three chance of a new driver, with two message polls between steps, so
  // the remaining places fill visibly instead of all at once. The bound keeps the loop finite, and
  // signup_fill_all completes the grids if it is ever reached.
  for (int guard = 0; guard < 100000 && !signup_all_full(); ++guard) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    signup_add_random_opponent(3);
  }
  signup_fill_all();
}

void signup_refuse_message(int kind) {
  constexpr int kTop = 170, kRows = 369 - 170 + 1;
  // The second buffer serves as the store for the covered rows, which works only when it exists
  // and is not itself the drawing target.
  const bool save = DrawTarget && SecondBuffer && DrawTarget != SecondBuffer;
  // Rows 170..369 are saved, 200 in all, which covers the box at 182..326. Whatever the second
  // buffer held in those rows is lost.
  if (save) std::memcpy(SecondBuffer + kTop * kMenuW, DrawTarget + kTop * kMenuW, kRows * kMenuW);
  ui_draw_frame_box(33, 182, 580, 145, 1);
  for (int i = 0; i < 5; ++i) text_draw_markup_xy(kRefusals[kind][i], 60, 196 + 16 * i);
  font_draw(kFontSmallHighlight, "Press any key to continue.", 208, 295);
  vesa_copy_screen();
  menu_play_sample(kSampleMissed);
  career_wait_key(false);
  if (save) std::memcpy(DrawTarget + kTop * kMenuW, SecondBuffer + kTop * kMenuW, kRows * kMenuW);
  vesa_copy_screen();
}

// The player into column c, with his underlined line; then everybody else,
// the grids in order, the extras and the race.
void sign_player_up(int c) {
  menu_play_sample(kSampleJoined);
  const int n = TrackOffer.entrants[c] + 1;
  // Under the line: the text fills the 12 rows of its font's cell.
  career_picture(art::kSignupLine, art::kSignupLineW, art::kSignupLineH, 27 + kColumnStep * c, 256 + 18 * n + kLineH,
                 false);
  // The result is not checked here; the caller has already made sure that the race has a free
  // slot.
  signup_enter_player(c);
  draw_driver_line(c, n, career_player());
  vesa_copy_screen();
  fill_after_signing();
  // Ordering waits until the grids are filled. The sabotage and the side job read all four slots,
  // and an empty one holds 0, which they would take for the driver in row 0. The order also
  // settles which rival is struck when places are tied.
  signup_order_grids();
  // The two calls are short-circuited: after a sabotage no side job is rolled, so its chance does
  // not climb this turn. The idle wait runs when neither box was shown, since each box has already
  // held the player up.
  if (!sabotage_execute() && !sidejob_offer()) career_wait_key_or_turns(kIdleBeforeRace);
  race_trip_run(4);
  CareerEventFlags.back_from_race = 1;
}

void missed_signup() {
  ui_draw_frame_box(33, 200, 580, 112, 1);
  font_draw(kFontBigBright, "You did not sign up in any race.", 48, 225);
  font_draw(kFontSmallHighlight, "Press any key to continue.", 208, 261);
  vesa_copy_screen();
  menu_play_sample(kSampleMissed);
  career_wait_key(false);
  career_fade_out_turn(FadeColours::Menu);
  postrace_run(1);
  // Set here too, although no race was driven, so both ways out of the sign-up leave the same flag
  // behind.
  CareerEventFlags.back_from_race = 1;
}

}  // namespace

void signup_add_random_opponent(int n) {
  const int c = signup_join_random(n);
  if (c < 0) return;
  // The new driver sits in the last taken slot, counted from 0, while draw_driver_line counts from
  // 1.
  const int slot = TrackOffer.entrants[c] - 1;
  draw_driver_line(c, slot + 1, Roster[SignupGrid.grid[c][slot]]);
}

void signup_draw_tracks() {
  // The background goes back first, which removes old driver lines, the selection frame and the
  // welcome box. The whole picture is then rebuilt from TrackOffer and SignupGrid, so this can be
  // called at any point of the sign-up; the caller must draw the selection frame again.
  gfx_restore(0, 81, kMenuW, 366 - 81 + 1);
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
  for (int c = 0; c < kRaceClasses; ++c) {
    const int id = TrackOffer.track[c];
    // A track without a loaded snapshot leaves its picture area as background; the rest of the
    // column is still drawn.
    if (id < 19 && TrackSnapshots[id]) gfx_sprite(TrackSnapshots[id], kSnapW, 33 + kColumnStep * c, 129, kSnapW, kSnapH, false);
    ui_draw_frame_box(22 + kColumnStep * c, 256, 148, 105, 1);
    for (int k = 0; k < TrackOffer.entrants[c]; ++k)
      draw_driver_line(c, k + 1, Roster[SignupGrid.grid[c][k]]);
  }
  font_draw(kFontSmallHighlight, kSignupPrizeTexts[0], 73, 224);
  font_draw(kFontSmallHighlight, kSignupPrizeTexts[1], 226, 224);
  font_draw(kFontSmallHighlight, kSignupPrizeTexts[2], 383, 224);
  career_picture(art::kSignupHeading, art::kSignupHeadingW, art::kSignupHeadingH, 1, 81, true);
  career_draw_status_panel();
}

void welcome_box_show() {
  ui_draw_frame_box(45, 131, 458, 230, 1);
  for (size_t i = 0; i < std::size(kWelcome); ++i) text_draw_markup_xy(kWelcome[i], 60, 141 + 16 * static_cast<int>(i));
  font_draw(kFontBigBright, "CONTINUE", 192, 316);
}

// Prepares the offers, composes the screen, then loops over random arrivals and the player's keys.
// It ends in one of two ways: sign_player_up carries on through the race and returns here, or all
// races fill up without the player and missed_signup plays out the turn.
void signup_run() {
  SignupGridRec& g = SignupGrid;
  CareerEventFlagsRec& f = CareerEventFlags;
  // -1 stands for not signed up. The loop's last test relies on it, and so does sidejob_race_rows;
  // signup_enter_player replaces it with the chosen class.
  g.player_class = -1;
  signup_pick_tracks();
  career_show_colours_range(176, 182, 100);

  // The first picture is composed in the second buffer over a fresh copy of the menu background,
  // ahead of the wipe that brings it in.
  if (SecondBuffer && MenuBackground) {
    DrawTarget = SecondBuffer;
    std::memcpy(SecondBuffer, MenuBackground, kMenuBufferBytes);
  }
  signup_draw_tracks();
  if (f.intro_first_turn)
    welcome_box_show();
  else
    highlight_frame(g.selected_class, true);
  screen_select_main();
  menu_wipe_transition();
  // The welcome box lies across the columns, so the tracks and the selection frame are drawn anew
  // once it is dismissed.
  if (f.intro_first_turn) {
    dlg_wait_continue();
    signup_draw_tracks();
    highlight_frame(g.selected_class, true);
    vesa_copy_screen();
  }

  for (;;) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    // One chance in 75 per pass lets the drivers trickle in, so the races can fill up while the
    // player hesitates.
    signup_add_random_opponent(75);
    const int key = input_poll_key() & 0xFF;
    const int c = g.selected_class;
    switch (key) {
      case kScanKpLeft:
      case kScanLeft:
      case kScanKpRight:
      case kScanRight: {
        const int step = key == kScanKpLeft || key == kScanLeft ? -1 : 1;
        // The selection stops at the outer columns instead of wrapping round, and such a key press
        // makes no sound.
        if (c + step < 0 || c + step >= kRaceClasses) break;
        menu_play_sample(kSampleMove);
        highlight_frame(c, false);
        g.selected_class = c + step;
        highlight_frame(g.selected_class, true);
        vesa_copy_screen();
        break;
      }
      // Giving up fills every race at once; the test at the end of the loop then treats the turn
      // as missed.
      case kScanEsc: fill_all_shown(); break;
      case kScanEnter:
      case kScanKpEnter:
        // The warning is tested before the free slot and is cleared when given, so a second Enter
        // on the same race goes through, provided there is still room.
        if (const int warning = signup_take_warning(c); warning >= 0) {
          signup_refuse_message(warning);
        } else if (TrackOffer.entrants[c] < kGridCars) {
          sign_player_up(c);
          return;
        } else {
          // Choosing a full race costs the player the turn: the other races are filled too, and
          // the test below ends the sign-up.
          menu_play_sample(kSampleRefuse);
          fill_all_shown();
        }
        break;
      default: break;
    }
    if (g.player_class == -1 && signup_all_full()) {
      missed_signup();
      return;
    }
  }
}
