// The four menu picture sets of "MENU.BPA" (A main, B interface, C shop,
// D sign-up), the buffers they bring, and the tables that describe them.
#pragma once
#include <cstdint>

inline constexpr const char* kMenuArchive = "MENU.BPA";

enum class ResWay : uint8_t { Unpack, Raw };

// One archive entry of a set: how it is loaded, its exact size in memory, and
// the pointer that holds it while the set is loaded.
struct MenuResEntry {
  const char* name;
  ResWay way;
  uint32_t size;
  uint8_t** target;
};

struct MenuResSet {
  const MenuResEntry* entries;
  int count;
};
// Sets A to D, in loading order.
MenuResSet menu_res_set(int set);

// Entries that the screens address by name of role.
extern uint8_t* MenuBackground;        // "menubg5.bpk", 640x480
extern uint8_t* BgCopperPalette;       // "bgcop.pal", 512 colours
extern uint8_t* CarColourPalette;      // "copper.pal", the colours a player can choose
extern uint8_t* CpuCarColourPalette;   // "carcol.pal"
extern uint8_t* WipeMask;              // "15x150.bpk", 10 frames of 15x15
extern uint8_t* FacePictures[20];      // kFaceSide x kFaceSide each
extern uint8_t* ChatSeparator;         // "chatlin1.bpk", 640x10
extern uint8_t* TrackSnapshotStrip;    // "trsnap2m.bpk"
extern uint8_t* TrackSnapshots[19];    // 128x112 each, inside the strip
extern uint8_t* ShopAnimations[21];
extern uint8_t* FrameUnpackBufferBlock;  // 96x64, set C
extern uint8_t* PictureWorkBuffer;       // set D

inline constexpr int kFaceSide = 64;
inline constexpr uint32_t kMenuBufferBytes = 640 * 480;
inline constexpr uint32_t kFrameUnpackBytes = 96 * 64;
inline constexpr uint32_t kPictureWorkBytes = 98640;
inline constexpr uint32_t kTrackSnapshotBytes = 128 * 112;

// Any loaded entry of the four sets by its archive name (case-insensitive), or null.
uint8_t* menu_res(const char* entry);

void menu_alloc_backbuffer();
void menu_load_res_main();
void menu_free_res_main();
void menu_load_res_ui();
void menu_free_res_ui();
void menu_load_res_shop();
void menu_free_res_shop();
void menu_load_res_signup();
void menu_free_res_signup();
bool menu_res_loaded(int set);  // 0..3 for A..D

uint32_t clamp_max5(uint32_t a);
