#include "audio/fli_player.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "audio/fli_frame_decode.h"
#include "audio/game_sounds.h"
#include "audio/samples.h"
#include "frontend/campaign_state.h"
#include "gfx/present.h"
#include "shell/data_file_loading.h"
#include "shell/file_services.h"
#include "shell/level_arrays.h"
#include "shell/players.h"
#include "shell/random.h"
#include "shell/start_up_settings.h"
#include "shell/texture_pages.h"
#include "shell/thing_pools.h"
#include "view/building_drawing.h"

FliPlaySlot fli_slots[2];

namespace {

constexpr uint16_t kFrameType = 0xF1FA;
constexpr uint16_t kPrefixType = 0xF100;
// Prefix frames in a row before a damaged file is given up.
constexpr int kMostPrefixFrames = 8;
constexpr uint32_t kPageBytes = 65536;
constexpr uint16_t kFirstFrameSample = 135;
constexpr uint16_t kHalfWaySample = 115;
constexpr uint32_t kReadBlock = 32768;
// Files up to this size are read whole: the films and item animations are far smaller.
constexpr int32_t kMostReadWhole = 256 * 1024;

// A slot's file is read whole at its opening when it is small, so that its frames cost no
// call on the file system and going round costs nothing; a larger one is read a block at a
// time (a frame of a small film costs less to decode than the reads of its header and body
// would cost on their own).
struct ReadBuffer {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kReadBlock);
    uint32_t at = 0, held = 0;
    bool whole = false;  // bytes hold the whole file
};
ReadBuffer read_buffers[2];

ReadBuffer& buffer_of(const FliPlaySlot& slot) {
    return read_buffers[&slot - fli_slots];
}

// Reads up to `count` bytes of the slot's file through its buffer; the number read. A read as
// large as a block goes straight to its destination.
uint32_t read_slot(FliPlaySlot& slot, void* destination, uint32_t count) {
    ReadBuffer& b = buffer_of(slot);
    auto* out = static_cast<uint8_t*>(destination);
    uint32_t copied = 0;
    while (copied < count) {
        if (b.at == b.held) {
            if (b.whole) break;
            b.at = b.held = 0;
            if (count - copied >= kReadBlock) {
                const int32_t got = read_file(slot.file, out + copied, count - copied);
                return copied + (got > 0 ? static_cast<uint32_t>(got) : 0);
            }
            const int32_t got = read_file(slot.file, b.bytes.data(), kReadBlock);
            if (got <= 0) break;
            b.held = static_cast<uint32_t>(got);
        }
        const uint32_t n = std::min(b.held - b.at, count - copied);
        std::memcpy(out + copied, b.bytes.data() + b.at, n);
        b.at += n;
        copied += n;
    }
    return copied;
}

// The next `count` bytes of a file read whole, without a copy (`got` of them there); null when
// the file is read a block at a time.
const uint8_t* take_slot_bytes(FliPlaySlot& slot, uint32_t count, uint32_t& got) {
    ReadBuffer& b = buffer_of(slot);
    if (!b.whole) return nullptr;
    const uint8_t* at = b.bytes.data() + b.at;
    got = std::min(count, b.held - b.at);
    b.at += got;
    return at;
}

// What the buffer held belongs to the file's old place.
void drop_buffer(const FliPlaySlot& slot) {
    ReadBuffer& b = buffer_of(slot);
    b.at = b.held = 0;
    b.bytes.resize(kReadBlock);
    b.whole = false;
}

// Reads the slot's newly opened file whole when it is small; else its blocks are read as the
// frames ask for them, from its start.
void read_whole_if_small(FliPlaySlot& slot) {
    ReadBuffer& b = buffer_of(slot);
    drop_buffer(slot);
    const int32_t size = seek_file(slot.file, 0, 2);
    if (seek_file(slot.file, 0, 0) != 0 || size < 0 || size > kMostReadWhole) return;
    b.bytes.resize(static_cast<uint32_t>(size));
    const int32_t got = read_file(slot.file, b.bytes.data(), static_cast<uint32_t>(size));
    b.held = got > 0 ? static_cast<uint32_t>(got) : 0;
    b.whole = true;
}

// Back to the first frame: in the file read whole, or by a seek.
bool rewind_slot(FliPlaySlot& slot, int32_t file) {
    ReadBuffer& b = buffer_of(slot);
    if (b.whole && b.held >= sizeof slot.header) {
        b.at = sizeof slot.header;
        return true;
    }
    drop_buffer(slot);
    return seek_file(file, sizeof slot.header, 0) == static_cast<int32_t>(sizeof slot.header);
}

int slot_of(int32_t type) {
    return type == FLI_EQUIPMENT ? 1 : 0;
}

uint8_t* texture_page(int page) {
    return page < kMaxTexturePages ? texture_pages[page] : nullptr;
}

// The films a slot went round from, kept open and read whole: the film chooses again each time
// round, and takes back one it played before without the file system.
struct ParkedFile {
    int32_t file = -1;
    char name[kFliNameSize] = {};
    std::vector<uint8_t> bytes;
};
constexpr int kMostParked = 4;
std::array<ParkedFile, kMostParked> parked_files[2];

std::array<ParkedFile, kMostParked>& parked_of(const FliPlaySlot& slot) {
    return parked_files[&slot - fli_slots];
}

// Keeps the slot's file, read whole, for its next turn; a file read in blocks is closed.
void park(FliPlaySlot& slot, int32_t file, const char* name) {
    ReadBuffer& b = buffer_of(slot);
    ParkedFile* free_place = nullptr;
    for (ParkedFile& p : parked_of(slot)) {
        if (p.file < 0) free_place = &p;
    }
    if (b.whole && free_place) {
        free_place->file = file;
        std::memcpy(free_place->name, name, sizeof free_place->name);
        b.bytes.resize(b.held);
        free_place->bytes.swap(b.bytes);
    } else {
        close_file(file);
    }
    drop_buffer(slot);
}

// Takes the slot's named file back from the parked ones, at its start; false when it is not
// there.
bool unpark(FliPlaySlot& slot) {
    for (ParkedFile& p : parked_of(slot)) {
        if (p.file < 0 || std::strcmp(p.name, slot.name) != 0) continue;
        ReadBuffer& b = buffer_of(slot);
        b.bytes.swap(p.bytes);
        b.at = 0;
        b.held = static_cast<uint32_t>(b.bytes.size());
        b.whole = true;
        slot.file = p.file;
        p.file = -1;
        return true;
    }
    return false;
}

void close_slot(FliPlaySlot& slot) {
    if (slot.file >= 0) close_file(slot.file);
    slot.file = -1;
    drop_buffer(slot);
    for (ParkedFile& p : parked_of(slot)) {
        if (p.file >= 0) close_file(p.file);
        p.file = -1;
    }
}

// The film: one of four, the later ones less often.
int choose_film() {
    static constexpr int kFilms[8] = {1, 2, 2, 0, 0, 0, 3, 3};
    return kFilms[local_random() & 7];
}

// A comment on the film, one of two, from the screen that shows it.
void play_film_comment(int film) {
    static constexpr int16_t kComments[4] = {220, 224, 224, 222};
    if (film_screen_building == 0 || network_game) return;
    play_sound_at_thing(thing_at(film_screen_building),
                        static_cast<int16_t>(kComments[film] + (local_random() & 1)), 127, 64, 100,
                        0, 1);
}

// Where the type plays; false for a type that is never opened.
bool set_place(FliPlaySlot& slot, int32_t type) {
    switch (type) {
        case FLI_FILM: {
            slot.destination = texture_page(kFilmPage);
            slot.flags = kFliRepeat;
            const int film = choose_film();
            play_film_comment(film);
            std::snprintf(slot.name, sizeof slot.name, "qdata/demo-1%d.fli", film);
            break;
        }
        case FLI_EQUIPMENT:
        case FLI_NET:
            slot.destination = texture_page(kAnimationPage);
            break;
        case FLI_PANEL:
        case FLI_PANEL_LOOP:
            slot.destination = texture_page(kAnimationPage)
                                   ? texture_page(kAnimationPage) + kAnimationPanelOffset
                                   : nullptr;
            if (type == FLI_PANEL_LOOP) slot.flags = kFliRepeat;
            break;
        default:
            return false;
    }
    slot.room = type == FLI_PANEL || type == FLI_PANEL_LOOP ? kPageBytes - kAnimationPanelOffset
                                                            : kPageBytes;
    return slot.destination != nullptr;
}

// An animation that does not fit its place, or whose frames do not fit the frame buffer,
// stops; the film also stops being asked for.
void give_up(FliPlaySlot& slot, const char* why) {
    report_bad_data_file_once(slot.name, "%s", why);
    close_slot(slot);
    slot.flags = 0;
    if (slot.type == FLI_FILM) game_flags &= ~GAME_FLAG_FILM_FRAMES;
}

// Reads the slot's next frame: its data (in the file read whole, or read into the frame
// buffer), `read` telling how much of it the file held. Null (the animation given up) when
// there is no frame to read.
const uint8_t* read_frame(FliPlaySlot& slot, uint32_t& read) {
    if (read_slot(slot, &slot.frame, sizeof slot.frame) != sizeof slot.frame ||
        slot.frame.size < sizeof slot.frame ||
        slot.frame.size - sizeof slot.frame > kScratchAreaSize || !scratch_area) {
        give_up(slot, "a frame is damaged or larger than the frame buffer");
        return nullptr;
    }
    const uint32_t rest = slot.frame.size - sizeof slot.frame;
    if (const uint8_t* data = take_slot_bytes(slot, rest, read)) return data;
    read = read_slot(slot, scratch_area, rest);
    return scratch_area;
}

// Shows the slot's next frame; a prefix frame is passed over for the frame behind it. A frame
// the file cuts short is drawn as far as it was read, and the animation ends with it. False
// when nothing could be shown: the animation is given up.
bool show_frame(FliPlaySlot& slot) {
    uint32_t read = 0;
    const uint8_t* data = read_frame(slot, read);
    if (!data) return false;
    for (int prefixes = 0; slot.frame.type == kPrefixType; ++prefixes) {
        if (prefixes == kMostPrefixFrames) {
            give_up(slot, "it holds too many prefix frames in a row");
            return false;
        }
        data = read_frame(slot, read);
        if (!data) return false;
    }
    const uint32_t size = slot.frame.size - sizeof slot.frame;
    if (slot.frame.type == kFrameType) {
        const FliPicture picture{slot.destination, slot.header.width, slot.header.height};
        const FliFrameResult result =
            decode_fli_chunks(data, size, read, slot.frame.chunks, picture);
        if (result.damaged) report_bad_data_file_once(slot.name, "a chunk runs past its frame");
        if (result.colour) wait_vertical_retrace();
    }
    if (read < size) give_up(slot, "the file ends inside a frame");
    return true;
}

// A missing file is said once a file: the film is asked for again as the player comes back to
// a mission, an item's animation each time the item is shown. The city's film then stops being
// asked for. The body picture's animations of a part going on and off are passed over without a
// word: a game folder may well hold none of them.
void tell_missing_animation(int32_t type, const char* name) {
    if (type == FLI_FILM) game_flags &= ~GAME_FLAG_FILM_FRAMES;
    const char* shown = type == FLI_FILM ? "the city's screens show no film"
                        : type == FLI_EQUIPMENT || type == FLI_NET
                            ? "its picture box shows no animation"
                            : nullptr;
    if (shown && first_word_on_file(name))
        std::fprintf(stderr, "game: %s is missing; %s.\n", name, shown);
}

// Opens the type's animation into the slot. `held`, when not -1, is the still open file of
// `held_name` that the slot played last: asked for again (a repeating animation going round),
// it is rewound to its first frame rather than opened anew.
void open_into_slot(FliPlaySlot& slot, int32_t type, int32_t held, const char* held_name) {
    slot.frames_shown = 0;
    slot.flags = 0;
    slot.type = static_cast<uint16_t>(type);
    const bool placed = set_place(slot, type);
    slot.name[kFliNameSize - 1] = 0;
    if (held >= 0) {
        if (placed && std::strcmp(held_name, slot.name) == 0 && rewind_slot(slot, held)) {
            slot.file = held;
            return;
        }
        park(slot, held, held_name);
    }
    if (!placed) return;
    if (!unpark(slot)) {
        slot.file = open_game_file(slot.name, 2);
        if (slot.file < 0) {
            tell_missing_animation(type, slot.name);
            return;
        }
        read_whole_if_small(slot);
    }
    const FliFileHeader& h = slot.header;
    if (read_slot(slot, &slot.header, sizeof slot.header) != sizeof slot.header) {
        give_up(slot, "it is shorter than its header");
    } else if (h.width == 0 || h.height == 0 || uint32_t{h.width} * h.height > slot.room) {
        give_up(slot, "its pictures do not fit the texture page");
    }
}

// A repeating animation starts again; the film may choose another film.
void go_round(FliPlaySlot& slot) {
    char held_name[kFliNameSize];
    std::memcpy(held_name, slot.name, sizeof held_name);
    const int32_t held = slot.file;
    slot.file = -1;
    open_into_slot(slot, slot.type, held, held_name);
}

}  // namespace

void reset_fli_slots() {
    for (FliPlaySlot& slot : fli_slots) {
        // Start-up opens the film and then resets the slots: its file is closed, not lost.
        close_slot(slot);
        slot.frames_shown = 0;
        slot.flags = 0;
        slot.name[0] = 0;
        slot.type = 0;
    }
}

void open_fli_animation(int32_t type) {
    FliPlaySlot& slot = fli_slots[slot_of(type)];
    close_slot(slot);
    open_into_slot(slot, type, -1, nullptr);
}

void open_equipment_fli(uint8_t item) {
    static const char* const kSuffixes[] = {"", "z", "b"};
    if (player_side <= 2) {
        FliPlaySlot& slot = fli_slots[slot_of(FLI_EQUIPMENT)];
        const bool weapon = item < 32;
        std::snprintf(slot.name, sizeof slot.name, "data/equip/%s-%02d%s.fli",
                      weapon ? "wep" : "mod", weapon ? item : item - 32, kSuffixes[player_side]);
    }
    open_fli_animation(FLI_EQUIPMENT);
}

void open_net_fli(uint8_t number) {
    std::snprintf(fli_slots[slot_of(FLI_NET)].name, kFliNameSize, "data/equip/net%02d.fli", number);
    open_fli_animation(FLI_NET);
}

int32_t play_fli_frame(int32_t type) {
    FliPlaySlot& slot = fli_slots[slot_of(type)];
    // A slot whose file did not open has nothing to show, least of all an old frame.
    if (slot.file < 0) return 1;
    if (type == FLI_EQUIPMENT || type == FLI_PANEL) {
        if (slot.frames_shown == 0) {
            play_sample(0, kFirstFrameSample, 127, 64, 100, 0, 3);
        } else if (slot.frames_shown == slot.header.frames / 2) {
            play_sample(0, kHalfWaySample, 127, 64, 100, 0, 3);
        }
    }
    if (slot.frames_shown >= slot.header.frames) {
        if (slot.flags & kFliRepeat)
            go_round(slot);
        else
            close_slot(slot);
        return 1;
    }
    if (!show_frame(slot)) return 1;
    ++slot.frames_shown;
    return 0;
}
