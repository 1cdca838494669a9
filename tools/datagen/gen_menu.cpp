// "MENU.BPA": the palettes, fonts and corners of the core first, then every
// picture of the four menu sets and the start screen.
#include "tools/datagen/datagen.h"
#include "tools/datagen/menu_art.h"

void gen_menu(DataSet& ds) {
  gen_menu_core(ds);
  bpa_format::Writer& menu = ds.archives["MENU.BPA"];
  menu_art::add_menu_screens(menu);
  menu_art::add_menu_sprites(menu);
  menu_art::add_shop_animations(menu);
  menu_art::add_shop_pictures(menu);
  menu_art::add_menu_panels(menu);
  menu_art::add_licence_art(menu);
  menu_art::add_portraits(menu);
  menu_art::add_market_art(menu);
  menu_art::add_net_results(menu);
  menu_art::add_career_art(menu);
}
