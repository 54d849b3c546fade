// Stand-in until the map grid is built: only the grid's base.
#include "shell/services/map_grid.h"

MapCell* my_big_map = nullptr;
