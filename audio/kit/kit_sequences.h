// XMIDI sequences of the music driver: one handle per sequence, its status, volume, tempo and
// channel messages, and the trigger callback of the XMIDI callback controller.
#pragma once

#include <cstdint>

struct KitMusicDriver;
struct KitSequence;

enum KitSequenceStatus : uint32_t {
    KIT_SEQUENCE_FREE = 1,
    KIT_SEQUENCE_DONE = 2,
    KIT_SEQUENCE_PLAYING = 4,
    KIT_SEQUENCE_STOPPED = 8,
};

KitSequence* AIL_allocate_sequence_handle(KitMusicDriver* driver);
void AIL_release_sequence_handle(KitSequence* sequence);
// Takes sequence number `number` of the XMIDI image (read in place); 1, or 0 when refused.
int32_t AIL_init_sequence(KitSequence* sequence, const void* image, int32_t number);
void AIL_start_sequence(KitSequence* sequence);
void AIL_stop_sequence(KitSequence* sequence);
void AIL_resume_sequence(KitSequence* sequence);
void AIL_end_sequence(KitSequence* sequence);
uint32_t AIL_sequence_status(KitSequence* sequence);
// Moves the volume (0..127) or the tempo (percent) to the value over the time in ms.
void AIL_set_sequence_volume(KitSequence* sequence, int32_t volume, int32_t milliseconds);
void AIL_set_sequence_tempo(KitSequence* sequence, int32_t percent, int32_t milliseconds);
void AIL_set_XMIDI_master_volume(KitMusicDriver* driver, int32_t volume);
// A channel voice message (status byte with its channel, two data bytes) sent as if the
// sequence had played it.
void AIL_send_channel_voice_message(KitMusicDriver* driver, KitSequence* sequence, int32_t status,
                                    int32_t data_1, int32_t data_2);
using KitTriggerCallback = void (*)(KitSequence* sequence, int32_t channel, int32_t value);
KitTriggerCallback AIL_register_trigger_callback(KitSequence* sequence,
                                                 KitTriggerCallback callback);
