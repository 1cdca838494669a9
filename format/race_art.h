// The race's shared pictures: car sheets, effect sprites, screens and tables of
// "ENGINE.BPA", and the panel pictures of "IBFILES.BPA", with the exact size each
// expands to. Sprites are 8-bit, frames one after another, rows top to bottom,
// value 0 see-through. None of these pictures has a head or palette of its own.
#pragma once
#include <cstddef>
#include <cstdint>

namespace race_art {

inline constexpr char kEngineArchive[] = "ENGINE.BPA";
inline constexpr char kPanelArchive[] = "IBFILES.BPA";

// --- Car sheets -------------------------------------------------------------------
// Name by model 0..6, then ".BPK", or "-S.BPK" with the spiked bumper (models 0..5).
inline constexpr int kCarModels = 7;
inline constexpr int kFinalModel = 6;
inline constexpr const char* kCarSheetNames[kCarModels] = {"KUPLA",  "PICKUP", "SEDAN", "CAMARO",
                                                           "PORCHE", "LOTUS",  "SPECIAL"};
inline constexpr char kPlainSheetSuffix[] = ".BPK";
inline constexpr char kSpikedSheetSuffix[] = "-S.BPK";
inline constexpr int kCarSheets = 13;  // six models plain and spiked, and the final opponent's
inline constexpr int kCarFrames = 96;  // frame k is heading step k
inline constexpr int kCarSide = 40;
inline constexpr size_t kCarFrameBytes = kCarSide * kCarSide;         // 1600
inline constexpr size_t kCarSheetBytes = kCarFrames * kCarFrameBytes;  // 153600
inline constexpr uint8_t kSolidAbove = 3;   // a pixel above this is solid (collision mask)
inline constexpr uint8_t kBodyFirst = 15;   // the recoloured body range
inline constexpr uint8_t kBodyLast = 24;
inline constexpr int kBodyStride = 10;      // car i's body uses 15 + 10 i .. 24 + 10 i

// --- Sprites and pictures with a fixed size ------------------------------------------
struct Sprite {
  const char* name;
  int width, height, frames;
  size_t bytes;  // width * height * frames: what the entry expands to
};
inline constexpr size_t sprite_bytes(int w, int h, int n) { return static_cast<size_t>(w) * h * n; }

// "ENGINE.BPA" effect sprites; each expands whole into its race buffer.
inline constexpr Sprite kMine = {"MINES1A.BPK", 8, 8, 5, sprite_bytes(8, 8, 5)};         // frame 0 is drawn
inline constexpr Sprite kExplosion = {"BLOWI.BPK", 16, 16, 6, sprite_bytes(16, 16, 6)};  // 0..4 fire, 5 crater
inline constexpr int kFlameSheets = 6;  // "FLAME1.BPK".."FLAME6.BPK", by gun kind
inline constexpr const char* kFlameNames[kFlameSheets] = {"FLAME1.BPK", "FLAME2.BPK", "FLAME3.BPK",
                                                          "FLAME4.BPK", "FLAME5.BPK", "FLAME6.BPK"};
inline constexpr Sprite kFlame = {"FLAME1.BPK", 8, 8, 48, sprite_bytes(8, 8, 48)};  // frame = heading step / 2
inline constexpr Sprite kShots = {"SHOTS.BPK", 8, 8, 18, sprite_bytes(8, 8, 18)};   // 3 per gun kind
inline constexpr Sprite kObstacle = {"OBSTACLE.BPK", 16, 16, 8, sprite_bytes(16, 16, 8)};  // pickup kind - 1
inline constexpr Sprite kObstacleTurned = {"OBST_REV.BPK", 16, 16, 8, sprite_bytes(16, 16, 8)};
inline constexpr Sprite kPedestrians = {"PEDESTR.BPK", 16, 16, 36, sprite_bytes(16, 16, 36)};
inline constexpr Sprite kSplatEven = {"SPLAT3.BPK", 16, 16, 8, sprite_bytes(16, 16, 8)};
inline constexpr Sprite kSplatOdd = {"SPLAT4.BPK", 16, 16, 8, sprite_bytes(16, 16, 8)};
inline constexpr Sprite kRocket1 = {"ROCKET1.BPK", 16, 16, 24, sprite_bytes(16, 16, 24)};  // heading step / 4
inline constexpr Sprite kRocket2 = {"ROCKET2.BPK", 16, 16, 24, sprite_bytes(16, 16, 24)};
inline constexpr Sprite kBurn = {"BURN1A.BPK", 16, 16, 8, sprite_bytes(16, 16, 8)};
inline constexpr Sprite kSmoke = {"SMOKE.BPK", 8, 8, 3, sprite_bytes(8, 8, 3)};
inline constexpr Sprite kFinishAnim = {"GEN-FLA.BPK", 80, 60, 64, sprite_bytes(80, 60, 64)};
inline constexpr Sprite kStartLights = {"GEN-LAM.BPK", 80, 60, 3, sprite_bytes(80, 60, 3)};
inline constexpr Sprite kMessageBox = {"GEN-MES.BPK", 204, 76, 1, sprite_bytes(204, 76, 1)};
// Pedestrian frame: 12 x type + 3 x facing + step frame.
inline constexpr int kPedestrianTypeFrames = 12;
inline constexpr int kPedestrianStepFrames = 3;

inline constexpr char kShadowTable[] = "VARJO.TAB";  // 256-byte remap
inline constexpr size_t kShadowTableBytes = 256;

// F1 info screens: full 320 x 200 pictures with a raw 768-byte palette beside each.
inline constexpr Sprite kKeysScreen = {"KEYCOM3.BPK", 320, 200, 1, sprite_bytes(320, 200, 1)};
inline constexpr char kKeysPalette[] = "KEYCOM3.PAL";
inline constexpr Sprite kInfoScreen = {"INFO2.BPK", 320, 200, 1, sprite_bytes(320, 200, 1)};
inline constexpr char kInfoPalette[] = "INFO2.PAL";
inline constexpr size_t kScreenPaletteBytes = 768;

// --- "IBFILES.BPA" panel pictures -------------------------------------------------
// "BOARDS.BPK": per car index c at c x 8704, a 64 x 104 board with a gun then a
// 64 x 32 small board; from byte 34816 four 64 x 104 boards without a gun.
inline constexpr char kBoards[] = "BOARDS.BPK";
inline constexpr int kPanelWidth = 64;
inline constexpr size_t kLargeBoardBytes = 6656;  // 64 x 104
inline constexpr size_t kSmallBoardBytes = 2048;  // 64 x 32
inline constexpr size_t kBoardBlockBytes = kLargeBoardBytes + kSmallBoardBytes;  // 8704
inline constexpr size_t kGunlessBoardsAt = 4 * kBoardBlockBytes;                  // 34816
inline constexpr size_t kBoardsBytes = kGunlessBoardsAt + 4 * kLargeBoardBytes;   // 61440
// Damage pictures by model 0..5: per car index a slice of 6 frames of 64 x 21.
inline constexpr const char* kDamageNames[6] = {"DAM-KUP.BPK", "DAM-PIC.BPK", "DAM-SED.BPK",
                                                "DAM-CAM.BPK", "DAM-POR.BPK", "DAM-LOT.BPK"};
inline constexpr int kDamageFrames = 6, kDamageFrameHeight = 21;
inline constexpr size_t kDamageSliceBytes = 8064;  // 6 x 64 x 21
inline constexpr size_t kDamageBytes = 4 * kDamageSliceBytes;
// Status panel 64 x 32 per car index; the second four without a gun, from byte 8192.
inline constexpr char kStatusBar[] = "SMALLBAR.BPK";
inline constexpr size_t kStatusBarSliceBytes = 2048;
inline constexpr size_t kStatusBarGunlessAt = 8192;
inline constexpr size_t kStatusBarBytes = 16384;

inline constexpr Sprite kWreckOverlay = {"RASTI1.BPK", 64, 32, 1, sprite_bytes(64, 32, 1)};
inline constexpr Sprite kBigDigits = {"BIGNUM6.BPK", 8, 10, 10, sprite_bytes(8, 10, 10)};  // glyph k = digit k
// The 6 x 6 race font: glyph = character code - 32, codes 32..127.
inline constexpr Sprite kTinyFont = {"SMALFO4A.BPK", 6, 6, 96, sprite_bytes(6, 6, 96)};
// Place numbers 1..4 (loaded with the panel; no drawing step reads it).
inline constexpr Sprite kPlaceNumbers = {"POSNUM2.BPK", 16, 16, 4, sprite_bytes(16, 16, 4)};
// Rolling position numbers: frame 7 x (position - 1) shows the position.
inline constexpr Sprite kOwnPosition = {"OWN-NUM1.BPK", 32, 32, 22, sprite_bytes(32, 32, 22)};
inline constexpr Sprite kOtherPosition = {"OTH-NUM1.BPK", 24, 24, 22, sprite_bytes(24, 24, 22)};
inline constexpr Sprite kFinishFlag = {"GOALNUM2.BPK", 22, 28, 1, sprite_bytes(22, 28, 1)};
inline constexpr Sprite kMineIcon = {"SIDEBOM1.BPK", 8, 6, 1, sprite_bytes(8, 6, 1)};
inline constexpr Sprite kDamageStrip = {"DAMSLID.BPK", 64, 9, 1, sprite_bytes(64, 9, 1)};

// --- The race palette's layout, shared by every track ----------------------------------
// Each track's "-IMA.BPK" palette fills these roles with colours of its own look.
inline constexpr uint8_t kPanelFirst = 64;  // panel colours; the bars and dial cut 64..127
inline constexpr uint8_t kPanelLast = 127;
inline constexpr uint8_t kSceneryRampFirst = 108;  // dark to light, lit and speckled faces
inline constexpr uint8_t kSceneryRampLast = 116;

}  // namespace race_art
