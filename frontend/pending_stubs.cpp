// Placeholders for screens and records whose code has not been written yet.
// Each one is deleted from here when its own module lands.
#include <cstring>

#include "core/video.h"
#include "frontend/menu_hooks.h"
#include "frontend/menu_res.h"
#include "frontend/msglog.h"
#include "frontend/transitions.h"

// Without a network connection the menu pump is the menu idle alone.
void mp_poll_menu_messages() { menu_tick(); }
void chat_run() {}
void netconn_toggle() {}
void netopt_menu_run() {}
void join_browse_run() {}
void mp_end_netgame() {}
void mp_results_show() {}
void netopt_default_track_picks() {}
void netopt_reset_track_index() {}


// Leaves as the hub does: drawing on the second buffer, which holds the
// background and the message area.
void hub_run() {
  if (!SaveBuffer || !MenuBackground) return;
  std::memcpy(SaveBuffer, MenuBackground, kMenuBufferBytes);
  DrawTarget = SaveBuffer;
  menu_restore_box(0, 371, 639, 109);
  menu_draw_messages();
}
void postrace_run(int) {}
void career_reset_fortunes() {}
