#include <algorithm>
#include <bitset>
#include <cstdio>

#include "audio/audio_state.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_startup.h"
#include "audio/sample_cache.h"
#include "audio/sample_fades.h"
#include "audio/samples.h"
#include "shell/start_up_settings.h"

SampleChannel sample_channels[kMaxSampleChannels];

namespace {

bool channels_ready() {
    return digital_ready && SoundAble && sound_on && sample_channel_count > 0;
}

uint32_t status_of(const SampleChannel& c) {
    return c.handle ? AIL_sample_status(c.handle) : static_cast<uint32_t>(KIT_SAMPLE_FREE);
}

bool is(const SampleChannel& c, int32_t owner, int16_t id) {
    return c.owner == owner && c.sample_id == id;
}

// A search that found no channel free, with the kit's count of sample stops when it read the
// statuses: until a sound stops none is free, so the next sounds of a storm are refused
// without asking the kit again.
struct NoneFree {
    bool seen = false;
    uint32_t stops = 0;
    int32_t channels = 0;
} none_free;

bool still_none_free() {
    return none_free.seen && none_free.channels == sample_channel_count &&
           none_free.stops == kit_sample_stops();
}

// The kit's status of every channel, asked once when a search first needs one: a storm of
// new sounds searches all the channels for each of them, and the kit pumps and locks once
// for each question.
class ChannelStatuses {
  public:
    uint32_t of(const SampleChannel& c) {
        if (!read_) read();
        return statuses_[&c - sample_channels];
    }
    // After a search of every channel found none free.
    void remember_none_free() const {
        if (read_) none_free = {true, stops_, sample_channel_count};
    }

  private:
    void read() {
        KitSample* handles[kMaxSampleChannels];
        const int32_t count = std::clamp<int32_t>(sample_channel_count, 0, kMaxSampleChannels);
        for (int32_t i = 0; i < count; ++i) handles[i] = sample_channels[i].handle;
        stops_ = kit_sample_statuses(handles, count, statuses_);
        read_ = true;
    }

    bool read_ = false;
    uint32_t stops_ = 0;
    uint32_t statuses_[kMaxSampleChannels] = {};
};

SampleChannel* first_free(ChannelStatuses& statuses) {
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (statuses.of(*c) == KIT_SAMPLE_DONE) return c;
    }
    statuses.remember_none_free();
    return nullptr;
}

SampleChannel* channel_of(int32_t owner, int16_t id) {
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (is(*c, owner, id)) return c;
    }
    return nullptr;
}

// The channel the mode asks for, or null when nothing is to be started.
SampleChannel* choose_channel(int32_t owner, int16_t id, uint8_t mode) {
    // A restart takes its own channel, busy or not; nothing else takes a busy one.
    if (still_none_free()) return mode == SAMPLE_PLAY_RESTART ? channel_of(owner, id) : nullptr;
    ChannelStatuses statuses;
    switch (mode) {
        case SAMPLE_PLAY_NEW:
            return first_free(statuses);
        case SAMPLE_PLAY_ONCE:
            for (SampleChannel* c = get_first_channel(); c <= get_last_channel(); ++c) {
                if (is(*c, owner, id) && statuses.of(*c) != KIT_SAMPLE_DONE) return nullptr;
            }
            return first_free(statuses);
        case SAMPLE_PLAY_RESTART:
            if (SampleChannel* c = channel_of(owner, id)) return c;
            return first_free(statuses);
        default:  // no other modes exist: nothing is played
            return nullptr;
    }
}

// The first channel of that owner and id whose handle plays, from `from` on.
SampleChannel* playing_channel(int32_t owner, int16_t id, SampleChannel* from) {
    for (SampleChannel* c = from; c && c <= get_last_channel(); ++c) {
        if (is(*c, owner, id) && status_of(*c) == KIT_SAMPLE_PLAYING) return c;
    }
    return nullptr;
}

// The first playing channel of that owner and id for which `differs` holds: a change is
// sent only where it changes something, and the scan passes over the others.
template <typename Differs>
SampleChannel* first_playing_that(int32_t owner, int16_t id, Differs differs) {
    for (SampleChannel* c = playing_channel(owner, id, get_first_channel()); c;
         c = playing_channel(owner, id, c + 1)) {
        if (differs(*c)) return c;
    }
    return nullptr;
}

// A damaged sample image is reported once, then stays silent.
void report_refused(int16_t id) {
    static std::bitset<32768> reported;
    if (id < 0 || reported[static_cast<size_t>(id)]) return;
    reported[static_cast<size_t>(id)] = true;
    std::fprintf(stderr, "game: sound sample %d cannot be played: %s.\n", id, AIL_last_error());
}

}  // namespace

SampleChannel* get_first_channel() {
    return sample_channel_count > 0 ? &sample_channels[0] : nullptr;
}

SampleChannel* get_last_channel() {
    return sample_channel_count > 0 ? &sample_channels[sample_channel_count - 1] : nullptr;
}

SampleChannel* play_sample(int32_t owner, int16_t id, int32_t volume, int32_t pan, uint16_t rate,
                           int8_t loops, uint8_t mode) {
    if (!sound_bit_set() || sample_bank_file < 0 || id < 1 || id >= sample_entry_count)
        return nullptr;
    SampleBlock* block = cache_sample(id);
    if (!block) return nullptr;
    SampleChannel* channel = start_sample_on_channel(owner, id, volume, pan, rate, loops, mode,
                                                     sample_block_data(sample_heap, block),
                                                     static_cast<uint32_t>(block->size));
    if (!channel) return nullptr;
    channel->flags |= SAMPLE_CHANNEL_FROM_CACHE;
    block->flags |= SAMPLE_BLOCK_LOCKED | SAMPLE_BLOCK_PINNED;
    return channel;
}

SampleChannel* start_sample_on_channel(int32_t owner, int16_t id, int32_t volume, int32_t pan,
                                       uint16_t rate, int8_t loops, uint8_t mode,
                                       const uint8_t* image, uint32_t image_bytes) {
    if (!channels_ready()) return nullptr;
    SampleChannel* channel = choose_channel(owner, id, mode);
    if (!channel) return nullptr;
    if (!image) {
        AIL_init_sample(channel->handle);
        return nullptr;
    }
    // The kit counts passes, 0 for endless: -1 loops becomes 0.
    const KitSampleStart how = {volume, pan_enabled != 0, pan, static_cast<uint8_t>(loops + 1)};
    if (!kit_start_sample_file(channel->handle, image, image_bytes, how)) {
        report_refused(id);
        return nullptr;
    }
    channel->owner = owner;
    channel->sample_id = id;
    channel->volume = volume;
    channel->pan = static_cast<uint16_t>(pan);
    channel->rate = rate;
    channel->fade_state = SAMPLE_FADE_NONE;
    channel->fade_end = 0;
    channel->flags = 0;
    return channel;
}

void end_sample(int32_t owner, int16_t id) {
    for (SampleChannel* c = get_first_channel(); c && c <= get_last_channel(); ++c) {
        if (is(*c, owner, id) && c->handle && status_of(*c) != KIT_SAMPLE_DONE) {
            AIL_end_sample(c->handle);
            return;
        }
    }
}

void stop_sample(int32_t owner, int16_t id) {
    if (!sound_bit_set() || !channels_ready()) return;
    end_sample(owner, id);
    for (SampleChannel* c = get_first_channel(); c <= get_last_channel(); ++c) {
        if (c->sample_id == id && c->handle && (c->flags & SAMPLE_CHANNEL_FROM_CACHE) &&
            status_of(*c) == KIT_SAMPLE_PLAYING)
            return;
    }
    if (SampleBlock* block = cached_block(id))
        block->flags &= static_cast<uint16_t>(~(SAMPLE_BLOCK_LOCKED | SAMPLE_BLOCK_PINNED));
}

bool is_sample_playing(int32_t owner, int16_t id, KitSample* handle) {
    if (!channels_ready()) return false;
    if (id == 0 && owner == 0) return handle && AIL_sample_status(handle) == KIT_SAMPLE_PLAYING;
    for (SampleChannel* c = get_first_channel(); c <= get_last_channel(); ++c) {
        if (c->owner != owner || (id != 0 && c->sample_id != id)) continue;
        if (status_of(*c) == KIT_SAMPLE_PLAYING) return true;
    }
    return false;
}

void stop_all_samples() {
    if (!channels_ready()) return;
    stop_sample_fades();
    for (SampleChannel* c = get_first_channel(); c <= get_last_channel(); ++c) {
        if (c->handle) AIL_end_sample(c->handle);
        c->sample_id = 0;
        c->owner = 0;
        c->fade_state = SAMPLE_FADE_NONE;
        c->fade_end = 0;
    }
    stop_sample_chain();
}

void set_sample_volume(int32_t owner, int16_t id, int16_t volume) {
    if (!channels_ready() || volume < 0 || volume > 127) return;
    if (SampleChannel* c = first_playing_that(
            owner, id, [&](const SampleChannel& c) { return c.volume != volume; })) {
        AIL_set_sample_volume(c->handle, volume);
        c->volume = volume;
    }
}

void set_sample_pan(int32_t owner, int16_t id, uint16_t pan) {
    if (!channels_ready()) return;
    if (SampleChannel* c =
            first_playing_that(owner, id, [&](const SampleChannel& c) { return c.pan != pan; })) {
        AIL_set_sample_pan(c->handle, pan);
        c->pan = pan;
    }
}

void set_sample_rate(int32_t owner, int16_t id, int16_t percent) {
    if (!channels_ready() || percent <= 0) return;
    if (SampleChannel* c = first_playing_that(
            owner, id, [&](const SampleChannel& c) { return c.rate != percent; })) {
        AIL_set_sample_playback_rate(c->handle,
                                     static_cast<int32_t>(sound_base_rate * percent / 100));
        c->rate = static_cast<uint16_t>(percent);
    }
}

void stop_sample_looping(int32_t owner, int16_t id) {
    if (!channels_ready()) return;
    if (SampleChannel* c = playing_channel(owner, id, get_first_channel()))
        AIL_set_sample_loop_count(c->handle, 1);
}
