#include "tools/datagen/datagen.h"

void gen_music(DataSet&) {}
