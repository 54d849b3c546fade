/*
 * Chooses a voice line by the person's kind and plays it through sim_hooks; kind 10 groans from
 * its own pair of lines, picked at random.
 */
#include "sim/person_injury_sounds.h"

#include "shell/frame_state.h"
#include "shell/random.h"
#include "shell/thing_records.h"
#include "sim/sim_hooks.h"

namespace {

// Bit k: person kind k speaks with the second voice when pained or burning.
constexpr uint16_t kPersonVoiceMask = 0x2028;

bool second_voice(const Thing& p) {
    return p.subtype < 16 && (kPersonVoiceMask & (1u << p.subtype));
}

void say(const Thing& p, uint16_t line, uint8_t mode) {
    sim_hooks.play_person_sound(p.index, line, 127, 64, 100, 1, mode);
}

}  // namespace

void groan(Thing* p) {
    if (p->subtype == 10) {
        say(*p, static_cast<uint16_t>(62 + game_random() % 2), 3);
        return;
    }
    const uint16_t first = second_voice(*p) ? 41 : 40;
    // The pick flips every 128 turns, and odd and even indices differ: turn 256 with index 5 gives
    // (2 + 5) % 2 = 1.
    const uint32_t pick = ((game_turn >> 7) + static_cast<uint32_t>(p->index)) % 2;
    say(*p, static_cast<uint16_t>(first + pick), 2);
}

void scream(Thing* p) {
    say(*p, second_voice(*p) ? 2 : 1, 2);
}
