// Stand-in until the missions file is loaded: no missions.
#include "shell/services/missions.h"

Mission* missions = nullptr;
uint16_t mission_count = 0;
