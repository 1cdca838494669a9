/*
 * Holds the state of all menus in fixed tables and draws and runs them. MenuDesc gives a menu's
 * place, size and selection, MenuText its lines, and MenuEnabled which lines the cursor may stop
 * on. menu_run is the loop: it services the network, animates the cursor, and turns keys into
 * moves or a returned entry number. menu_apply_event rewrites texts and enabled marks when a
 * career or network game begins or ends, and the next draw picks the changes up. MenuAbortFlag
 * links the two, since an event raised inside the loop can make it return.
 */
#include "menu/menu.h"

#include <cstring>
#include <initializer_list>

#include "core/draw.h"
#include "core/font.h"
#include "core/keyboard.h"
#include "core/video.h"
#include "menu/menu_gfx.h"
#include "menu/menu_pump.h"
#include "menu/menu_sound.h"
#include "net/transport.h"

MenuDescRec MenuDesc[kMenuCount];
// The writers here clear a line first and copy at most kMenuTextBytes - 1 characters, so it stays
// terminated and longer text is cut.
char MenuText[kMenuCount][kMenuMaxEntries][kMenuTextBytes];
uint8_t MenuEnabled[kMenuCount][kMenuMaxEntries];
// Nonzero makes menu_run return -1, at once if it was already set on entry. menu_run doesn't clear
// it, so that is up to the code that handles the abort.
int32_t MenuAbortFlag = 0;
MenuCursorRec MenuCursor = {nullptr, 0};

namespace {

void (*g_idle_screen)() = nullptr;

// The first number is the entry count and must agree with the menu's rows in kInitialEntries. The
// last is the starting selection: the third menu starts on entry 2 because its entries 0 and 1 are
// disabled until a network is connected.
constexpr MenuDescRec kInitialDesc[kMenuCount] = {
    {7, 145, 124, 28, 349, 222, 0}, {6, 109, 171, 28, 421, 192, 0}, {8, 103, 118, 28, 431, 250, 2},
    {6, 95, 146, 28, 485, 192, 0},  {5, 168, 200, 28, 303, 161, 0}, {8, 231, 114, 28, 383, 250, 0},
    {9, 50, 93, 28, 532, 278, 0},   {8, 211, 116, 28, 335, 250, 0}, {8, 50, 113, 28, 532, 250, 0},
};

struct InitialEntry {
  const char* text;
  bool on;
};

// Rows left out have a null text, which menu_reset_all turns into an empty, disabled line.
constexpr InitialEntry kInitialEntries[kMenuCount][kMenuMaxEntries] = {
    {{"Start Racing", true},
     {"Multiplayer Race", true},
     {"Configure", true},
     {"See Hall Of Fame", true},
     {"Credits", true},
     {"Show Preview", true},
     {"Exit To DOS", true}},
    {{"Start A New Game", true},
     {"End Current Game", false},
     {"See Current Statistics", false},
     {"Load Game", true},
     {"Save Game", false},
     {"Previous Menu", true}},
    {{"Initialize A New Game", false},
     {"Join An Existing Game", false},
     {"Network Connection", true},
     {"Serial Connection", true},
     {"Dial Modem", true},
     {"Answer Modem", true},
     {"Serial/COM Options", true},
     {"Previous Menu", true}},
    {{"Music Volume", true},
     {"Effect Volume", true},
     {"Define Keyboard", true},
     {"Define Gamepad/Joystick", true},
     {"Gamepad Disabled", true},
     {"Previous Menu", true}},
    {{"Select Tracks", true},
     {"Enter Money", true},
     {"Violence On", true},
     {"Initialize Game", true},
     {"Previous Menu", true}},
    {{"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"", true}},
    {{"", true},
     {"", true},
     {"", true},
     {"", true},
     {"", true},
     {"", true},
     {"", true},
     {"", true},
     {"Previous Menu", true}},
    {{"Standard COM1", true},
     {"Standard COM2", true},
     {"Standard COM3", true},
     {"Standard COM4", true},
     {"Custom COM-port", true},
     {"Modem Init String", true},
     {"Tone Dialing", true},
     {"Previous Menu", true}},
    {{"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"", true}, {"Previous Menu", true}},
};

// Checks against the tables' capacity, not the menu's own count, so an entry past the count can
// still pass.
bool valid(int menu, int entry) {
  return menu >= 0 && menu < kMenuCount && entry >= 0 && entry < kMenuMaxEntries;
}

int entry_count(int menu) {
  int n = MenuDesc[menu].count;
  return n < 0 ? 0 : (n > kMenuMaxEntries ? kMenuMaxEntries : n);
}

// Frames lie back to back, kCursorSide * kCursorSide bytes each. A frame number out of range falls
// back to the first.
const uint8_t* cursor_frame() {
  if (!MenuCursor.frames) return nullptr;
  int f = MenuCursor.frame;
  if (f < 0 || f >= kCursorFrames) f = 0;
  return MenuCursor.frames + f * kCursorSide * kCursorSide;
}

void advance_cursor() { menu_cursor_advance(); }

struct EntryGeometry {
  int text_x, text_y, cell_x, cell_y;
};

// A menu at x 145, y 124 with spacing 28 puts the text of entry 2 at 177, 185 and its cursor cell
// at 154, 191.
EntryGeometry geometry(int menu, int entry) {
  const MenuDescRec& d = MenuDesc[menu];
  return {d.x + 32, d.y + 5 + entry * d.spacing, d.x + 9, d.y + 11 + entry * d.spacing};
}

// The cursor cell: box colour under the current frame, the frame drawn with colour 0 see-through.
void draw_cursor_cell(int x, int y) {
  gfx_fill(x, y, kCursorSide, kCursorSide, kBoxColour);
  gfx_sprite(cursor_frame(), kCursorSide, x, y, kCursorSide, kCursorSide, true);
}

void draw_entry(int menu, int entry, int font) { 
  EntryGeometry g = geometry(menu, entry);
  font_draw(font, MenuText[menu][entry], g.text_x, g.text_y);
}

// Moves the selection of an active menu from its current entry to `to`.
void move_selection(int menu, int to, bool downward) {
  MenuDescRec& d = MenuDesc[menu];
  int from = d.current;
  // The erased bar is 22 rows high and starts one row higher on the way down. The presented strip
  // covers rows 6 to 37 of the entry, which contains both cases (9 to 30 and 10 to 31).
  int bar_top = downward ? 9 : 10;
  auto erase_bar = [&](int entry) { gfx_fill(d.x + 9, d.y + bar_top + entry * d.spacing, d.width - 20, 22, kBoxColour); };
  auto present_strip = [&](int entry) { gfx_present_rect(d.x + 7, d.y + 6 + entry * d.spacing, d.width - 10, 32); };
  if (valid(menu, from)) {
    erase_bar(from);
    draw_entry(menu, from, kFontBig);
  }
  d.current = to;
  // The new entry is drawn after the old one, so when both are the same the bright text remains.
  // Both strips are presented after all drawing is done.
  erase_bar(to);
  draw_entry(menu, to, kFontBigBright);
  EntryGeometry g = geometry(menu, to);
  draw_cursor_cell(g.cell_x, g.cell_y);
  if (valid(menu, from)) present_strip(from);
  present_strip(to);
}

}  // namespace

void menu_play_sample(int sample) { menu_sound_effect(sample); }

void menu_cursor_advance() { MenuCursor.frame = MenuCursor.frame >= kCursorFrames - 1 ? 0 : MenuCursor.frame + 1; }

// Draws no box colour underneath, unlike draw_cursor_cell, so the caller's background shows
// through colour 0.
void menu_cursor_frame_draw(int x, int y) { gfx_sprite(cursor_frame(), kCursorSide, x, y, kCursorSide, kCursorSide, true); }

void menu_reset_all() {
  for (int m = 0; m < kMenuCount; ++m) {
    MenuDesc[m] = kInitialDesc[m];
    for (int e = 0; e < kMenuMaxEntries; ++e) {
      const InitialEntry& ie = kInitialEntries[m][e];
      std::memset(MenuText[m][e], 0, kMenuTextBytes);
      if (ie.text) std::strncpy(MenuText[m][e], ie.text, kMenuTextBytes - 1);
      MenuEnabled[m][e] = ie.text && ie.on ? 1 : 0;
    }
  }
  MenuAbortFlag = 0;
}

namespace {
// The menus hold their start-of-run contents before anything reads them.
const bool g_menus_ready = (menu_reset_all(), true);
}  // namespace

const char* menu_text(int menu, int entry) { return valid(menu, entry) ? MenuText[menu][entry] : ""; }

void menu_set_text(int menu, int entry, const char* text) {
  if (!valid(menu, entry)) return;
  std::memset(MenuText[menu][entry], 0, kMenuTextBytes);
  if (text) std::strncpy(MenuText[menu][entry], text, kMenuTextBytes - 1);
}

bool menu_enabled(int menu, int entry) { return valid(menu, entry) && MenuEnabled[menu][entry] != 0; }

void menu_set_enabled(int menu, int entry, bool on) {
  if (valid(menu, entry)) MenuEnabled[menu][entry] = on ? 1 : 0;
}

// Steps with wrap-around over disabled entries. In the second menu's initial state (0, 3 and 5
// enabled), down from 0 gives 3 and up from 0 gives 5. The last try lands on the start again, so a
// lone enabled entry returns itself; with none enabled, from comes back unchanged.
int next_selectable(int menu, int from, int step) {
  if (menu < 0 || menu >= kMenuCount) return from;
  int n = entry_count(menu);
  if (n == 0) return from;
  int at = from < 0 || from >= n ? 0 : from;
  for (int tries = 0; tries < n; ++tries) {
    at = step < 0 ? (at == 0 ? n - 1 : at - 1) : (at == n - 1 ? 0 : at + 1);
    if (MenuEnabled[menu][at]) return at;
  }
  return from;
}

// Also returns 0 when nothing is enabled, so 0 alone doesn't prove that the entry can be chosen.
int first_selectable(int menu) {
  if (menu < 0 || menu >= kMenuCount) return 0;
  for (int e = 0; e < entry_count(menu); ++e)
    if (MenuEnabled[menu][e]) return e;
  return 0;
}

int menu_draw(int menu, int active) {
  if (menu < 0 || menu >= kMenuCount) return 0;
  const MenuDescRec& d = MenuDesc[menu];
  ui_draw_frame_box(d.x, d.y, d.width, d.height, active ? 1 : 0);
  int n = entry_count(menu);
  for (int e = 0; e < n; ++e) {
    int font = kFontBigDim;
    // The selection is tested first, so a selected entry is bright even if it is disabled. An
    // inactive menu is dim throughout and has no cursor.
    if (active) font = e == d.current ? kFontBigBright : (MenuEnabled[menu][e] ? kFontBig : kFontBigDim);
    draw_entry(menu, e, font);
  }
  if (active && valid(menu, d.current) && d.current < n) {
    EntryGeometry g = geometry(menu, d.current);
    draw_cursor_cell(g.cell_x, g.cell_y);
  }
  return d.count;
}

// Every draw also moves on to the next frame, so the animation's speed follows how often this is
// called.
void menu_draw_cursor(int menu) {
  if (!valid(menu, MenuDesc[menu].current)) return;
  EntryGeometry g = geometry(menu, MenuDesc[menu].current);
  draw_cursor_cell(g.cell_x, g.cell_y);
  gfx_present_rect(g.cell_x, g.cell_y, kCursorSide, kCursorSide);
  advance_cursor();
}

void menu_cursor_up(int menu) {
  if (menu < 0 || menu >= kMenuCount) return;
  move_selection(menu, next_selectable(menu, MenuDesc[menu].current, -1), false);
}

void menu_cursor_down(int menu) {
  if (menu < 0 || menu >= kMenuCount) return;
  move_selection(menu, next_selectable(menu, MenuDesc[menu].current, 1), true);
}

// Goes to the last entry without looking at its enabled mark, unlike the up and down moves.
void menu_jump_to_last_item(int menu) {
  if (menu < 0 || menu >= kMenuCount || entry_count(menu) == 0) return;
  move_selection(menu, entry_count(menu) - 1, true);
}

void menu_set_idle_screen(void (*screen)()) { g_idle_screen = screen; }

// Returns the chosen entry, or -1 for Esc in a submenu or an abort. The network is polled before
// the key is read, and a poll may raise MenuAbortFlag; the rest of that turn still runs before the
// loop sees it.
int menu_run(int menu) {
  if (menu < 0 || menu >= kMenuCount) return -1;
  bool chosen = false;
  int choice = -1;
  int idle = 0;
  while (!MenuAbortFlag && !chosen) {
    mp_poll_menu_messages();
    mp_poll_menu_messages();
    menu_draw_cursor(menu);
    int key = input_poll_key() & 0xFF;
    // Idle turns count in the main menu alone. A key resets the count, and so does showing the
    // idle screen, which therefore returns after another full wait.
    if (menu == 0) {
      if (key) {
        idle = 0;
      } else if (++idle > kMenuIdleTurns) {
        if (g_idle_screen) g_idle_screen();
        idle = 0;
      }
    }
    switch (key) {
      case kScanEsc:
        // Esc leaves a submenu, but in the main menu it just moves the selection to the last
        // entry, which still has to be confirmed.
        if (menu != 0) {
          menu_play_sample(kSampleLeave);
          choice = -1;
          chosen = true;
        } else if (MenuDesc[0].current != entry_count(0) - 1) {
          menu_play_sample(kSampleMove);
          menu_jump_to_last_item(0);
        }
        break;
      case kScanEnter:
      case kScanSpace:
      case kScanKpEnter:
        menu_play_sample(kSampleSelect);
        choice = MenuDesc[menu].current;
        chosen = true;
        break;
      case kScanF1:
        menu_open_chat();
        break;
      case kScanKpUp:
      case kScanUp:
        menu_play_sample(kSampleMove);
        menu_cursor_up(menu);
        break;
      case kScanKpDown:
      case kScanDown:
        menu_play_sample(kSampleMove);
        menu_cursor_down(menu);
        break;
      default:
        break;
    }
  }
  // An abort wins even if an entry was chosen in the same turn.
  return MenuAbortFlag ? -1 : choice;
}

// Shares MenuCursor's frame with the menu cursor, so the two advance one common animation.
void ui_spinner_draw(int x, int y) {
  draw_cursor_cell(x, y);
  gfx_present_rect(x, y, kCursorSide, kCursorSide);
  advance_cursor();
}

void ui_spinner_erase(int x, int y) {
  gfx_fill(x, y, kCursorSide, kCursorSide, kBoxColour);
  vesa_copy_screen();
}

namespace {

// The Multiplayer menu entry that stands for a network mode (IPX, serial, dial, answer).
int entry_of_net_mode(int mode) {
  switch (mode) {
    case 2: return 2;
    case 1: return 3;
    case 3: return 4;
    case 4: return 5;
    // Matches no entry, so after NetGameEnded with an unknown mode entries 2 to 5 are all
    // disabled.
    default: return -1;
  }
}

}  // namespace

// Changes the tables without drawing, so a menu already on screen must be redrawn by the caller.
void menu_apply_event(MenuEvent event, int net_mode) {
  switch (event) {
    case MenuEvent::CareerStarted:
      menu_set_text(0, 0, "Continue Racing");
      menu_set_enabled(0, 1, false);
      menu_set_text(1, 0, "Enter The Shop");
      for (int e : {1, 2, 4}) menu_set_enabled(1, e, true);
      break;
    case MenuEvent::CareerEnded:
      menu_set_text(0, 0, "Start Racing");
      menu_set_enabled(0, 1, true);
      menu_set_text(1, 0, "Start A New Game");
      for (int e : {1, 2, 4}) menu_set_enabled(1, e, false);
      // The selection could be on an entry just disabled, such as 4, so it returns to entry 0.
      MenuDesc[1].current = 0;
      break;
    case MenuEvent::NetConnected:
      menu_set_enabled(0, 0, false);
      menu_set_text(2, 2, "Disconnect Network");
      menu_set_enabled(2, 0, true);
      menu_set_enabled(2, 1, true);
      // In mode 2, entry 2 stays enabled as the way to disconnect. The other ways to connect are
      // closed while a connection stands.
      for (int e = 2; e <= 5; ++e) menu_set_enabled(2, e, e == 2 && net_mode == 2);
      MenuDesc[2].current = 0;
      break;
    case MenuEvent::NetDisconnected:
      menu_set_enabled(0, 0, true);
      menu_set_text(2, 0, "Initialize A New Game");
      menu_set_text(2, 1, "Join An Existing Game");
      menu_set_text(2, 2, "Network Connection");
      menu_set_enabled(2, 0, false);
      menu_set_enabled(2, 1, false);
      for (int e = 2; e <= 5; ++e) menu_set_enabled(2, e, true);
      break;
    case MenuEvent::NetGameStarted:
      menu_set_enabled(0, 0, false);
      menu_set_text(2, 0, "Continue Current Game");
      menu_set_text(2, 1, "Abort Current Game");
      menu_set_enabled(2, 0, true);
      menu_set_enabled(2, 1, true);
      // Locks the connection entries while a game runs, leaving the continue and abort entries and
      // the way back.
      for (int e = 2; e <= 5; ++e) menu_set_enabled(2, e, false);
      MenuDesc[2].current = 0;
      break;
    case MenuEvent::NetGameEnded:
      menu_set_text(2, 0, "Initialize A New Game");
      menu_set_text(2, 1, "Join An Existing Game");
      // Reopens just the entry of the mode in use: mode 1 enables entry 3, and mode 2 enables
      // entry 2.
      for (int e = 2; e <= 5; ++e) menu_set_enabled(2, e, e == entry_of_net_mode(net_mode));
      MenuDesc[2].current = 0;
      // Ends a menu_run still in progress. mp_end_netgame clears the flag again when MpMenuShown
      // is set, and netgame_start clears it for a new game.
      MenuAbortFlag = 1;
      break;
  }
}
