// The menu framework: the nine menu descriptors with their texts and flags,
// the generic runner with its animated cursor, and the free-standing spinner.
#pragma once
#include <cstdint>

inline constexpr int kMenuCount = 9;
inline constexpr int kMenuMaxEntries = 9;
inline constexpr int kMenuTextBytes = 50;

struct MenuDescRec {
  int32_t count;
  int32_t x;
  int32_t y;
  int32_t spacing;
  int32_t width;
  int32_t height;
  int32_t current;
};

extern MenuDescRec MenuDesc[kMenuCount];
extern char MenuText[kMenuCount][kMenuMaxEntries][kMenuTextBytes];
extern uint8_t MenuEnabled[kMenuCount][kMenuMaxEntries];
extern int32_t MenuAbortFlag;

// 50 frames of 20x20 (set B); the frame counter is shared by every cursor drawing.
inline constexpr int kCursorFrames = 50;
inline constexpr int kCursorSide = 20;
struct MenuCursorRec {
  uint8_t* frames;  // null while set B is not loaded
  int32_t frame;
};
extern MenuCursorRec MenuCursor;

// Sound of the runner and the widgets: slot 1, offset 0, configured volume, pitch 2.5, centre.
inline constexpr int kSampleLeave = 22;
inline constexpr int kSampleMove = 25;
inline constexpr int kSampleGrid = 26;
inline constexpr int kSampleSelect = 28;
inline constexpr int kSampleRefuse = 29;
void menu_play_sample(int sample);
// The current cursor frame at (x, y), colour 0 see-through; nothing while set B is not loaded.
void menu_cursor_frame_draw(int x, int y);
void menu_cursor_advance();

// Puts the nine menus back to their start-of-run contents (texts, flags, current entries).
void menu_reset_all();

// Texts and flags of one entry. Out-of-range menus or entries read "" / 0 and write nothing;
// a text longer than an entry holds is cut.
const char* menu_text(int menu, int entry);
void menu_set_text(int menu, int entry, const char* text);
bool menu_enabled(int menu, int entry);
void menu_set_enabled(int menu, int entry, bool on);

// The entry the cursor reaches from `from` stepping by +1 (down) or -1 (up) with wrap,
// skipping entries that cannot be selected. One pass at most: a menu without any other
// selectable entry gives `from` back.
int next_selectable(int menu, int from, int step);
// The first selectable entry from 0 on (0 when none).
int first_selectable(int menu);

int menu_draw(int menu, int active);
int menu_run(int menu);
void menu_draw_cursor(int menu);
void menu_cursor_up(int menu);
void menu_cursor_down(int menu);
void menu_jump_to_last_item(int menu);
void ui_spinner_draw(int x, int y);
void ui_spinner_erase(int x, int y);

// The idle turns of the main menu before the preview starts.
inline constexpr int kMenuIdleTurns = 1800;
// What the idle main menu opens: the preview slideshow, which the main menu
// above registers at start-up; nothing before that.
void menu_set_idle_screen(void (*screen)());

// Run-time changes of menus 0 to 2 that the career and the network game trigger.
enum class MenuEvent {
  CareerStarted,     // a new career accepted or a game loaded
  CareerEnded,       // End Current Game confirmed, a career reset, the end of a career
  NetConnected,      // the network connection comes up
  NetDisconnected,   // the network connection goes down
  NetGameStarted,    // a network game starts
  NetGameEnded,      // a network game ends (also raises MenuAbortFlag)
};
// `net_mode` is the network mode of the connection (2 IPX gives entry 2; the serial
// modes 1, 3 and 4 give entries 3, 4 and 5); only the network events read it.
void menu_apply_event(MenuEvent event, int net_mode);
