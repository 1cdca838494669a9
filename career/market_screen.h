// The underground market's screen between the shop and the next race: the
// visit with its fades and music, the boxes and panels, the cursor and Enter;
// and the loan shark's panels in its left box.
#pragma once

void market_menu_run();
void market_enter_item();
void market_draw_screen();
void market_draw_mines();
void market_draw_spikes();
void market_draw_rocket_fuel();
void market_draw_sabotage();
void market_panel_item(int good);
void market_panel_item_bought(int good);
void market_panel_out_of_stock();
void market_panel_continue();
void market_cursor_up();
void market_cursor_down();
void market_cursor_left();
void market_cursor_right();

void loan_panel_offer();
void loan_panel_denied();
void loan_panel_paid_back();
