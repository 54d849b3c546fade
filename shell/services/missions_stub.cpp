// Stand-in until the missions file is loaded: no missions.
#include "shell/services/missions.h"

Mission* missions = nullptr;
uint16_t mission_count = 0;

void load_missions(uint16_t) {}
int32_t load_person_kinds() {
    return -1;
}
uint32_t load_object_text(uint8_t*, uint32_t) {
    return 0;
}
