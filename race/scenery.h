// Pseudo-3D scenery over the flat track picture: meshes whose corners carry a
// depth and lean out from the view centre by 256 / depth, lit once per race,
// sorted by distance each frame and filled farthest first, with flat wall
// textures laid on faces; and the track's static shadow triangles.
#pragma once
#include <cstdint>

// Set-up, once per race after the track's files are loaded.
// Light level 0..8 of every mesh corner (a corner used by no face gets 1).
void scenery_compute_vertex_light();
// Per mesh and face the index of its wall texture, or -1.
void race_build_scene_index();

// Per frame.
// Each mesh's offset from the view centre, and whether it lies wholly outside the view.
void scene_update_screen_pos();
void fx_draw_track_shadows();
// Distance keys of the meshes, sorted ascending.
void scene_sort_by_distance();
// Sorts the (sort_key, sort_mesh) pairs of mesh records first..last by key.
void race_sort_objects(int first, int last);
// Draws the meshes farthest first, with their wall textures when that option is on.
void scene_draw_objects();
// Projects the corners of mesh `mesh` into its proj_x / proj_y.
void race_project_shape_points(int mesh);
