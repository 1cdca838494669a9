#include "tools/datagen/datagen.h"

void gen_tracks(DataSet&) {}
