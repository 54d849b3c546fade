// One update of all debris. The random draws follow the record order and, within a record,
// the order below, so every station must run it exactly once a turn.
#include <cstdlib>

#include "shell/ground_height.h"
#include "shell/random.h"
#include "shell/sine_table.h"
#include "sim/craters.h"
#include "sim/debris.h"
#include "sim/effect_detail.h"
#include "sim/effect_numbers.h"
#include "sim/explosions.h"
#include "sim/fire.h"
#include "sim/sim_hooks.h"

namespace {

constexpr int32_t kMaxCentreX = 0x7FFF;
// The centre is a 16-bit word: a piece that climbs past its top has left the world.
constexpr int32_t kMaxCentreY = 0x7FFF;
constexpr int16_t kFlungWait = 1000;
constexpr int32_t kTriangleCrumbleSize = 400;
// Centres a crumbled piece's rubble (a spread of 0 to 63, times 256) on its corner.
constexpr int32_t kCrumbleRubbleCentring = 0x1F00;
constexpr int32_t kDebrisFireKind = 3;

int32_t corner_count(const DebrisPiece& d) {
    return d.kind == DEBRIS_SPINNING_QUAD || d.kind == DEBRIS_CRUMBLING_QUAD ||
                   d.kind == DEBRIS_FLUNG_QUAD
               ? 4
               : 3;
}

// Turns the corners about the vertical by a, then in the y-z plane by b.
void spin(DebrisPiece& d, int32_t a, int32_t b) {
    const int64_t sa = sine_of(a), ca = cosine_of(a), sb = sine_of(b), cb = cosine_of(b);
    for (int32_t k = 0; k < corner_count(d); ++k) {
        int16_t* c = d.corners[k];
        const int64_t x = c[0], y = c[1], z = c[2];
        const int64_t z1 = (x * sa + z * ca) >> 16;
        c[0] = word(static_cast<int32_t>((x * ca - z * sa) >> 16));
        c[1] = word(static_cast<int32_t>((y * cb - z1 * sb) >> 16));
        c[2] = word(static_cast<int32_t>((y * sb + z1 * cb) >> 16));
    }
}

// Moves the centre by `scale` times the velocity; false (and the piece freed) when it left
// the world.
bool move_centre(DebrisPiece& d, uint16_t index, int32_t scale) {
    const int32_t x = d.x + scale * d.vx, y = d.y + scale * d.vy, z = d.z + scale * d.vz;
    if (x < 0 || x > kMaxCentreX || y < 0 || y > kMaxCentreY) {
        free_debris(index);
        return false;
    }
    d.x = word(x);
    d.y = word(y);
    d.z = word(z);
    return true;
}

void end_with_dust(const DebrisPiece& d, uint16_t index) {
    const int32_t x = d.x * 256, y = d.y, z = d.z * 256;
    free_debris(index);
    create_explosion(x, y, z, kExplosionDust);
}

void update_spinning(DebrisPiece& d, uint16_t index) {
    const int32_t a = 40 + 8 * (index & 7), b = 20 + 4 * (index & 7);
    if (--d.life == 0) {
        end_with_dust(d, index);
        return;
    }
    if (!move_centre(d, index, 1)) return;
    if (d.vy < 0) {
        for (int32_t k = 0; k < corner_count(d); ++k) {
            if (d.y + d.corners[k][1] >= 0) continue;
            d.y = word(d.y - d.vy);
            d.vy = byte_velocity(-(d.vy * 200) >> 8);
            break;
        }
    }
    d.vy = byte_velocity(d.vy - 10);
    spin(d, a, b);
}

// A crumbling face splits into four parts of its kind; a part with no record left is skipped.
void split(const DebrisPiece& parent) {
    const auto mid = [](const int16_t* a, const int16_t* b, int16_t* out) {
        for (int i = 0; i < 3; ++i) out[i] = word((a[i] + b[i]) >> 1);
    };
    int16_t parts[4][4][3];
    const auto& c = parent.corners;
    int16_t m01[3], m02[3];
    mid(c[0], c[1], m01);
    mid(c[0], c[2], m02);
    auto set = [](int16_t* out, const int16_t* in) {
        for (int i = 0; i < 3; ++i) out[i] = in[i];
    };
    if (parent.kind == DEBRIS_CRUMBLING_TRIANGLE) {
        int16_t m12[3];
        mid(c[1], c[2], m12);
        const int16_t* tris[4][3] = {
            {c[0], m01, m02}, {m01, c[1], m12}, {m12, c[2], m02}, {m01, m12, m02}};
        // A triangle's fourth corner repeats its first.
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 4; ++k) set(parts[p][k], tris[p][k % 3]);
    } else {
        int16_t m13[3], m23[3], centre[3];
        mid(c[1], c[3], m13);
        mid(c[2], c[3], m23);
        for (int i = 0; i < 3; ++i) centre[i] = word((m01[i] + m02[i] + m13[i] + m23[i]) >> 2);
        const int16_t* quads[4][4] = {{c[0], m01, m02, centre},
                                      {m01, c[1], centre, m13},
                                      {centre, m13, m23, c[3]},
                                      {m02, centre, c[2], m23}};
        for (int p = 0; p < 4; ++p)
            for (int k = 0; k < 4; ++k) set(parts[p][k], quads[p][k]);
    }
    for (auto& corners : parts) {
        const uint16_t index = allocate_debris();
        if (index == 0) continue;
        DebrisPiece& d = debris[index];
        d = parent;
        for (int k = 0; k < 4; ++k) set(d.corners[k], corners[k]);
        d.life = 1;
    }
}

int32_t face_size(const DebrisPiece& d) {
    int32_t size = 0;
    for (int k = 1; k <= 2; ++k)
        for (int i = 0; i < 3; ++i) size += std::abs(d.corners[0][i] - d.corners[k][i]);
    return size;
}

// A crumbled quad leaves rubble and now and then a crater and a fire behind it.
void crumble_quad(const DebrisPiece& d, int32_t ground) {
    const EffectDetail& detail = effect_detail();
    const int32_t x = d.corners[0][0] + (game_random() & 511) - 255;
    const int32_t z = d.corners[0][2] + (game_random() & 511) - 255;
    create_explosion(x * 256, ground * 32, z * 256, kExplosionRubble);
    const int32_t back_x = x - 16 * d.vx, back_z = z - 16 * d.vz;
    const bool on_map = back_x >= 0 && (back_x >> 8) < 128 && back_z >= 0 && (back_z >> 8) < 128;
    if (!on_map || (game_random() & detail.debris_crater_mask) != 0) return;
    deform_ground(back_x >> 8, back_z >> 8, detail.debris_crater_size);
    create_explosion(back_x * 256, ground * 32, back_z * 256, kExplosionSmall);
    if ((game_random() & 7) == 0) start_fire(back_x * 256, ground, back_z * 256, kDebrisFireKind);
}

void land_crumbling(DebrisPiece& d, uint16_t index, int32_t ground) {
    const int32_t size = face_size(d);
    if (d.kind == DEBRIS_CRUMBLING_TRIANGLE && size < kTriangleCrumbleSize) {
        const DebrisPiece gone = d;
        free_debris(index);
        const int32_t dz = game_random() & 63;
        const int32_t dx = game_random() & 63;
        create_explosion((gone.corners[0][0] + dx) * 256 - kCrumbleRubbleCentring, ground * 32,
                         (gone.corners[0][2] + dz) * 256 - kCrumbleRubbleCentring,
                         kExplosionRubble);
        return;
    }
    if (d.kind == DEBRIS_CRUMBLING_QUAD && size < effect_detail().debris_shatter_size) {
        const DebrisPiece gone = d;
        free_debris(index);
        crumble_quad(gone, ground);
        return;
    }
    const DebrisPiece parent = d;
    split(parent);
    free_debris(index);
}

void update_crumbling(DebrisPiece& d, uint16_t index) {
    const int32_t ground = ground_height_at(d.corners[0][0], d.corners[0][2]) >> 5;
    const int32_t corners = corner_count(d);
    for (int32_t k = 0; k < corners; ++k) {
        if (d.corners[k][1] < ground) {
            land_crumbling(d, index, ground);
            return;
        }
    }
    for (int32_t k = 0; k < corners; ++k) {
        int16_t* c = d.corners[k];
        // The collapse points the velocity from the building out to the face: the corners
        // drift back along it, so the building falls in on itself.
        if (c[1] > (game_random() & 1023)) {
            c[0] = word(c[0] - d.vx);
            c[2] = word(c[2] - d.vz);
        }
        c[1] = word(c[1] + d.vy - (game_random() & 7));
    }
    if (d.vy > -120) d.vy = byte_velocity(d.vy - 3);
}

void update_flung(DebrisPiece& d, uint16_t index) {
    if (d.life > kFlungWait) {
        if (--d.life == kFlungWait && (game_random() & 31) == 0)
            create_explosion(d.x * 256, d.y, d.z * 256, kExplosionGroundBurst);
        return;
    }
    if ((game_random() & 1023) > d.life && (game_random() & 15) == 0) {
        end_with_dust(d, index);
        return;
    }
    // A piece whose life ran out without its end must not stay taken while it looks free.
    if (--d.life == 0) {
        free_debris(index);
        return;
    }
    if (!move_centre(d, index, 8)) return;
    d.vx = byte_velocity(d.vx - (d.vx >> 5));
    d.vy = byte_velocity(d.vy - (d.vy >> 5));
    d.vz = byte_velocity(d.vz - (d.vz >> 5));
    spin(d, d.spin_a & 2047, d.spin_b & 2047);
}

void drain_reshade_queue() {
    while (reshade_queue.read != reshade_queue.write) {
        const ReshadeArea& a = reshade_queue.areas[reshade_queue.read];
        sim_hooks.reshade_scanner_area(a.first_row, a.first_column, a.last_row, a.last_column);
        reshade_queue.read = static_cast<uint8_t>((reshade_queue.read + 1) % kReshadeQueueSize);
    }
}

}  // namespace

void update_debris() {
    if (debris_idle == 1) {
        drain_reshade_queue();
        return;
    }
    int32_t alive = 0;
    for (uint16_t index = 1; index < kDebrisRecords; ++index) {
        DebrisPiece& d = debris[index];
        if (d.life == 0) continue;
        ++alive;
        switch (d.kind) {
            case DEBRIS_SPINNING_TRIANGLE:
            case DEBRIS_SPINNING_QUAD:
                update_spinning(d, index);
                break;
            case DEBRIS_CRUMBLING_TRIANGLE:
            case DEBRIS_CRUMBLING_QUAD:
                update_crumbling(d, index);
                break;
            case DEBRIS_FLUNG_TRIANGLE:
            case DEBRIS_FLUNG_QUAD:
                update_flung(d, index);
                break;
            default:
                break;
        }
    }
    if (alive == 0) debris_idle = 1;
}
