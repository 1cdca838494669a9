/*
 * Loads and frees the four picture sets from tables whose rows name an archive entry, its size and
 * the pointer that receives it. A loader does not load again while g_loaded marks its set as
 * present; the matching free function releases the blocks and clears or redirects other pointers
 * to them. The core keeps its own copies of some of these pointers, so menu_fonts_changed runs
 * after sets A, B and C are loaded or freed. Screens reach the pictures through the role pointers
 * or by name through menu_res.
 */
#include "menu/menu_res.h"

#include <strings.h>

#include "core/bpa.h"
#include "core/console.h"
#include "core/draw.h"
#include "core/font.h"
#include "core/heap.h"
#include "core/palette.h"
#include "core/video.h"
#include "format/fonts.h"
#include "format/menu_frames.h"
#include "menu/menu.h"
#include "menu/transitions.h"
#include "menu/widgets.h"
#include "records/career_state.h"
#include "records/roster.h"

uint8_t* MenuBackground = nullptr;
uint8_t* BgCopperPalette = nullptr;
uint8_t* CarColourPalette = nullptr;
uint8_t* CpuCarColourPalette = nullptr;
uint8_t* WipeMask = nullptr;
uint8_t* FacePictures[20] = {};
uint8_t* ChatSeparator = nullptr;
uint8_t* TrackSnapshotStrip = nullptr;
uint8_t* TrackSnapshots[19] = {};
uint8_t* ShopAnimations[21] = {};
uint8_t* FrameUnpackBufferBlock = nullptr;
uint8_t* PictureWorkBuffer = nullptr;

namespace {

constexpr ResWay U = ResWay::Unpack;
constexpr ResWay R = ResWay::Raw;

// Blocks of the sets that no screen reaches through a role name; menu_res() finds them.
struct Anonymous {
  // Each array must be longer than the highest index its table uses, such as a[24] in set A.
  uint8_t* a[32];
  uint8_t* b[16];
  uint8_t* c[32];
  uint8_t* d[8];
} g_anon{};

// Rows load from top to bottom. An Unpack size counts the bytes after unpacking, so 15x150.bpk has
// 15 * 150 = 2250; the Raw palettes take three bytes per colour, so bgcop.pal has 512 * 3 = 1536.
const MenuResEntry kSetA[] = {
    {"bgcop.pal", R, 1536, &BgCopperPalette},
    {"copper.pal", R, 768, &CarColourPalette},
    {"carcol.pal", R, 768, &CpuCarColourPalette},
    {"15x150.bpk", U, 2250, &WipeMask},
    {"f-big3a.bpk", U, 98304, &g_anon.a[0]},
    {"f-sma3a.bpk", U, 24576, &g_anon.a[1]},
    {"f-sma3b.bpk", U, 24576, &g_anon.a[2]},
    {"f-sma3c.bpk", U, 24576, &g_anon.a[3]},
    {"f-med1a.bpk", U, 6696, &g_anon.a[4]},
    {"rank1c.bpk", U, 20844, &g_anon.a[5]},
    {"resupok1.bpk", U, 104992, &g_anon.a[6]},
    {"rankinf1.bpk", U, 558, &g_anon.a[7]},
    {"rankinf2.bpk", U, 1818, &g_anon.a[8]},
    {"rankinf3.bpk", U, 954, &g_anon.a[9]},
    {"race-eas.bpk", U, 16320, &g_anon.a[10]},
    {"race-med.bpk", U, 16320, &g_anon.a[11]},
    {"race-har.bpk", U, 16320, &g_anon.a[12]},
    {"p-name.bpk", U, 1818, &g_anon.a[13]},
    {"p-pist.bpk", U, 954, &g_anon.a[14]},
    {"p-rank.bpk", U, 558, &g_anon.a[15]},
    {"pts-easy.bpk", U, 756, &g_anon.a[16]},
    {"pts-med.bpk", U, 756, &g_anon.a[17]},
    {"pts-hard.bpk", U, 756, &g_anon.a[18]},
    {"placing.bpk", U, 14948, &g_anon.a[19]},
    {"carres.bpk", U, 124800, &g_anon.a[20]},
    {"face01.bpk", U, 4096, &FacePictures[0]},
    {"face02.bpk", U, 4096, &FacePictures[1]},
    {"face03.bpk", U, 4096, &FacePictures[2]},
    {"face04.bpk", U, 4096, &FacePictures[3]},
    {"face05.bpk", U, 4096, &FacePictures[4]},
    {"face06.bpk", U, 4096, &FacePictures[5]},
    {"face07.bpk", U, 4096, &FacePictures[6]},
    {"face08.bpk", U, 4096, &FacePictures[7]},
    {"face09.bpk", U, 4096, &FacePictures[8]},
    {"face10.bpk", U, 4096, &FacePictures[9]},
    {"face11.bpk", U, 4096, &FacePictures[10]},
    {"face12.bpk", U, 4096, &FacePictures[11]},
    {"face13.bpk", U, 4096, &FacePictures[12]},
    {"face14.bpk", U, 4096, &FacePictures[13]},
    {"face15.bpk", U, 4096, &FacePictures[14]},
    {"face16.bpk", U, 4096, &FacePictures[15]},
    {"face17.bpk", U, 4096, &FacePictures[16]},
    {"face18.bpk", U, 4096, &FacePictures[17]},
    {"face19.bpk", U, 4096, &FacePictures[18]},
    {"face20.bpk", U, 4096, &FacePictures[19]},
    {"facexx.bpk", U, 4096, &g_anon.a[21]},
    {"corn3a.bpk", U, 2560, &g_anon.a[22]},
    {"corn3b.bpk", U, 2560, &g_anon.a[23]},
    {"menubg5.bpk", U, kMenuBufferBytes, &MenuBackground},
    {"mulsbg2.bpk", U, 11776, &g_anon.a[24]},
};

// cursor.bpk must agree with kCursorFrames and kCursorSide: 50 * 20 * 20 = 20000 bytes. The
// snapshot strip holds 301056 / 14336 = 21 pictures' worth of bytes, of which menu_load_res_ui
// addresses the first 19.
const MenuResEntry kSetB[] = {
    {"trsnap2m.bpk", U, 301056, &TrackSnapshotStrip},
    {"cursor.bpk", U, 20000, &MenuCursor.frames},
    {"f-big3b.bpk", U, 98304, &g_anon.b[0]},
    {"f-big3d.bpk", U, 98304, &g_anon.b[1]},
    {"chatlin1.bpk", U, 6400, &ChatSeparator},
    {"entertx2.bpk", U, 20480, &g_anon.b[2]},
    {"shoptxt1.bpk", U, 10240, &g_anon.b[3]},
    {"shoptxt2.bpk", U, 10240, &g_anon.b[4]},
    {"fametxt.bpk", U, 34560, &g_anon.b[5]},
    {"recotxt.bpk", U, 10240, &g_anon.b[6]},
    {"recobar.bpk", U, 43520, &g_anon.b[7]},
    {"facesel1.bpk", U, 6936, &g_anon.b[8]},
    {"facearr1.bpk", U, 4352, &g_anon.b[9]},
    {"mseletx1.bpk", U, 10240, &g_anon.b[10]},
    {"trarr1.bpk", U, 5376, &g_anon.b[11]},
    {"chattext.bpk", U, 30000, &g_anon.b[12]},
    {"lic-lin1.bpk", U, 4380, &g_anon.b[13]},
};

// Raw rows are loaded without unpacking, so their sizes do not follow from a picture's width and
// height. The ShopAnimations index is independent of the row order: armor1.bpk is the fifteenth
// row yet fills slot 0. No row fills slots 10 and 11.
const MenuResEntry kSetC[] = {
    {"kupla.bpk", R, 110336, &ShopAnimations[4]},
    {"pickup.bpk", R, 108411, &ShopAnimations[5]},
    {"sedan.bpk", R, 102164, &ShopAnimations[6]},
    {"camaro.bpk", R, 102225, &ShopAnimations[7]},
    {"porsche.bpk", R, 106592, &ShopAnimations[8]},
    {"lotus.bpk", R, 114338, &ShopAnimations[9]},
    {"engi1.bpk", R, 41525, &ShopAnimations[12]},
    {"engi2.bpk", R, 44598, &ShopAnimations[13]},
    {"engi3.bpk", R, 46099, &ShopAnimations[14]},
    {"engi4.bpk", R, 55176, &ShopAnimations[15]},
    {"tire1.bpk", R, 20764, &ShopAnimations[16]},
    {"tire2.bpk", R, 21176, &ShopAnimations[17]},
    {"tire3.bpk", R, 22308, &ShopAnimations[18]},
    {"tire4.bpk", R, 24350, &ShopAnimations[19]},
    {"armor1.bpk", R, 24571, &ShopAnimations[0]},
    {"armor2.bpk", R, 28121, &ShopAnimations[1]},
    {"armor3.bpk", R, 31010, &ShopAnimations[2]},
    {"armor4.bpk", R, 30721, &ShopAnimations[3]},
    {"repaani.bpk", R, 34699, &g_anon.c[0]},
    {"contani.bpk", R, 35561, &g_anon.c[1]},
    {"statbas7.bpk", U, 21504, &g_anon.c[2]},
    {"statpop4.bpk", U, 1200, &g_anon.c[3]},
    {"f-sma3f.bpk", U, 2288, &g_anon.c[4]},
    {"carbas2.bpk", U, 9216, &g_anon.c[5]},
    {"spons1b.bpk", U, 13312, &g_anon.c[6]},
    {"drugdeal.bpk", U, 13312, &g_anon.c[7]},
    {"event_2.bpk", U, 13312, &g_anon.c[8]},
    {"reaper_x.bpk", U, 13312, &g_anon.c[9]},
    {"blacktx1.bpk", U, 10240, &g_anon.c[10]},
    {"blacktx2.bpk", U, 10240, &g_anon.c[11]},
    {"dealer2b.bpk", U, 9216, &g_anon.c[12]},
    {"market1e.bpk", U, 110592, &g_anon.c[13]},
    {"bases4.bpk", U, 46080, &g_anon.c[14]},
    {"scenecar.bpk", U, 36864, &ShopAnimations[20]},
    {"choo2.bpk", U, 2304, &g_anon.c[15]},
    {"arrows1d.bpk", U, 4096, &g_anon.c[16]},
    {"maxi1f.bpk", U, 73728, &g_anon.c[17]},
    {"carname.bpk", U, 9216, &g_anon.c[18]},
    {"slidmus2.bpk", U, 4128, &g_anon.c[19]},
    {"slidcur3.bpk", U, 240, &g_anon.c[20]},
    {"volcur2.bpk", U, 240, &g_anon.c[21]},
    {"slidcop2.bpk", U, 4704, &g_anon.c[22]},
};

const MenuResEntry kSetD[] = {
    {"badtit.bpk", U, 7040, &g_anon.d[0]},   {"badsnap.bpk", U, 58368, &g_anon.d[1]},
    {"escbox.bpk", U, 11960, &g_anon.d[2]},  {"prep4.bpk", U, 34560, &g_anon.d[3]},
    {"signline.bpk", U, 272, &g_anon.d[4]},  {"prepw1.bpk", U, 61650, &g_anon.d[5]},
};

// Takes the table by reference, so sizeof sees the whole array; given a pointer it would yield a
// wrong count.
constexpr int count_of(const auto& table) { return static_cast<int>(sizeof table / sizeof table[0]); }

// The position is the set number that load_set, free_set and g_loaded use, and also the order in
// which menu_res searches.
const MenuResSet kSets[4] = {
    {kSetA, count_of(kSetA)}, {kSetB, count_of(kSetB)}, {kSetC, count_of(kSetC)}, {kSetD, count_of(kSetD)}};

// Keeps a second load from overwriting live pointers, which would lose the blocks they hold.
bool g_loaded[4] = {};

// The font, corner, palette and shop-panel pointers of the core follow the sets.
void menu_fonts_changed() {
  // The lookup gives null for an entry whose set is not loaded, so the same call fills the core's
  // pointers after a load and clears them after a free.
  for (int i = 0; i < kFontSheetCount; ++i) FontSheets[i] = menu_res(font_format::kSheets[i].entry);
  CornerSets[0] = menu_res("corn3a.bpk");
  CornerSets[1] = menu_res("corn3b.bpk");
  MenuPaletteIn.car_colours = CarColourPalette;
  MenuPaletteIn.copper_colours = BgCopperPalette;
  static const char* const kPanels[6] = {"bases4.bpk", "maxi1f.bpk", "tire1.bpk", "tire2.bpk", "tire3.bpk", "tire4.bpk"};
  for (int i = 0; i < 6; ++i) ShopPanelPictures[i] = menu_res(kPanels[i]);
}

// Overwrites the target pointers without looking at them, so the caller must first check that the
// set is not loaded.
void load_set(int set) {
  const MenuResSet& s = kSets[set];
  for (int i = 0; i < s.count; ++i) {
    const MenuResEntry& e = s.entries[i];
    *e.target = e.way == ResWay::Unpack ? bpk_load_new(kMenuArchive, e.name, e.size)
                                        : bpa_load_new(kMenuArchive, e.name, e.size);
  }
  g_loaded[set] = true;
}

// Gives a block back only while the heap still holds it live, and clears the
// pointer: a second free, a free of a set that never loaded, or a free after the
// heap itself was torn down touches nothing.
void free_block(uint8_t*& p) {
  if (p) {
    // No table means the heap is gone; the pointer is then only cleared.
    if (const HeapEntry* table = mem_table()) {
      for (int i = 0; i < kHeapEntries; ++i)
        if (table[i].state != 0 && table[i].block == p) {
          // Reached only when a live entry has exactly this address, so a pointer into the middle
          // of a block is never freed.
          mem_free(p);
          break;
        }
    }
  }
  p = nullptr;
}

// Works on a set that was never loaded too, because free_block accepts null targets.
void free_set(int set) {
  const MenuResSet& s = kSets[set];
  for (int i = 0; i < s.count; ++i) free_block(*s.entries[i].target);
  g_loaded[set] = false;
}

}  // namespace

MenuResSet menu_res_set(int set) { return set >= 0 && set < 4 ? kSets[set] : MenuResSet{nullptr, 0}; }
bool menu_res_loaded(int set) { return set >= 0 && set < 4 && g_loaded[set]; }

// Reads the target at the time of the call, so the result is null before loading and must not be
// kept beyond the freeing of its set. If two rows shared a name, the first in set order would win.
uint8_t* menu_res(const char* entry) {
  if (!entry) return nullptr;
  for (const MenuResSet& s : kSets)
    for (int i = 0; i < s.count; ++i)
      if (strcasecmp(s.entries[i].name, entry) == 0) return *s.entries[i].target;
  return nullptr;
}

// The comparison is unsigned, so a negative number cast by the caller becomes huge and ends up as
// 5, not 0.
uint32_t clamp_max5(uint32_t a) { return a < 5 ? a : 5; }

namespace {

// The shop's browsing state as the shop's pictures come in: the cursor on
// Continue, the dealer on the model after the player's, every animation at rest.
void hub_reset_for_menu_load() {
  HubState.hub_cursor = 5;
  // Model 2 puts the dealer on 3; model 5 gives 6, which is cut back to 5.
  HubState.dealer_model = static_cast<int32_t>(clamp_max5(static_cast<uint32_t>(career_player().car_model + 1)));
  HubState.engine_anim_frame = HubState.tyre_anim_frame = HubState.armour_anim_frame = 0;
  HubState.armour_anim_falling = HubState.continue_anim_frame = 0;
  DealerCarFrame = 0;
}

}  // namespace

// Allocates on the first call only; later calls just make the back buffer the DrawTarget again.
// Loading set A does not do this, yet menu_free_res_main frees the buffer, so it has to be called
// again after that.
void menu_alloc_backbuffer() {
  if (!MenuBackBuffer) MenuBackBuffer = static_cast<uint8_t*>(mem_alloc_or_die(kMenuBufferBytes));
  DrawTarget = MenuBackBuffer;
}

void menu_load_res_main() {
  if (g_loaded[0]) return;
  load_set(0);
  menu_fonts_changed();
}

void menu_free_res_main() {
  con_printf("[Vrumm.Clean] ___12200h\n");
  free_set(0);
  // Must come before the free, which nulls MenuBackBuffer: the comparison would then fail and
  // DrawTarget would keep pointing at freed memory. A null target makes the gfx helpers draw
  // nothing.
  if (DrawTarget == MenuBackBuffer) DrawTarget = nullptr;
  free_block(MenuBackBuffer);
  menu_fonts_changed();
}

void menu_load_res_ui() {
  // Stands before the early return, so the cursor animation restarts even when the set is already
  // loaded.
  MenuCursor.frame = 0;
  if (g_loaded[1]) return;
  load_set(1);
  // These are addresses inside the one strip, not blocks of their own: picture 2 starts at 2 *
  // 14336 = 28672.
  for (int i = 0; i < 19; ++i) TrackSnapshots[i] = TrackSnapshotStrip + i * kTrackSnapshotBytes;
  menu_fonts_changed();
}

void menu_free_res_ui() {
  con_printf("[Vrumm.Clean] ___12a54h\n");
  free_set(1);
  // Only cleared, not freed, since free_set has already released the strip they point into.
  for (uint8_t*& p : TrackSnapshots) p = nullptr;
  menu_fonts_changed();
}

void menu_load_res_shop() {
  // The pulse and the browsing state are reset on each call, also when the pictures are already in
  // memory. career_player() is read here, so the player's car must be settled before the call.
  menu_pulse_reset();
  DealerCarFrame = 0;
  hub_reset_for_menu_load();
  if (g_loaded[2]) return;
  SaveBuffer = static_cast<uint8_t*>(mem_alloc_or_die(kMenuBufferBytes));
  // Both names share one block, which is why menu_free_res_shop frees it through SaveBuffer alone
  // and only clears SecondBuffer.
  SecondBuffer = SaveBuffer;
  FrameUnpackBufferBlock = static_cast<uint8_t*>(mem_alloc_or_die(kFrameUnpackBytes));
  load_set(2);
  menu_fonts_changed();
}

void menu_free_res_shop() {
  con_printf("[Vrumm.Clean] ___24ec0h\n");
  free_set(2);
  // Both comparisons need the old SaveBuffer value, so they come before free_block clears it.
  // Drawing falls back to the back buffer, and a SecondBuffer that has been pointed elsewhere is
  // left alone.
  if (DrawTarget == SaveBuffer) DrawTarget = MenuBackBuffer;
  if (SecondBuffer == SaveBuffer) SecondBuffer = nullptr;
  free_block(SaveBuffer);
  free_block(FrameUnpackBufferBlock);
  // Also covers the slots that no table row targets, which free_set does not touch.
  for (uint8_t*& p : ShopAnimations) p = nullptr;
  menu_fonts_changed();
}

void menu_load_res_signup() {
  if (g_loaded[3]) return;
  // Allocated after the loaded check, so a repeated call does not replace a live buffer and lose
  // it.
  PictureWorkBuffer = static_cast<uint8_t*>(mem_alloc_or_die(kPictureWorkBytes));
  load_set(3);
}

void menu_free_res_signup() {
  con_printf("[Vrumm.Clean] ___2fc50h\n");
  free_set(3);
  // The work buffer has no row in the table, so free_set does not release it.
  free_block(PictureWorkBuffer);
}
