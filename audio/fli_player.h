// The FLI animation player: small animations played frame by frame into texture pages, from
// which the 3D view and the front end draw them. Two play slots; each play type is bound to
// one. Callers open a play type, then call play_fli_frame once for each frame they want shown.
#pragma once

#include <cstddef>
#include <cstdint>

enum FliPlayType : uint8_t {
    FLI_FILM = 1,        // a demo film, chosen at random, in texture page 4; repeats
    FLI_EQUIPMENT = 2,   // a weapon or modification animation in texture page 5
    FLI_PANEL = 3,       // a body-picture animation at texture page 5 + 32,768
    FLI_PANEL_LOOP = 8,  // the same place, repeating
    FLI_NET = 9,         // a briefing animation in texture page 5
};

#pragma pack(push, 1)
struct FliFileHeader {
    uint32_t size;
    uint16_t magic;  // not checked
    uint16_t frames;
    uint16_t width;  // also the row pitch of the destination
    uint16_t height;
};
struct FliFrameHeader {
    uint32_t size;  // with this header
    uint16_t type;  // 0xF1FA a frame, 0xF100 a prefix frame
    uint16_t chunks;
    uint8_t reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(FliFileHeader) == 12);
static_assert(offsetof(FliFileHeader, frames) == 6);
static_assert(sizeof(FliFrameHeader) == 16);

inline constexpr uint16_t kFliRepeat = 0x20;  // slot flag: reopen after the last frame
inline constexpr int kFliNameSize = 50;

struct FliPlaySlot {
    uint8_t* destination;
    int16_t frames_shown;
    uint16_t flags;
    FliFileHeader header;
    FliFrameHeader frame;
    int32_t file;  // -1 = none
    char name[kFliNameSize];
    uint16_t type;
    uint32_t room;  // bytes the destination holds
};

extern FliPlaySlot fli_slots[2];

// Both slots closed and empty.
void reset_fli_slots();
// Opens the play type's animation into its slot, closing what the slot held. For FLI_PANEL
// and FLI_PANEL_LOOP the caller first writes the file name into fli_slots[0].name.
void open_fli_animation(int32_t type);
// Item 0 to 31 a weapon, 32 and up a modification; the file for the player's side.
void open_equipment_fli(uint8_t item);
void open_net_fli(uint8_t number);
// 0 when a frame was shown; 1 when the animation had ended (or has no file): nothing shown.
int32_t play_fli_frame(int32_t type);
