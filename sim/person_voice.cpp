/*
 * Turns the person's subtype and the random draw into one of a few neighbouring sound numbers and
 * hands it to the sound hook; a subtype outside the switch says nothing.
 */
#include "sim/person_voice.h"

#include "shell/random.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "sim/sim_hooks.h"

void person_chatter(Thing* person, int silent) {
    // The draw comes first, so that what a station hears never changes the random numbers.
    const uint16_t r = game_random();
    if (silent || sim_hooks.camera_follow_thing() != 0) return;
    if ((person->flags2 & THING_FLAG2_OFF_MAPWHO) || (person->flags & THING_FLAG_PERSUADED)) return;
    int32_t line;
    switch (person->subtype) {
        case 6:
            // The remainder gives 57 to 59; the masks below give 50 to 53 and 60 or 61.
            line = 57 + r % 3;
            break;
        case 8:
            line = 50 + (r & 3);
            break;
        case 10:
            line = 60 + (r & 1);
            break;
        default:
            return;
    }
    sim_hooks.play_person_sound(person->index, static_cast<uint16_t>(line), 127, 64, 100, 0, 3);
}
