// XMIDI sequences of the music driver: one handle per sequence, its status, volume, tempo and
// channel messages, and the trigger callback of the XMIDI callback controller.
//
// A playing sequence is advanced by the mixer, in ticks of 1/120 s at tempo 100 %, so its
// events sound at the place in the mixer's output where they fall: the events of tick n sound
// from output frame ceil(n x rate x 100 / (120 x tempo)) after the start at the mixer's rate
// (kit_xmidi.h gives the events). The sequences share the synthesiser's 16 channels, a
// sequence's channel n playing on the synthesiser's channel n. A sequence's volume scales the
// channel volume (controller 7) that its events set, and so does the driver's master volume:
// the synthesiser gets controller 7 = track's value x volume x master / 127². Volume and tempo
// move to a new value in a straight line over the time asked, in output frames. Stopping or
// ending a sequence ends its notes at once; a note's end comes from its duration.
#pragma once

#include <cstdint>
// Volumes of samples, sequences and drivers run from 0 to the loudest; tempo is in per cent.
inline constexpr int32_t kLoudest = 127;
inline constexpr int32_t kNormalTempo = 100;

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
// Ends any playing and takes sequence `number` of the XMIDI image of image_bytes bytes, read
// now; volume from the preference, tempo 100 %, no trigger callback, status 2. 1, or 0 when
// the image is refused (the reason in AIL_last_error; the sequence then has nothing to play).
int32_t AIL_init_sequence(KitSequence* sequence, const void* image, uint32_t image_bytes,
                          int32_t number);
// Plays from the start.
void AIL_start_sequence(KitSequence* sequence);
void AIL_stop_sequence(KitSequence* sequence);
void AIL_resume_sequence(KitSequence* sequence);
void AIL_end_sequence(KitSequence* sequence);
uint32_t AIL_sequence_status(KitSequence* sequence);
// Moves the volume (0..127) or the tempo (percent) to the value over the time in ms.
void AIL_set_sequence_volume(KitSequence* sequence, int32_t volume, int32_t milliseconds);
void AIL_set_sequence_tempo(KitSequence* sequence, int32_t percent, int32_t milliseconds);
void AIL_set_XMIDI_master_volume(KitMusicDriver* driver, int32_t volume);
// A channel voice message (status byte with its channel, two data bytes) sent now as if the
// sequence had played it; with no sequence it goes to the synthesiser as it stands.
void AIL_send_channel_voice_message(KitMusicDriver* driver, KitSequence* sequence, int32_t status,
                                    int32_t data_1, int32_t data_2);
// Runs for each trigger event of the sequence, at the first pump after the mixer played it;
// it is dropped when the sequence is initialised again before then. Returns the previous one.
using KitTriggerCallback = void (*)(KitSequence* sequence, int32_t channel, int32_t value);
KitTriggerCallback AIL_register_trigger_callback(KitSequence* sequence,
                                                 KitTriggerCallback callback);
