/*
 * Drives fades from a timer callback and chains from an end-of-sample callback. start_sample_fade
 * writes the target, direction and step into the sample's channel and starts the timer if no fade
 * is running; step_sample_fades then moves each fading channel until none is left. The chain keeps
 * its queue in the user data slots of its own handle, with chain_index naming the next slot to
 * play. chain_busy keeps the callback from advancing while the queue is being changed.
 */
#include "audio/sample_fades.h"

#include <algorithm>

#include "audio/audio_state.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_timers.h"
#include "audio/samples.h"
#include "audio/sound_banks.h"

namespace {

// At 20 ticks a second, 3 steps a tick take a volume from 127 to 0 in 43 ticks, a little over two
// seconds.
constexpr uint8_t kDefaultFadeStep = 3;
constexpr int32_t kFileBlock = 1;

KitTimer fade_timer = kNoKitTimer;
bool fade_running = false;
bool fade_stop_requested = false;

KitSample* chain_handle = nullptr;
int32_t chain_index = 0;
bool chain_busy = false;

bool sound_ready() {
    return digital_ready && SoundAble && sound_on;
}

void clear_fade(SampleChannel& c) {
    c.fade_state = SAMPLE_FADE_NONE;
    c.fade_end = 0;
}

void clear_every_fade() {
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) clear_fade(*c);
}

void release_fade_timer() {
    if (fade_timer != kNoKitTimer) AIL_release_timer_handle(fade_timer);
    fade_timer = kNoKitTimer;
}

// One tick of one channel's fade: up to fade_step volume steps towards the target.
void step_fade(SampleChannel& c) {
    const bool rising = c.fade_state == SAMPLE_FADE_RISING;
    const int32_t target = c.fade_target;
    // Arrival is noticed one tick after the target volume was set. From 10 to 0 at step 3 the
    // ticks give 7, 4, 1 and 0, and the fifth ends the sample if asked and clears the fade.
    if (rising ? target <= c.volume : target >= c.volume) {
        if (c.fade_end) AIL_end_sample(c.handle);
        clear_fade(c);
        return;
    }
    for (int step = 0; step < c.fade_step; ++step) {
        c.volume += rising ? 1 : -1;
        // Stopping on the exact value keeps a step that does not divide the distance from
        // overshooting the target.
        if (c.volume == target || c.volume == (rising ? kLoudest : 0)) break;
    }
    AIL_set_sample_volume(c.handle, c.volume);
}

}  // namespace

void start_sample_fade(int32_t owner, int16_t id, int32_t target, uint8_t speed, uint8_t end) {
    if (!sound_ready() || id > get_bank_sample_count()) return;
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (c->owner != owner || c->sample_id != id || !c->handle ||
            AIL_sample_status(c->handle) == KIT_SAMPLE_DONE)
            continue;
        target = std::min(target, kLoudest);
        if (target == c->volume) return;
        c->fade_target = static_cast<uint16_t>(target);
        c->fade_end = end;
        // The direction is fixed here from the volume at this moment: 100 to 40 falls, 40 to 100
        // rises.
        c->fade_state = target < c->volume ? SAMPLE_FADE_FALLING : SAMPLE_FADE_RISING;
        c->fade_step = speed >= 1 && speed <= 5 ? speed : kDefaultFadeStep;
        break;
    }
    // With the timer already ticking, the next tick picks up the new fade from its channel.
    if (fade_running) return;
    fade_stop_requested = false;
    fade_running = true;
    fade_timer = AIL_register_timer(step_sample_fades);
    AIL_set_timer_frequency(fade_timer, kSampleFadeHz);
    AIL_start_timer(fade_timer);
}

void step_sample_fades() {
    if (!sound_ready()) {
        fade_stop_requested = true;
        fade_running = false;
        clear_every_fade();
        return;
    }
    // Tested before the scan, so the timer is released in a later tick than the one that raised
    // the request.
    if (fade_stop_requested) {
        release_fade_timer();
        return;
    }
    bool any = false;
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (c->fade_state == SAMPLE_FADE_NONE) continue;
        any = true;
        // A sample that stopped by itself loses its fade here, so step_fade works only on playing
        // ones.
        if (AIL_sample_status(c->handle) != KIT_SAMPLE_PLAYING) {
            clear_fade(*c);
            continue;
        }
        step_fade(*c);
    }
    if (!any) {
        fade_stop_requested = true;
        fade_running = false;
    }
}

// Volumes stay where the last tick left them, and a pending end is dropped, so a sample that was
// fading out plays on.
void stop_sample_fades() {
    release_fade_timer();
    fade_running = false;
    fade_stop_requested = false;
    clear_every_fade();
}

void start_sample_chain(const int16_t (&samples)[kChainLength]) {
    if (!sound_ready()) return;
    // The handle is allocated once and reused by later chains.
    if (!chain_handle) chain_handle = AIL_allocate_sample_handle(digital_driver);
    if (!chain_handle) return;
    // If ending the old sample calls the callback, play_next_chained_sample returns at once
    // instead of playing from a half-filled queue.
    chain_busy = true;
    AIL_end_sample(chain_handle);
    for (int i = 0; i < kChainLength; ++i) AIL_set_sample_user_data(chain_handle, i, samples[i]);
    chain_index = 0;
    // Must be cleared before the call below, which would otherwise refuse to play.
    chain_busy = false;
    play_next_chained_sample();
}

void play_next_chained_sample() {
    if (chain_busy || !chain_handle || chain_index >= kChainLength) return;
    const int32_t number = AIL_sample_user_data(chain_handle, chain_index);
    uint32_t size = 0;
    const uint8_t* image = whole_bank_sample(number, &size);
    if (!image) return;  // 0 ends the chain, and so does a number the bank does not hold
    AIL_init_sample(chain_handle);
    // Registered again for each sample, after the handle has been initialised.
    AIL_register_EOS_callback(chain_handle, [](KitSample*) { play_next_chained_sample(); });
    AIL_set_sample_file(chain_handle, image, size, kFileBlock);
    // Advanced before the start, so the callback finds the following slot. After the eighth sample
    // the index is 8 and the chain is over.
    ++chain_index;
    AIL_start_sample(chain_handle);
}

void stop_sample_chain() {
    if (!chain_handle) return;
    chain_busy = true;  // until the next chain starts
    AIL_register_EOS_callback(chain_handle, nullptr);
    AIL_end_sample(chain_handle);
    for (int i = 0; i < kChainLength; ++i) AIL_set_sample_user_data(chain_handle, i, 0);
}

// Makes no kit call, as the handles are no longer valid; the null chain_handle makes the next
// chain allocate a new one.
void forget_fade_timer_and_chain() {
    chain_handle = nullptr;
    chain_index = 0;
    chain_busy = false;
    fade_timer = kNoKitTimer;
    fade_running = fade_stop_requested = false;
}
