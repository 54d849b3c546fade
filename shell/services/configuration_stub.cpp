// Stand-in until config.ini is read: nothing is read.
#include "shell/services/configuration.h"

int32_t load_config() {
    return 0;
}

uint8_t* language_text = nullptr;
uint32_t language_text_length = 0;
