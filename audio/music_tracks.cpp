/*
 * Plays one track at a time on the shared music_sequence and keeps its state in
 * current_music_track, music_tempo and music_layer. Starting a track clears the old sequence and
 * layer, prepares the channels and registers the trigger callback. While the track plays, its
 * triggers mark the layer channels, and only then can set_music_layer start a timer whose ticks
 * move their expression level. Stopping a track, or the track ending during a fade, releases that
 * timer and returns the layer to quiet.
 */
#include "audio/music_tracks.h"

#include "audio/audio_state.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_timers.h"
#include "audio/kit/kit_xmidi.h"
#include "audio/sound_banks.h"

uint16_t current_music_track = 0;
int32_t music_tempo = 100;
// The step starts at -1 to match the quiet target; set_music_layer negates it, so the first fade
// goes up.
MusicLayer music_layer = {kMusicLayerQuiet, -1, 0, kNoKitTimer, 0, 0, 0, {}};

namespace {

constexpr uint32_t kLayerHz = 30;
constexpr int32_t kFastestLayer = 4;
constexpr uint8_t kBankSelect = 0, kModulation = 1, kExpression = 11;
constexpr uint8_t kReverb = 91, kChorus = 93, kLayerModeControl = 107;
constexpr uint8_t kPitchBendCentre = 64;
constexpr int32_t kTriggerLayerChannel = 0, kTriggerSecondBank = 1;

bool music_usable() {
    return music_ready && MusicAble && music_on;
}

// The track number stays set after a track runs out, so the kit's status has to be asked as well.
bool track_playing() {
    return current_music_track != 0 && AIL_sequence_status(music_sequence) != KIT_SEQUENCE_DONE;
}

void send_control(int channel, uint8_t controller, uint8_t value) {
    AIL_send_channel_voice_message(music_driver, music_sequence, kControl | channel, controller,
                                   value);
}

// Forgetting the handle makes a second call harmless, so callers need not know whether a fade is
// running.
void release_layer_timer() {
    if (music_layer.timer != kNoKitTimer) AIL_release_timer_handle(music_layer.timer);
    music_layer.timer = kNoKitTimer;
}

// Leaves the timer to the caller. Old channel_flags may remain, but with channels_present at 0 no
// fade can start, and reset_channels clears them at the next start.
void reset_layer() {
    music_layer.channels_present = 0;
    music_layer.timer_active = 0;
    music_layer.stop_request = 0;
    music_layer.target = kMusicLayerQuiet;
    music_layer.level = 0;
    music_layer.step = -1;
}

// Every channel back to a quiet start: no layer, silent until the track sets its volumes.
void reset_channels() {
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        music_layer.channel_flags[channel] = 0;
        send_control(channel, kBankSelect, 0);
        send_control(channel, kChannelVolume, 0);
        // Pitch bend takes two 7-bit halves, low first: 0 and 64 make 64 * 128 = 8192, the middle
        // of the 14-bit range.
        AIL_send_channel_voice_message(music_driver, music_sequence, kPitchBend | channel, 0,
                                       kPitchBendCentre);
        send_control(channel, kExpression, kLoudest);
        send_control(channel, kModulation, 0);
        send_control(channel, kReverb, 0);
        send_control(channel, kChorus, 0);
        send_control(channel, kLayerModeControl, 0);
    }
}

void end_sequence_unless_done() {
    if (AIL_sequence_status(music_sequence) != KIT_SEQUENCE_DONE) {
        AIL_stop_sequence(music_sequence);
        AIL_end_sequence(music_sequence);
    }
}

}  // namespace

void start_music_track(uint16_t track, uint8_t volume) {
    if (!music_usable()) return;
    // Since the number outlives the track, asking again for a track that has run out does nothing
    // until stop_music_track clears it or another track starts.
    if (track > get_music_track_count() || track == current_music_track) return;
    // The timer goes first, so that no fade tick sends levels to the sequence while it is being
    // replaced.
    release_layer_timer();
    reset_layer();
    if (track_playing()) {
        AIL_stop_sequence(music_sequence);
        AIL_end_sequence(music_sequence);
        current_music_track = 0;
    }
    uint32_t size = 0;
    const uint8_t* image = music_track_image(track, &size);
    AIL_init_sequence(music_sequence, image, size, 0);
    // Registered before the start so that triggers at the very beginning of the track are caught;
    // the channels are reset before it too, or the reset would wipe the track's own settings.
    AIL_register_trigger_callback(music_sequence, handle_music_trigger);
    reset_channels();
    if (volume < kLoudest) AIL_set_sequence_volume(music_sequence, volume, 0);
    AIL_start_sequence(music_sequence);
    current_music_track = track;
    music_tempo = kNormalTempo;
}

void stop_music_track() {
    if (!music_usable() || current_music_track == 0) return;
    release_layer_timer();
    reset_layer();
    end_sequence_unless_done();
    current_music_track = 0;
}

void set_music_volume(int32_t milliseconds, int32_t volume) {
    // A track that has run out is refused as well. The kit takes the volume before the time, the
    // reverse of this function's order.
    if (!music_usable() || volume < 0 || volume > kLoudest || !track_playing()) return;
    AIL_set_sequence_volume(music_sequence, volume, milliseconds);
}

void set_music_layer(int32_t target, int32_t speed) {
    if (target != kMusicLayerQuiet && target != kMusicLayerLoud) return;
    if (!music_usable() || layer_mode == 1 || !music_layer.channels_present || !track_playing() ||
        target == music_layer.target)
        return;
    release_layer_timer();
    music_layer.target = static_cast<uint8_t>(target);
    // Target and step change together: a target equal to the current one was refused above, so
    // negating always points the step at the new target. The level is kept, and a fade reversed at
    // 40 goes on from 40.
    music_layer.step = static_cast<int8_t>(-music_layer.step);
    music_layer.timer_active = 1;
    music_layer.stop_request = 0;
    music_layer.timer = AIL_register_timer(step_music_layer_fade);
    const bool known_speed = speed >= 1 && speed <= kFastestLayer;
    // A full fade takes 127 steps: about 4.2 seconds at speed 1 (30 Hz) and 1.1 at speed 4 (120
    // Hz).
    AIL_set_timer_frequency(music_layer.timer,
                            known_speed ? kLayerHz * static_cast<uint32_t>(speed) : kLayerHz);
    AIL_start_timer(music_layer.timer);
}

void set_music_tempo(int32_t percent, int32_t milliseconds) {
    if (!music_usable() || percent == music_tempo || current_music_track == 0) return;
    AIL_set_sequence_tempo(music_sequence, percent, milliseconds);
    // Records the goal at once, even while the kit is still moving towards it, so a repeated call
    // with the same percentage does not restart the change.
    music_tempo = percent;
}

void reset_music_tempo() {
    if (!music_usable() || music_tempo == kNormalTempo || current_music_track == 0) return;
    AIL_set_sequence_tempo(music_sequence, kNormalTempo, 0);
    music_tempo = kNormalTempo;
}

void handle_music_trigger(KitSequence* sequence, int32_t channel, int32_t value) {
    if (!music_usable() || channel < 0 || channel >= kMusicChannels) return;
    if (value == kTriggerLayerChannel) {
        // In this mode the channel is not marked as a layer; it gets controller 107 instead and
        // set_music_layer refuses to fade.
        if (layer_mode == 1) {
            send_control(channel, kLayerModeControl, kLoudest);
            return;
        }
        // The marked channel falls silent here and is heard once a fade raises its expression.
        send_control(channel, kExpression, 0);
        music_layer.channel_flags[channel] = 1;
        music_layer.channels_present = 1;
    } else if (value == kTriggerSecondBank) {
        // The sequence is halted while the bank changes, then goes on from where it stopped.
        AIL_stop_sequence(sequence);
        AIL_send_channel_voice_message(music_driver, sequence, kControl | channel, kBankSelect, 1);
        AIL_resume_sequence(sequence);
    }
}

void step_music_layer_fade() {
    if (!music_ready || !music_on || !track_playing()) {
        release_layer_timer();
        music_layer.timer_active = 0;
        music_layer.target = kMusicLayerQuiet;
        music_layer.level = 0;
        music_layer.step = -1;
        return;
    }
    if (music_layer.stop_request) {
        release_layer_timer();
        return;
    }
    // Testing before stepping keeps the level within 0 to 127. The end takes two more ticks: after
    // a fade from 0, tick 127 reaches the top, tick 128 sets stop_request and tick 129 releases
    // the timer.
    if ((music_layer.level == kLoudest && music_layer.target == kMusicLayerLoud) ||
        (music_layer.level == 0 && music_layer.target == kMusicLayerQuiet)) {
        music_layer.stop_request = 1;
        music_layer.timer_active = 0;
        return;
    }
    if (!music_layer.timer_active) return;
    music_layer.level = static_cast<uint8_t>(music_layer.level + music_layer.step);
    for (int channel = 0; channel < kMusicChannels; ++channel) {
        if (music_layer.channel_flags[channel])
            send_control(channel, kExpression, music_layer.level);
    }
}

void forget_music_track() {
    // Dropped without a release, because the kit that owned the handle is gone; reset_layer does
    // not touch it.
    music_layer.timer = kNoKitTimer;
    reset_layer();
    current_music_track = 0;
    music_tempo = kNormalTempo;
}
