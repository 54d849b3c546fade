// The looping fire sounds of a person's uzi, minigun and flamer, and the firing sounds of a
// charged weapon.
#include "shell/players.h"
#include "shell/thing_flags.h"
#include "shell/thing_records.h"
#include "sim/person_actions.h"
#include "sim/person_checks.h"
#include "sim/sim_hooks.h"
#include "sim/weapon_table.h"
#include "sim/world_samples.h"

namespace {}  // namespace

// Silences a person's weapon samples, either all of them at once or those of one named weapon. The
// uzi and minigun loops are stopped at base + slot, where the slot is 0 to 3 for a player agent
// and 0 for anybody else; the flamer's loop has one number for all. THING_FLAG2_LOOP_SOUND guards
// both ways: without it no loop is stopped.
int32_t weapon_sound_slot(const Thing& p) {
    return is_player_agent(p) ? (p.comcur & 3) : 0;
}

void stop_person_weapon_sounds(Thing* p) {
    if (p->flags & THING_FLAG_FIRING) {
        sim_hooks.stop_sample(p->index, kChargeSound);
        sim_hooks.stop_sample(p->index, kChargedHum);
    }
    // The flag does not tell which weapon began the loop, so all three are stopped.
    if (p->flags2 & THING_FLAG2_LOOP_SOUND) {
        const auto s = static_cast<uint16_t>(weapon_sound_slot(*p));
        sim_hooks.stop_sample_looping(p->index, static_cast<uint16_t>(kUziLoop + s));
        sim_hooks.stop_sample_looping(p->index, static_cast<uint16_t>(kMinigunLoop + s));
        sim_hooks.stop_sample_looping(p->index, kFlamerLoop);
        p->flags2 &= ~THING_FLAG2_LOOP_SOUND;
    }
    // comcur holds the agent's slot in bits 0 and 1 and the player in bits 2 to 4: 13 is slot 1 of
    // player 3. Empty hands are not stored, so the byte keeps the earlier weapon.
    if (is_player_agent(*p) && p->current_weapon != 0) {
        const int32_t player = (p->comcur >> 2) & 7;
        players[player].agent_weapon_bytes[p->comcur & 3] = p->current_weapon;
    }
}

void stop_weapon_sound(Thing* p, uint8_t weapon) {
    if (!(p->flags2 & THING_FLAG2_LOOP_SOUND)) return;
    const auto s = static_cast<uint16_t>(weapon_sound_slot(*p));
    switch (weapon) {
        case WEAPON_UZI:
            sim_hooks.stop_sample_looping(p->index, static_cast<uint16_t>(kUziLoop + s));
            break;
        case WEAPON_FLAMER:
            sim_hooks.stop_sample_looping(p->index, kFlamerLoop);
            break;
        case WEAPON_MINIGUN:
            sim_hooks.stop_sample_looping(p->index, static_cast<uint16_t>(kMinigunLoop + s));
            sim_hooks.play_sound_at(p->index,
                                    static_cast<uint16_t>(kMinigunRunDown + (p->comcur & 3)), 127,
                                    64, 100, 1, 1);
            break;
        // A weapon without a loop leaves the flag set, so a loop still running can be stopped
        // later.
        default:
            return;
    }
    p->flags2 &= ~THING_FLAG2_LOOP_SOUND;
}
