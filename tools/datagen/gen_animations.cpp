#include "tools/datagen/datagen.h"

void gen_animations(DataSet& ds) {
  // A cut-scene of zero frames: a valid file until the cut-scenes are drawn.
  for (const char* name : {"SANIM.HAF", "ENDANI.HAF", "ENDANI0.HAF"}) ds.animations[name] = Bytes{0, 0};
}
