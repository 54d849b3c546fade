// The four slot writers: one per input channel, identical but for the slot they fill.
#include "mission_ui/command_slots.h"
#include "sim/person_orders.h"
#include "view/camera.h"

namespace {

constexpr uint16_t kZoomOfWeapon = 120;  // the view takes the zoom of the weapon's range

// How many words after the order itself a code uses: thing first, then word1, then word2 and word3
// together. There is no count of 3. The result -1 marks an unknown code, which write_slot treats
// differently from 0.
int32_t stored_words(uint16_t code) {
    switch (code) {
        // One word, so an empty order still overwrites the slot's thing.
        case ORDER_NONE:
            return 1;
        // Zero words still means a known code: the order is written, and thing and the other words
        // keep what the slot held.
        case ORDER_PLAYER_QUIT:
            return 0;
        case ORDER_GO_TO_POINT:
        case ORDER_WALK_DIRECTION:
        case 24:
        case ORDER_RUN_DIRECTION:
        case ORDER_FIRE_AT_POINT:
        case ORDER_PLANT_MINE:
        case ORDER_GO_TO_FACE_POINT:
        case ORDER_RUN_TO_POINT:
        case ORDER_RUN_TO_FACE_POINT:
        case ORDER_RUN_PLANT_MINE:
        case ORDER_RUN_FIRE_AT_POINT:
        case ORDER_FORMATION_MOVE:
        case ORDER_FIRE_AT_FACE_POINT:
        case ORDER_RUN_FIRE_AT_FACE_POINT:
        case ORDER_PLANT_MINE_ON_FACE:
        case ORDER_RUN_PLANT_MINE_ON_FACE:
            return 4;
        case ORDER_NEXT_WEAPON:
        case ORDER_DROP_CURRENT_WEAPON:
        case 15:
        case ORDER_PICK_UP_ITEM:
        case ORDER_ENTER_VEHICLE:
        case ORDER_EXIT_VEHICLE:
        case ORDER_SELECT_AGENT:
        case ORDER_PREVIOUS_WEAPON:
        case ORDER_ADD_PROTECTOR:
        case ORDER_TOGGLE_PROTECTORS:
        case ORDER_FIRE_AT_THING:
        case ORDER_GET_ITEM:
        case ORDER_SELECT_WEAPON:
        case ORDER_DROP_WEAPON:
        case ORDER_SET_MOOD:
        case ORDER_USE_VEHICLE:
        case ORDER_GO_TO_PERSON:
        case ORDER_SET_PLAYER_WORD:
        case ORDER_RUN_TO_VEHICLE:
        case ORDER_RUN_GET_ITEM:
        case ORDER_TOGGLE_SHIELD:
        case ORDER_GROUP_SELECT_WEAPON:
        case 51:
        case ORDER_SET_GROUP_MOOD:
            return 2;
        case ORDER_USE_MEDIKIT:
        case ORDER_RECALL_SQUAD:
        case ORDER_STORE_SQUAD:
        case ORDER_CHAT_KEY:
        case ORDER_SELF_DESTRUCT:
            return 1;
        default:
            return -1;
    }
}

// Compares bare codes, so the caller must mask the order first.
bool resets_zoom(uint16_t code) {
    return code == ORDER_NEXT_WEAPON || code == ORDER_PREVIOUS_WEAPON ||
           code == ORDER_SELECT_WEAPON || code == ORDER_GROUP_SELECT_WEAPON || code == 51;
}

// Slot picks both the entry of last_order and the slot of the packet, so the two stay in step. The
// packet is written only for a known code and a non-null pointer; last_order and the zoom do not
// depend on the pointer.
template <int Slot>
void write_slot(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1, int16_t word2,
                int16_t word3) {
    // Only the low byte is remembered: an order of 0x0123 is kept as 0x23. This happens before the
    // code is checked, so unknown orders are recorded too.
    local_player_record().last_order[Slot] = static_cast<uint8_t>(order);
    // The masked code serves only to choose a case; the slot receives the full order with its
    // other bits.
    const uint16_t code = order & kOrderCodeMask;
    const int32_t words = stored_words(code);
    if (words >= 0 && packet != nullptr) {
        CommandSlot& slot = packet->slots[Slot];
        slot.order = order;
        // The tests add up: a count of 2 stores thing and word1, a count of 4 stores all four
        // words. Words beyond the count are not cleared, so a reader must go by the order's count
        // and not by what lies in them.
        if (words >= 1) slot.thing = thing;
        if (words >= 2) slot.word1 = word1;
        if (words >= 4) {
            slot.word2 = word2;
            slot.word3 = word3;
        }
    }
    // zoom_setting is the wanted zoom of the view (alias camera_wanted_zoom).
    if (resets_zoom(code)) zoom_setting = kZoomOfWeapon;
}

}  // namespace

// Does no masking of its own; pass the code as write_slot does, after kOrderCodeMask.
int32_t order_word_count(uint16_t code) {
    return stored_words(code);
}

// The four writers are plain functions of one signature so that command_slot_writer can hand them
// out as pointers.
void write_command_slot_0(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3) {
    write_slot<0>(packet, order, thing, word1, word2, word3);
}

void write_command_slot_1(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3) {
    write_slot<1>(packet, order, thing, word1, word2, word3);
}

void write_command_slot_2(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3) {
    write_slot<2>(packet, order, thing, word1, word2, word3);
}

void write_command_slot_3(CommandPacket* packet, uint16_t order, int16_t thing, int16_t word1,
                          int16_t word2, int16_t word3) {
    write_slot<3>(packet, order, thing, word1, word2, word3);
}

CommandWriter command_slot_writer(int32_t slot) {
    constexpr CommandWriter kWriters[kAgentSlots] = {write_command_slot_0, write_command_slot_1,
                                                     write_command_slot_2, write_command_slot_3};
    // The mask keeps the index within the four writers for any input: 4 gives slot 0 and -1 gives
    // slot 3. A wrong slot number therefore picks another agent's writer instead of failing.
    return kWriters[slot & 3];
}
