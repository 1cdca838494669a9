#include "format/menu_frames.h"

namespace menu_frames {

// Every row adds up to its block less the tail; checked where the tables are made.
constexpr bool rows_add_up() {
  for (int i = 0; i < kAnimationCount; ++i) {
    uint32_t sum = 0;
    for (int32_t n : PackedFrameSizeTables[i]) sum += static_cast<uint32_t>(n);
    if (sum + kAnimations[i].tail_bytes != kAnimations[i].block_bytes) return false;
    if (kAnimations[i].frames > kMaxFrames) return false;
  }
  return true;
}
static_assert(rows_add_up());
static_assert(PackedFrameSizeTables[kContinueRow][23] == 0);

}  // namespace menu_frames
