#include "tools/datagen/datagen.h"

void gen_engine(DataSet&) {}
