/*
 * Turns an animation kind and a facing into a frame: the kind has one animation per facing, and
 * turning carries the frame's offset within the old facing's animation over to the new one.
 */
#include "sim/person_frames.h"

#include "shell/frame_state.h"
#include "shell/thing_records.h"
#include "sim/anim_frames.h"
#include "sim/person_stats.h"

uint16_t first_frame_facing(const Thing& person, uint8_t facing) {
    return anim_start(uint32_t{person.anim_base} + 1 + facing);
}

void start_person_anim(Thing* person, uint8_t kind) {
    person->anim_kind = kind;
    const uint16_t first = person_anim_start(person->subtype, kind);
    // Stored one low because first_frame_facing adds the 1 back: first 100 is kept as 99, and
    // facing 2 gives 99 + 1 + 2 = 102.
    person->anim_base = static_cast<uint16_t>(first - 1);
    person->frame = anim_start(uint32_t{first} + person->facing);
}

void turn_person(Thing* person, uint8_t facing) {
    facing &= 7;
    if (facing == person->facing) return;
    const int32_t offset = person->frame - first_frame_facing(*person, person->facing);
    person->facing = facing;
    person->frame = static_cast<uint16_t>(first_frame_facing(*person, facing) + offset);
}

void advance_person_frame(Thing* person) {
    person->frame_timer = static_cast<int16_t>(person->frame_timer - game_speed);
    if (person->frame_timer >= 0) return;
    person->frame_timer = person->frame_period;
    person->frame = next_anim_frame(person->frame);
}
