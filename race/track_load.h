// Everything a race reads from disk, loaded in the race's set-up: the track's
// archive (named by the track name of RaceSetupIn), the car and effect sprites
// of "ENGINE.BPA" and the panel pictures of "IBFILES.BPA".
#pragma once

// The track header: size, checkpoints, grid places, bonus slots, pedestrians.
// Runs before race_alloc_buffers, which sizes the buffers by it.
void track_load_info();
// The loaders below, in this order.
void race_load_resources();

void track_load_image();
void track_load_maps();
void race_load_car_sprites();
void race_load_effect_sprites();
void track_load_shadow_data();
void track_load_scenery();
void track_load_color_tables();
void track_load_drive_lines();
void race_load_gen_fla();
void race_load_gen_lam();
void race_load_gen_mes();
void race_load_panel_gfx();
