// The boards' texts, and the frames of a board from its fly-in to its fall.
#include "race/race_boards.h"

#include <algorithm>
#include <cstring>

#include "core/heap.h"
#include "core/keyboard.h"
#include "core/timer.h"
#include "core/video.h"
#include "format/race_art.h"
#include "net/race_stream.h"
#include "net/transport.h"
#include "race/race_buffers.h"
#include "race/race_net_sync.h"
#include "race/race_sound.h"
#include "race/race_world.h"
#include "sound/sound.h"

namespace {

using namespace board;

constexpr int kScreenW = 320, kScreenH = 200;
constexpr int kFlySample = 17, kFallSample = 21;
constexpr uint32_t kBoardPitch = 0x28000;
// The layout just fits the 204 x 76 box: the ninth line starts at row 6 + 8 x 8 = 70 and its 6
// rows end at the bottom edge, while 32 characters of 6 pixels leave 6 free on either side.
constexpr int kTextTop = 6, kLineHeight = 8, kCharWidth = 6;

// Board texts by line; a null line is blank.
const char* const kBoardTexts[6][kLines] = {
    {nullptr, nullptr, nullptr, "     G A M E   P A U S E D !    ", nullptr, nullptr, nullptr, nullptr,
     "    PRESS ENTER TO CONTINUE     "},
    {nullptr, nullptr, nullptr, "      R A C E    O V E R !      ", nullptr, nullptr, nullptr, nullptr,
     "    PRESS ENTER TO CONTINUE     "},
    {nullptr, nullptr, " S O M E O N E   I S   A B O U T", "   T O   A B O R T   R A C E !  ", nullptr, nullptr,
     nullptr, "  WAITING FOR SIGNAL FROM HOST  ", nullptr},
    {nullptr, nullptr, nullptr, "      A B O R T   R A C E !     ", nullptr, "             Y / N              ",
     nullptr, nullptr, nullptr},
    {nullptr, nullptr, "     M U L T I P L A Y E R      ", "      C O N N E C T I O N       ",
     "           L O S T !            ", nullptr, nullptr, nullptr, "      PRESS ENTER TO ABORT      "},
    {"     WELCOME TO RUINWAY!        ", nullptr, " PRESS                          ",
     "    F1-INFO SCREEN              ", "     P-PAUSE                    ", "   TAB-TOGGLE STATUS BAR        ",
     "   ESC-ABORT RACE               ", nullptr, "    PRESS ENTER TO CONTINUE     "},
};
constexpr char kBlankLine[] = "                                ";

// Text in the 6 x 6 race font into a buffer of `width` x `height` pixels.
void draw_text(uint8_t* buffer, int width, int height, int x, int y, std::string_view text) {
  const uint8_t* font = Race.buffers.tiny_font;
  const auto& sheet = race_art::kTinyFont;
  if (!font) return;
  for (size_t i = 0; i < text.size(); ++i) {
    const int glyph = static_cast<unsigned char>(text[i]) - 32;
    // A character outside the font draws nothing but still takes its column, so the rest of the
    // line stays aligned.
    if (glyph < 0 || glyph >= sheet.frames) continue;
    const uint8_t* g = font + glyph * sheet.width * sheet.height;
    const int left = x + static_cast<int>(i) * sheet.width;
    for (int r = 0; r < sheet.height; ++r)
      for (int c = 0; c < sheet.width; ++c) {
        const int px = left + c, py = y + r;
        // Clipping is per pixel, so a glyph that crosses an edge is drawn in part.
        if (px < 0 || px >= width || py < 0 || py >= height) continue;
        if (uint8_t v = g[r * sheet.width + c]) buffer[py * width + px] = v;
      }
  }
}

// Owns the two 320 x 200 pictures of one board: the saved race view and the frame being composed.
// The destructor also clears Board.composed, so that the animation steps, which draw whenever it
// is set, can't write into freed memory. Copying is forbidden because both copies would free the
// same blocks.
struct WorkScreens {
  uint8_t* saved;
  WorkScreens() : saved(static_cast<uint8_t*>(mem_alloc_or_die(kScreen320Bytes))) {
    Board.composed = static_cast<uint8_t*>(mem_alloc_or_die(kScreen320Bytes));
  }
  ~WorkScreens() {
    mem_free(Board.composed);
    mem_free(saved);
    Board.composed = nullptr;
  }
  WorkScreens(const WorkScreens&) = delete;
  WorkScreens& operator=(const WorkScreens&) = delete;
};

void show_rows(const uint8_t* picture, int first_row) {
  std::memcpy(ScreenBuffer320 + first_row * kScreenW, picture + first_row * kScreenW,
              static_cast<size_t>(kScreenH - first_row) * kScreenW);
  vid_present();
}

void clear_keys() { std::memset(KeyState, 0, sizeof KeyState); }

bool any_key_down() {
  return std::any_of(std::begin(KeyState), std::end(KeyState), [](uint8_t k) { return k != 0; });
}

// Ticks since the counter was last zeroed, so a slow frame moves the blocks several steps; the
// minimum of 1 keeps the animation going when no tick was counted.
int32_t frame_steps() { return std::max(tick_counter_get(kCounterSamples), 1); }

// How a board frame goes on: the caller's key handling, then the frame.
void fly_in_frame(const WorkScreens& w) {
  tick_counter_set(kCounterSamples, 0);
  tick_counter_set(kCounterStepsLeft, 0);
  timer_wait_tick();
  // Shows what the previous call composed, then wipes it with the saved view and composes the next
  // frame. Only rows 64 to 199 are handled; the rows above stay as open_board() showed them.
  show_rows(Board.composed, kBoxY);
  std::memcpy(Board.composed + kBoxY * kScreenW, w.saved + kBoxY * kScreenW,
              static_cast<size_t>(kScreenH - kBoxY) * kScreenW);
  board_fly_in_step();
  // Read last, so it covers the wait and the drawing; the next call's step uses it.
  Board.n = frame_steps();
}

// True from 968 of the 969 blocks on, so one block may still be in flight.
bool all_arrived() { return Board.arrived > kBlocks - 2; }

// The saved race view; every block to start; the fly-in sound.
void open_board(WorkScreens& w) {
  // Takes the view from the back buffer, whose rows are 512 bytes apart, and packs it into rows of
  // 320.
  for (int r = 0; r < kScreenH; ++r)
    std::memcpy(w.saved + r * kScreenW, race_back_row(r) + kBackBufferScreenColumn, kScreenW);
  board_reset();
  std::memcpy(Board.composed, w.saved, kScreen320Bytes);
  show_rows(Board.composed, 0);
  snd_effect_stop(race_slot::kCrash);
  race_play(race_slot::kCrash, kFlySample, kBoardPitch);
  // A key still marked as down from driving would otherwise close the board at once.
  clear_keys();
}

// The blocks fall from wherever they are; the race view comes back whole.
void close_board(WorkScreens& w) {
  clear_keys();
  snd_effect_stop(race_slot::kCrash);
  // A board may be closed during its fly-in, so the loop below waits for the blocks that had
  // started, not for all 969.
  const int started = board_start_fall();
  race_play(race_slot::kCrash, kFallSample, kBoardPitch);
  int gone = 0;
  do {
    tick_counter_set(kCounterStepsLeft, 0);
    tick_counter_set(kCounterSamples, 0);
    timer_wait_tick();
    show_rows(Board.composed, 0);
    // Unlike the fly-in, the fall restores and shows the whole screen.
    std::memcpy(Board.composed, w.saved, kScreen320Bytes);
    gone = board_fall_step();
    Board.n = frame_steps();
  } while (gone < started);
  snd_effect_stop(race_slot::kCrash);
  show_rows(w.saved, 0);
}

// The race clock does not count the board's time.
void resume_clock() {
  RaceState& s = Race.state;
  tick_counter_set(kCounterStepsLeft, 0);
  tick_counter_set(kCounterSamples, 0);
  // Puts the race clock back to send_clock and makes last_clock equal to it, so the next
  // difference between them starts from zero.
  tick_counter_set(kCounterRaceClock, s.send_clock);
  s.last_clock = s.send_clock;
}

}  // namespace

void font6_draw_string(uint8_t* buffer, std::string_view text) {
  if (buffer) draw_text(buffer, kScreenW, race_art::kTinyFont.height, 0, 0, text);
}

// The column is in pixels, not characters, and is counted from the 6-pixel left margin; the line
// is a text line from 0 to 8.
void msgbox_print_text(int column, int line, std::string_view text) {
  if (uint8_t* work = Race.buffers.message_box_work)
    draw_text(work, kBoxWidth, kBoxHeight, column + kCharWidth, kTextTop + kLineHeight * line, text);
}

void race_show_message(int n) {
  if (!Race.buffers.message_box_work || !Race.buffers.message_box) return;
  // Starting from the plain box removes the previous board's text. The functions that show a board
  // don't call this, so the text has to be composed before them.
  std::memcpy(Race.buffers.message_box_work, Race.buffers.message_box, race_art::kMessageBox.bytes);
  if (n < 0 || n > 5) return;
  for (int line = 0; line < kLines; ++line) {
    const char* text = kBoardTexts[n][line];
    msgbox_print_text(0, line, text ? text : kBlankLine);
  }
}

void race_board_show(int auto_close) {
  RaceState& s = Race.state;
  WorkScreens w;
  open_board(w);
  // F1 is remembered here because close_board() clears the key table; it is pressed again only
  // after that.
  bool f1 = false, closing = false, stopped = false;
  while (!closing) {
    if (all_arrived() && !stopped) {
      snd_effect_stop(race_slot::kCrash);
      stopped = true;
    }
    joy_to_keys();
    // These keys work even while blocks are still flying in; the frame below still runs once
    // before the loop ends.
    if (KeyState[kScanEnter] || KeyState[kScanKpEnter] || KeyState[kScanY] || KeyState[kScanN]) closing = true;
    if (KeyState[kScanF1]) closing = f1 = true;
    // A leave_state of -1 is an open question: Y turns it into 1, while N or Enter closes the
    // board and leaves it at -1.
    if (s.leave_state == -1 && KeyState[kScanY]) s.leave_state = 1;
    fly_in_frame(w);
    if (auto_close && all_arrived()) closing = true;
  }
  close_board(w);
  resume_clock();
  // F1 on a board opens the info screen from the race loop.
  if (f1) KeyState[kScanF1] = 1;
}

void race_board_show_mp(int waiting) {
  RaceState& s = Race.state;
  s.net_active = 0;
  WorkScreens w;
  open_board(w);
  // The player who asked to leave, while deciding: the others wait for it.
  const bool asking = !waiting && !s.connection_lost;
  int32_t asked = timer_counter(), heard_at = asked;
  // Read once, so the whole wait follows the same car even if the state changes meanwhile.
  const int aborting = s.aborting_car;
  uint16_t heard = waiting ? net_quit_news(aborting).heard : 0;
  bool closing = false, stopped = false;
  while (!closing) {
    if (all_arrived() && !stopped) {
      snd_effect_stop(race_slot::kCrash);
      stopped = true;
    }
    joy_to_keys();
    // The request is repeated for as long as the question is open; the first one here goes out a
    // full interval after the board opened.
    if (asking && timer_counter() - asked >= kAbortRequestEveryTicks) {
      net_send_byte(race_stream::kAbortRequest);
      asked = timer_counter();
    }
    // Keys count only once the blocks have arrived. Then any key closes the board, and anything
    // but Y on an open question is sent as a refusal.
    if (all_arrived() && !waiting && any_key_down()) {
      if (s.leave_state == -1 && KeyState[kScanY]) s.leave_state = 1;
      net_send_control_byte(s.leave_state == 1 ? kQuitConfirmed : kQuitDeclined);
      closing = true;
    } else if (all_arrived() && waiting) {
      const QuitNews news = net_quit_news(aborting);
      if (news.decision == kQuitConfirmed) s.leave_state = 1;
      closing = news.decision != 0;
      // A changed heard value restarts the silence period, so a player who takes long to decide
      // but keeps sending is not dropped.
      if (news.heard != heard) {
        heard = news.heard;
        heard_at = timer_counter();
      }
      // A player silent for as long as the race waits for a silent player has
      // lost its connection: the race ends as with any lost connection.
      if (!closing && timer_counter() - heard_at > kNetSilenceTicks) {
        s.connection_lost = 1;
        closing = true;
      }
    }
    fly_in_frame(w);
  }
  close_board(w);
  resume_clock();
  // The queues are reset while net_active is still 0; only then does the race count as networked
  // again.
  mp_reset_queues();
  s.net_active = 1;
}
