// The groups, the counters and the free lists of a starting level, and the people and items
// of a map without a level.
#include <cstring>

#include "frontend/campaign_state.h"
#include "frontend/network_setup.h"
#include "game/level_preparation.h"
#include "nav/corner_offsets.h"
#include "shell/colour_tables.h"
#include "shell/ground_height.h"
#include "shell/level_arrays.h"
#include "shell/level_state.h"
#include "shell/map_sections.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/record_fields.h"
#include "shell/thing_creators.h"
#include "shell/thing_flags.h"
#include "shell/thing_pools.h"
#include "shell/weapon_kinds.h"
#include "sim/collision_vectors.h"
#include "sim/group_counts.h"
#include "sim/weapon_pickups.h"

namespace {

constexpr int kTeams = 4;
// Caps how many free link records one level threads; the array's capacity may end the run sooner.
constexpr int32_t kSpareLinks = 1000;
constexpr int32_t kSpareVectors = 600;
constexpr size_t kLinkSize = 6;
constexpr size_t kVectorSize = 14;
constexpr size_t kVectorFace = 12;
// The grid runs over cells 10, 18, 26 and so on to 114, so 14 steps on each axis and 196 candidate
// cells.
constexpr int32_t kWanderFirstCell = 10;
constexpr int32_t kWanderLastCell = 114;
constexpr int32_t kWanderStep = 8;
constexpr int kScatteredItems = 100;
constexpr int kItemKinds = 26;
constexpr int32_t kItemSpread = 100;
// In map units, 256 to a cell: 2688 is the middle of cell 10, so with 100 random steps the items
// fall on the middles of cells 10 to 109.
constexpr int32_t kItemOrigin = 2688;

// Hands out colours in player order, one for each team and one for each player without a team.
// With players 0 and 2 on team 1 and player 1 on none, 0 and 2 become green and 1 red. The list
// must keep at least kMaxPlayers entries, because the index wraps at that number.
void alliance_colours() {
    const uint8_t list[] = {colour_green, colour_red,    colour_white, colour_magenta,
                            colour_cyan,  colour_yellow, colour_grey,  colour_black};
    int next = 0;
    int team_colour[kTeams + 1];
    for (int& c : team_colour) c = -1;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!(active_players & (1u << p))) continue;
        const uint8_t team = player_teams[p];
        if (team >= 1 && team <= kTeams) {
            // The first active member met takes the colour for the whole team; later members find
            // it already set.
            if (team_colour[team] < 0) team_colour[team] = list[next++ % kMaxPlayers];
            player_alliances[p] = static_cast<uint8_t>(team_colour[team]);
        } else {
            player_alliances[p] = list[next++ % kMaxPlayers];
        }
    }
}

}  // namespace

// Takes ordered pairs of active team mates, so the truce is written into both groups. It reads
// player_teams and player_groups, so both must be final before the call.
void truce_allied_groups() {
    for (uint8_t team = 1; team <= kTeams; ++team) {
        for (int a = 0; a < kMaxPlayers; ++a) {
            if (!(active_players & (1u << a)) || player_teams[a] != team) continue;
            for (int b = 0; b < kMaxPlayers; ++b) {
                if (!(active_players & (1u << b)) || player_teams[b] != team) continue;
                const uint8_t ga = player_groups[a], gb = player_groups[b];
                // Equal groups cover a player paired with itself as well as team mates sharing a
                // group. The number checks come before the value indexes groups or is used as a
                // shift.
                if (ga == gb || !is_group_number(ga) || !is_group_number(gb)) continue;
                Group& g = groups[ga];
                const uint32_t bit = 1u << gb;
                // A truce bit must not stay in a hostile mask: for group 5, bit 0x20 is set here
                // and cleared from the three masks below.
                g.truce_groups |= bit;
                g.enemy_groups &= ~bit;
                g.armed_hostile_groups &= ~bit;
                g.carrier_hostile_groups &= ~bit;
            }
        }
    }
    alliance_colours();
}

void populate_empty_map() {
    // Stops one short, so the last group keeps its relations.
    for (int g = 0; g < kGroupCount - 1; ++g) {
        groups[g].enemy_groups = 0;
        groups[g].aid_groups[0] = 6;
        groups[g].aid_groups[1] = 0;
    }
    for (int32_t cz = kWanderFirstCell; cz <= kWanderLastCell; cz += kWanderStep) {
        for (int32_t cx = kWanderFirstCell; cx <= kWanderLastCell; cx += kWanderStep) {
            // The cell test takes coordinates with 16 bits below the cell number, the creators
            // take 8; hence the two different shifts.
            if (is_cell_free_and_flat(cx << 16, cz << 16))
                create_wandering_person(cx << 8, 0, cz << 8);
        }
    }
    for (int i = 0; i < kScatteredItems; ++i) {
        const int32_t x = (game_random() % kItemSpread) * 256 + kItemOrigin;
        const int32_t z = (game_random() % kItemSpread) * 256 + kItemOrigin;
        const int kind = i % kItemKinds;
        // A refused kind or place is not tried again, so fewer than 100 items may appear. Both
        // random numbers are already drawn by then, so a skipped item uses up as many as a placed
        // one.
        if (kind == 13 || kind == 18 || !is_cell_free_and_flat(x << 8, z << 8)) continue;
        const int16_t item = create_item(x, ground_height_at(x, z) >> 8, z, kItemPicture,
                                         static_cast<uint16_t>(kind + 1));
        // Kinds 11 and 12 go on to be turned into mines; other kinds stay as create_item left
        // them.
        if (item == 0 || (kind != 11 && kind != 12)) continue;
        SimpleThing* s = simple_thing_at(item);
        s->source = 0;
        s->frame_timer = s->frame_period = kMineTimer;
        s->subtype = kind == 11 ? 7 : 3;
        s->radius = kMineRadius;
    }
}

void count_group_members() {
    for (GroupCount& g : group_counts) g.living = g.persuaded = 0;
    int32_t walked = 0;
    for (int32_t i = used_thing_head; is_thing_index(i) && walked < kThingRecords; ++walked) {
        Thing* t = thing_at(i);
        // Steps on before the tests, so that the continue statements below cannot hold the walk on
        // one record.
        i = t->next;
        if (t->type != THING_TYPE_PERSON) continue;
        // Given before the tests below, so destroyed and off-map people get it too, though they
        // are not counted.
        t->weapons |= weapon_bit(WEAPON_ENERGY_SHIELD);
        if ((t->flags & THING_FLAG_DESTROYED) || (t->flags2 & THING_FLAG2_OFF_MAPWHO)) continue;
        if (GroupCount* g = group_count_of(t->home_group)) ++g->living;
    }
}

// Pushes each spare record at the head of its list, so the highest index is handed out first and
// the lowest one holds 0, the end mark. With next_col_vect_list at 500 and enough room, records
// 500 to 1499 are chained and the head is 1499. The next_ counters must already stand past the
// map's own records.
void chain_spare_col_vects() {
    auto* links = reinterpret_cast<uint8_t*>(col_vects_list);
    auto* vectors = reinterpret_cast<uint8_t*>(col_vects);
    free_col_vect_link = 0;
    free_col_vect = 0;
    if (links == nullptr || vectors == nullptr) return;
    const uint32_t link_room = level_array_capacity(LEVEL_ARRAY_COL_VECTS_LIST);
    for (uint32_t r = next_col_vect_list;
         r < uint32_t{next_col_vect_list} + kSpareLinks && r < link_room; ++r) {
        set_record_field<uint16_t>(links + r * kLinkSize, kColVectLinkNext, free_col_vect_link);
        free_col_vect_link = static_cast<uint16_t>(r);
    }
    const uint32_t vector_room = level_array_capacity(LEVEL_ARRAY_COL_VECTS);
    for (uint32_t r = next_col_vect; r < uint32_t{next_col_vect} + kSpareVectors && r < vector_room;
         ++r) {
        // While a vector is free, its face field serves as the link to the next free one.
        set_record_field<int16_t>(vectors + r * kVectorSize, kVectorFace,
                                  static_cast<int16_t>(free_col_vect));
        free_col_vect = static_cast<uint16_t>(r);
    }
}

// A network game clears just the first counter of each player's entry. A single-player game clears
// six counters, the agents lost and the persuasions of the current mission, and leaves the rest of
// the record alone.
void reset_mission_stats() {
    if (network_game) {
        for (int p = 0; p < kMaxPlayers; ++p) mission_stats[p].counts[0] = 0;
        return;
    }
    MissionStats* stats = current_mission_stats();
    if (!stats) return;
    constexpr int kClassCounts = 6;
    std::memset(stats->counts, 0, kClassCounts * sizeof stats->counts[0]);
    stats->agents_lost = 0;
    stats->persuasions = 0;
}
