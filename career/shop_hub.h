// The shop hub between races (hub_run is declared with the menus' hooks): the
// turn loop, the cursor over the six boxes, the panel animations, the entry
// sequence after a race, the quick keys and the hidden words; and what Enter
// does on each box (hub_activate).
#pragma once

void hub_run();
void hub_activate();
// Title strip, status panel, the Continue highlight when no dialogue is due,
// and the six panels (the Continue text is the one left in the text box).
void shop_draw_menu();
void shop_cursor_up();
void shop_cursor_down();
void shop_cursor_left();
void shop_cursor_right();

// The frame rectangle of box 0..5.
struct HubBoxRect {
  int x, y, w, h;
};
HubBoxRect hub_box_rect(int box);
// Sets the car colour ramps from the player's row of the licence colours.
void hub_set_player_car_ramps();
