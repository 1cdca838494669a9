// Packed 96x64 animations of the menu archive: the entries, their block sizes
// and the packed length of every frame. The game draws a frame by summing the
// lengths before it; the generator pads each packed frame to its length, so
// the tables and the archive always agree.
#pragma once
#include <array>
#include <cstdint>

namespace menu_frames {

inline constexpr int kFrameW = 96;
inline constexpr int kFrameH = 64;
inline constexpr int kMaxFrames = 64;

struct PackedAnimation {
  const char* entry;     // archive entry name
  uint32_t block_bytes;  // the size the game loads it into, and the entry's size
  int frames;            // frames with a length; the rest of the row is 0
  uint32_t tail_bytes;   // bytes of the block after the last frame
};

// In table order: car models 0-5, engines 1-4, tyres 1-4, armour 1-4, repair, continue.
inline constexpr int kAnimationCount = 20;
inline constexpr int kCarRow = 0, kEngineRow = 6, kTyreRow = 10, kArmourRow = 14, kRepairRow = 18,
                     kContinueRow = 19;
inline constexpr PackedAnimation kAnimations[kAnimationCount] = {
    {"KUPLA.BPK", 110336, 64, 0},  {"PICKUP.BPK", 108411, 64, 0}, {"SEDAN.BPK", 102164, 64, 0},
    {"CAMARO.BPK", 102225, 64, 0}, {"PORSCHE.BPK", 106592, 64, 20}, {"LOTUS.BPK", 114338, 64, 0},
    {"ENGI1.BPK", 41525, 24, 0},   {"ENGI2.BPK", 44598, 24, 0},   {"ENGI3.BPK", 46099, 24, 0},
    {"ENGI4.BPK", 55176, 24, 0},   {"TIRE1.BPK", 20764, 12, 0},   {"TIRE2.BPK", 21176, 12, 0},
    {"TIRE3.BPK", 22308, 12, 0},   {"TIRE4.BPK", 24350, 12, 0},   {"ARMOR1.BPK", 24571, 16, 0},
    {"ARMOR2.BPK", 28121, 16, 0},  {"ARMOR3.BPK", 31010, 16, 0},  {"ARMOR4.BPK", 30721, 16, 0},
    {"REPAANI.BPK", 34699, 24, 0}, {"CONTANI.BPK", 35561, 23, 0},
};

using FrameRow = std::array<int32_t, kMaxFrames>;

// The bytes of a block before its tail are shared out over its frames as evenly
// as they go: every frame gets the same length, the first ones one byte more.
constexpr FrameRow spread(const PackedAnimation& a) {
  FrameRow out{};
  uint32_t body = a.block_bytes - a.tail_bytes;
  uint32_t frames = static_cast<uint32_t>(a.frames);
  for (uint32_t f = 0; f < frames; ++f) out[f] = static_cast<int32_t>(body / frames + (f < body % frames ? 1 : 0));
  return out;
}

constexpr std::array<FrameRow, kAnimationCount> make_rows() {
  std::array<FrameRow, kAnimationCount> rows{};
  for (int i = 0; i < kAnimationCount; ++i) rows[i] = spread(kAnimations[i]);
  return rows;
}

inline constexpr std::array<FrameRow, kAnimationCount> PackedFrameSizeTables = make_rows();

}  // namespace menu_frames

// The game's names for the rows.
inline constexpr const menu_frames::FrameRow* CarRotationFrameSizes = &menu_frames::PackedFrameSizeTables[0];
inline constexpr const menu_frames::FrameRow* EngineFrameSizes = &menu_frames::PackedFrameSizeTables[6];
inline constexpr const menu_frames::FrameRow* TyreFrameSizes = &menu_frames::PackedFrameSizeTables[10];
inline constexpr const menu_frames::FrameRow* ArmourFrameSizes = &menu_frames::PackedFrameSizeTables[14];
inline constexpr const menu_frames::FrameRow& RepairFrameSizes = menu_frames::PackedFrameSizeTables[18];
inline constexpr const menu_frames::FrameRow& ContinueFrameSizes = menu_frames::PackedFrameSizeTables[19];
