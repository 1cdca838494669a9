// Generated music (S3M songs) and effect banks (XM instruments).
#pragma once
#include <cstdint>
#include <vector>

#include "format/s3m.h"
#include "format/xm.h"

struct SongPlan {
  const char* entry;
  uint32_t seed;
  uint8_t tempo;
  uint8_t speed;
  int root;         // key, semitone 0-11
  int scale;        // index into the composer's scales
  int progression;  // index into the composer's chord progressions
  int drums;        // drum style
  int lead_timbre;  // 0 square, 1 saw, 2 brass, 3 soft sine
  int orders;       // at least this many orders
  std::vector<int> calm_orders;  // orders that carry a quiet breakdown (pause and menu positions)
};

s3m_format::Module compose_song(const SongPlan& plan);

// Effect banks, numbered as the game plays them.
xm_format::Module race_effect_bank();
xm_format::Module menu_effect_bank();
// Cut-scene banks (variant 0 "SANIM-E", 1 "ENDANI-E", 2 "ENDANI0E"), played at
// pitch 1.0 by the effect numbers the animation frames carry:
enum CutsceneSound {
  kCutExplosion = 1,
  kCutEnginePass,
  kCutScreech,
  kCutCrash,
  kCutGunfire,
  kCutWhoosh,
  kCutThunder,
  kCutHorn,
  kCutCrowd,
  kCutHeartbeat,
  kCutSiren,
  kCutSlam,
};
xm_format::Module cutscene_effect_bank(int variant);
