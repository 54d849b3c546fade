// Stand-in until the colour tables are loaded: no tables, colour 0 for every name.
#include "shell/services/colour_tables.h"

uint8_t* shade_table = nullptr;
uint8_t* translucency_table = nullptr;
uint8_t colour_black = 0;
uint8_t colour_white = 0;
uint8_t colour_red = 0;
uint8_t colour_yellow = 0;
