// Debris: the faces of wrecked vehicles, blown-apart or collapsing buildings and devastated
// ground fly, spin, fall, bounce and crumble as free triangles and quads, and finally vanish in
// small explosions.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DebrisPiece {
    uint16_t texture;  // of the source face
    uint16_t mode;     // the source face's drawing mode; the free list's link while free
    uint8_t kind;      // DebrisKind
    uint8_t colour;
    // Corner k's x, y, z: offsets from the centre (spinning and flung kinds) or absolute
    // (crumbling kinds). A quad's corners lie as a 2 x 2 grid: sides 0-1, 1-3, 3-2, 2-0.
    int16_t corners[4][3];
    uint16_t screen_point;  // the 3D view's
    // 0 = a free record. Spinning: turns left; crumbling: 1; flung: above 1000 the wait
    // before it flies, then the falling chance of its end.
    int16_t life;
    int16_t x, y, z;        // centre: x and z in map units, y in heights of 32 world units
    int8_t vx, vy, vz;      // a move in the same units
    int8_t spin_a, spin_b;  // the flung kinds' turn a move, 2048 to a turn
    uint8_t spare;
};
#pragma pack(pop)
static_assert(sizeof(DebrisPiece) == 46);
static_assert(offsetof(DebrisPiece, corners) == 6);
static_assert(offsetof(DebrisPiece, life) == 32);
static_assert(offsetof(DebrisPiece, vx) == 40);

enum DebrisKind : uint8_t {
    DEBRIS_SPINNING_TRIANGLE = 1,
    DEBRIS_SPINNING_QUAD = 2,
    DEBRIS_CRUMBLING_TRIANGLE = 3,
    DEBRIS_CRUMBLING_QUAD = 4,
    DEBRIS_FLUNG_TRIANGLE = 5,
    DEBRIS_FLUNG_QUAD = 6,
};

inline constexpr int32_t kDebrisRecords = 1024;  // 1 to 1023 used
inline constexpr int32_t kReshadeQueueSize = 128;

// A rectangle of the scanner's picture waiting for the debris over it to settle, in half
// cells: first row (2 x lowest z cell), first column, last row, last column.
struct ReshadeArea {
    uint8_t first_row, first_column, last_row, last_column;
};
struct ReshadeQueue {
    ReshadeArea areas[kReshadeQueueSize];
    uint8_t read, write;  // empty when equal
};

extern DebrisPiece debris[kDebrisRecords];
extern uint16_t free_debris_head;
// 1 when the last update found no piece alive; 0 from the moment anything makes pieces.
extern int32_t debris_idle;
extern ReshadeQueue reshade_queue;

// Empties the pool and the re-shade queue; at start-up, at every level start and after every
// map load.
void init_debris_pool();
uint16_t allocate_debris();
void free_debris(uint16_t index);
// Queues the scanner's area of cells (x0, z0) to (x1, z1); dropped when the queue is full.
void queue_reshade(int32_t x0, int32_t z0, int32_t x1, int32_t z1);

// Breaks the Thing's first object into spinning pieces (a wrecked vehicle).
void shatter_object(int16_t thing);
// Moves all debris once, or re-shades the queued scanner areas when nothing flies. The world
// update calls it once a turn, whether or not the city is drawn, since it draws random numbers.
void update_debris();

void register_debris_world_state();
