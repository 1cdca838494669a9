#include "tools/datagen/datagen.h"

void gen_menu(DataSet&) {}
