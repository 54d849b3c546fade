/*
 * Plays XMIDI event lists into the kit's synthesiser in step with the output frames being mixed.
 * The AIL_ calls pump first, then change a fixed pool of sequences under the kit's lock.
 * kit_render_music plays the ticks that are due, renders sound up to the nearest next tick of a
 * playing sequence and moves the tempo and volume ramps, again and again until the block is full.
 * Triggers met on the way go into a shared array, and kit_deliver_sequence_events later runs their
 * callbacks without holding the lock. A handle must be given events by AIL_init_sequence before
 * AIL_start_sequence has an effect.
 */
#include "audio/kit/kit_sequences.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

#include "audio/kit/kit_internal.h"
#include "audio/kit/kit_xmidi.h"

namespace {

constexpr int kSequences = 8;
constexpr int kChannels = 16;
constexpr int kNotes = 128;  // notes of one sequence sounding at once; more are not played
constexpr int kLoopDepth = 4;
constexpr int kTriggerRing = 64;
constexpr uint8_t kDefaultChannelVolume = 100;
// Lies outside the 0..127 range of controller data, so the first volume worked out for a channel
// counts as a change and is sent.
constexpr uint8_t kNothingSent = 0xFF;
// At 44100 Hz a tick needs 100 x 44100 = 4410000 and each frame at tempo 100 adds 12000, which
// makes 367.5 frames. The remainder stays in the phase, so ticks take 368 and 367 frames in turn
// and do not drift.
constexpr uint64_t kPhasePerTick = 100;  // x the rate: frames x 120 x tempo reach a tick

// A value that moves to its target in a straight line over a number of output frames.
struct Ramp {
    int32_t value, from, target;
    uint64_t elapsed, length;

    // Starts from the present value, so a new target set in mid-ramp causes no jump. With 0 frames
    // the value is at its target at once, which also keeps advance() from dividing by a zero
    // length.
    void set(int32_t new_target, uint64_t frames) {
        from = value;
        target = new_target;
        elapsed = 0;
        length = frames;
        if (frames == 0) value = target;
    }
    // True when the value changed.
    bool advance(uint64_t frames) {
        if (value == target) return false;
        elapsed = std::min(elapsed + frames, length);
        const int32_t old = value;
        // From 100 to 0 over 1000 frames, 250 frames in: 100 + (-100 x 250 / 1000) = 75. The
        // division rounds towards the starting value, so the target is reached only when elapsed
        // equals length.
        value = from + static_cast<int32_t>(int64_t{target - from} * static_cast<int64_t>(elapsed) /
                                            static_cast<int64_t>(length));
        return value != old;
    }
};

struct Note {
    uint8_t channel, key;
    uint64_t off_tick;
};

struct Loop {
    size_t start;  // the event behind the FOR
    uint32_t passes_left;
    bool forever;
    uint64_t pass_tick;  // when the pass now playing began
};

struct Trigger {
    KitSequence* sequence;
    // The sequence's generation when the trigger was queued; delivery drops the trigger if the two
    // no longer match.
    uint32_t generation;
    int32_t channel, value;
};

}  // namespace

struct KitSequence {
    bool allocated;
    uint32_t status;
    std::vector<XmidiEvent> events;
    size_t next;    // the event to play next
    uint32_t wait;  // ticks until it plays
    uint64_t tick;  // ticks since the start
    // Progress towards the next tick in the units of kPhasePerTick; a tick is due once it reaches
    // 100 x the rate.
    uint64_t phase;
    Ramp volume;
    Ramp tempo;
    uint8_t channel_volume[kChannels];  // as the track set it
    uint8_t sent_volume[kChannels];     // as the synthesiser has it
    Note notes[kNotes];
    int note_count;
    Loop loops[kLoopDepth];
    int loop_depth;
    KitTriggerCallback trigger;
    // Goes up whenever the handle is initialised, released or reset, and survives the clearing of
    // the other fields. Starting again leaves it alone, so triggers already queued are still
    // delivered after a restart.
    uint32_t generation;
};

namespace {

KitSequence sequences[kSequences];
Trigger triggers[kTriggerRing];
// Written under the kit's lock; read without it first, so that a pump with nothing to deliver
// (nearly every one) takes no lock.
std::atomic<int> trigger_count = 0;

bool usable(const KitSequence* s) {
    return s && s >= sequences && s < sequences + kSequences && s->allocated;
}

uint32_t music_rate() {
    return kit.digital.installed && kit.digital.rate ? kit.digital.rate : kKitDefaultRate;
}

// 500 ms at 22050 Hz gives 11025 frames. Zero or negative times give 0, which Ramp::set takes as
// an immediate change.
uint64_t frames_of(int32_t milliseconds) {
    return milliseconds <= 0 ? 0 : uint64_t(milliseconds) * music_rate() / 1000;
}

void send(uint8_t status, uint8_t data_1, uint8_t data_2) {
    if (kit.music.synth) kit.music.synth->send(status, data_1, data_2);
}

// Controller 7 of one channel as the volumes make it: sent when asked, or when the
// synthesiser has another value.
void send_channel_volume(KitSequence& s, int channel, bool always = false) {
    const int32_t master = std::clamp(kit.music.master_volume, 0, kLoudest);
    // Multiplies everything before the one division, so rounding happens once: track 100, sequence
    // 64, master 127 gives 812800 / 16129 = 50.
    const auto scaled = static_cast<uint8_t>(int64_t{s.channel_volume[channel]} *
                                             std::clamp(s.volume.value, 0, kLoudest) * master /
                                             (kLoudest * kLoudest));
    // sent_volume records only what this sequence sent. Another sequence may have changed the
    // shared channel since, which is why a volume set by the track itself goes out even when it
    // looks unchanged.
    if (scaled == s.sent_volume[channel] && !always) return;
    s.sent_volume[channel] = scaled;
    send(static_cast<uint8_t>(kControl | channel), kChannelVolume, scaled);
}

void send_every_channel_volume(KitSequence& s) {
    for (int channel = 0; channel < kChannels; ++channel) send_channel_volume(s, channel);
}

// Must run before the note list is dropped or the tick count goes back to 0, or the synthesiser
// would never get the note-offs for the notes still sounding.
void end_notes(KitSequence& s) {
    for (int i = 0; i < s.note_count; ++i)
        send(static_cast<uint8_t>(kNoteOff | s.notes[i].channel), s.notes[i].key, 0);
    s.note_count = 0;
}

void end_notes_due(KitSequence& s) {
    int kept = 0;
    for (int i = 0; i < s.note_count; ++i) {
        const Note& note = s.notes[i];
        if (note.off_tick <= s.tick) {
            send(static_cast<uint8_t>(kNoteOff | note.channel), note.key, 0);
        } else {
            // Closes the gaps in place; kept never passes i, so no note is overwritten before it
            // has been looked at.
            s.notes[kept++] = note;
        }
    }
    s.note_count = kept;
}

void rewind(KitSequence& s) {
    s.next = 0;
    s.wait = s.events.empty() ? 0 : s.events[0].delay;
    s.tick = 0;
    s.loop_depth = 0;
    // The rate given to kit_render_music must not be above music_rate() for this to hold.
    s.phase = kPhasePerTick * music_rate();  // the first tick is due at once
}

void go_to(KitSequence& s, size_t event) {
    s.next = event;
    s.wait = event < s.events.size() ? s.events[event].delay : 0;
}

void play_note(KitSequence& s, const XmidiEvent& e) {
    // A note that cannot be recorded is not sent either, since nothing would end it later.
    if (s.note_count == kNotes) return;
    // A duration of 0 still sounds for one tick, because ended notes are looked for only at the
    // start of a tick.
    s.notes[s.note_count++] = {static_cast<uint8_t>(e.status & 0x0F), e.data_1,
                               s.tick + e.duration};
    send(e.status, e.data_1, e.data_2);
}

void queue_trigger(KitSequence& s, int32_t channel, int32_t value) {
    const int count = trigger_count.load(std::memory_order_relaxed);
    if (!s.trigger || count == kTriggerRing) return;
    // The entry is filled in before the count that makes it visible is raised. The callback itself
    // is not stored, only looked up on delivery.
    triggers[count] = {&s, s.generation, channel, value};
    trigger_count.store(count + 1, std::memory_order_release);
}

void begin_loop(KitSequence& s, uint8_t passes) {
    if (s.loop_depth == kLoopDepth) return;
    s.loops[s.loop_depth++] = {s.next, passes, passes == 0, s.tick};
}

// NEXT or BREAK. A pass that took no time ends its loop, so that a loop can never spin
// within one tick.
void end_of_loop_pass(KitSequence& s, uint8_t value) {
    if (s.loop_depth == 0) return;
    Loop& loop = s.loops[s.loop_depth - 1];
    // The order of the tests matters: a pass is counted off only for a NEXT that would repeat, and
    // never in an endless loop, whose passes_left starts at 0 and would wrap. A FOR of 3 goes 3,
    // 2, 1 with two jumps back, and the third NEXT reaches 0 and plays on: three passes.
    const bool next = value >= kXmidiNextOrBreak && loop.pass_tick != s.tick &&
                      (loop.forever || --loop.passes_left > 0);
    if (!next) {
        --s.loop_depth;
        return;
    }
    loop.pass_tick = s.tick;
    go_to(s, loop.start);
}

// A controller of the driver's own, or one for the synthesiser.
void play_controller(KitSequence& s, const XmidiEvent& e) {
    const int channel = e.status & 0x0F;
    switch (e.data_1) {
        case kXmidiFor:
            begin_loop(s, e.data_2);
            return;
        case kXmidiNext:
            end_of_loop_pass(s, e.data_2);
            return;
        case kXmidiTrigger:
            queue_trigger(s, channel, e.data_2);
            return;
        case kChannelVolume:
            s.channel_volume[channel] = e.data_2;
            send_channel_volume(s, channel, true);
            return;
        default:
            if ((e.data_1 >= 110 && e.data_1 <= 115) || e.data_1 == 118 || e.data_1 == 120) return;
            send(e.status, e.data_1, e.data_2);
    }
}

// Plays the event at s.next and moves on.
void play_event(KitSequence& s) {
    const XmidiEvent& e = s.events[s.next];
    // Moves on before the event acts: begin_loop stores s.next as the start of the loop body, and
    // end_of_loop_pass replaces it to jump back. Done afterwards, this step would undo the jump.
    go_to(s, s.next + 1);
    switch (e.status & 0xF0) {
        case kNoteOn:
            play_note(s, e);
            break;
        case kControl:
            play_controller(s, e);
            break;
        default:
            if (e.status == kXmidiEndStatus) {
                // Cuts notes whose durations run beyond the end of the track; once the status is
                // done, no tick would come to end them.
                end_notes(s);
                s.status = KIT_SEQUENCE_DONE;
                break;
            }
            send(e.status, e.data_1, e.data_2);
    }
}

void play_tick(KitSequence& s) {
    // Old notes end before new ones begin, so a key struck again on the tick where it ends sounds
    // anew instead of being cut off.
    end_notes_due(s);
    while (s.status == KIT_SEQUENCE_PLAYING && s.wait == 0 && s.next < s.events.size())
        play_event(s);
    // The wait is counted down in the same tick that set it. After an event on tick 5, a delay of
    // 3 goes to 2, 1 and 0 on ticks 5, 6 and 7, and the next event plays on tick 8.
    if (s.wait > 0) --s.wait;
    ++s.tick;
}

uint64_t phase_step(const KitSequence& s) {
    return uint64_t{kXmidiTicksPerSecond} * static_cast<uint64_t>(std::max(s.tempo.value, 0));
}

// Output frames until the sequence's next tick; 0 when it is due.
uint64_t frames_to_tick(const KitSequence& s, uint64_t threshold) {
    if (s.phase >= threshold) return 0;
    const uint64_t step = phase_step(s);
    // At tempo 0 the sequence stands still; the huge value leaves the length of the rendered
    // stretch to the other sequences and the block.
    if (step == 0) return UINT64_MAX;
    // Rounds up, so the tick is due once these frames have passed. The result is at least 1, which
    // keeps kit_render_music moving forward.
    return (threshold - s.phase + step - 1) / step;
}

// Forgets the sounding notes without sending their ends, so a handle in use needs end_notes first.
void set_defaults(KitSequence& s) {
    s.status = KIT_SEQUENCE_DONE;
    s.events.clear();
    s.volume = {};
    s.volume.value = s.volume.target =
        std::clamp(kit.preferences[KIT_PREF_SEQUENCE_VOLUME], 0, kLoudest);
    s.tempo = {};
    s.tempo.value = s.tempo.target = kNormalTempo;
    std::fill(std::begin(s.channel_volume), std::end(s.channel_volume), kDefaultChannelVolume);
    std::fill(std::begin(s.sent_volume), std::end(s.sent_volume), kNothingSent);
    s.note_count = 0;
    s.trigger = nullptr;
    ++s.generation;
    rewind(s);
}

}  // namespace

void kit_reset_sequences() {
    std::lock_guard<std::mutex> hold(kit_lock());
    for (KitSequence& s : sequences) {
        const uint32_t generation = s.generation + 1;
        s = KitSequence{};
        s.generation = generation;
    }
    trigger_count.store(0, std::memory_order_relaxed);
}

void kit_render_music(int32_t* sums, uint32_t frame_count, uint32_t rate) {
    const uint64_t threshold = kPhasePerTick * rate;
    uint32_t done = 0;
    while (done < frame_count) {
        uint64_t frames = frame_count - done;
        for (KitSequence& s : sequences) {
            if (!s.allocated || s.status != KIT_SEQUENCE_PLAYING) continue;
            // A loop, not a single test, because at a very high tempo several ticks can fall
            // within one frame.
            while (s.status == KIT_SEQUENCE_PLAYING && s.phase >= threshold) {
                s.phase -= threshold;
                play_tick(s);
            }
            if (s.status == KIT_SEQUENCE_PLAYING)
                frames = std::min(frames, frames_to_tick(s, threshold));
        }
        if (kit.music.synth)
            kit.music.synth->render(sums + 2 * done, static_cast<uint32_t>(frames));
        for (KitSequence& s : sequences) {
            if (!s.allocated) continue;
            // Uses the tempo that frames_to_tick reckoned with; moving the tempo ramp first would
            // make the phase miss the tick this stretch was cut for.
            if (s.status == KIT_SEQUENCE_PLAYING) s.phase += frames * phase_step(s);
            // Ramps go on moving while a sequence is stopped, but stand still while it is done.
            if (s.status == KIT_SEQUENCE_DONE) continue;
            s.tempo.advance(frames);
            if (s.volume.advance(frames)) send_every_channel_volume(s);
        }
        done += static_cast<uint32_t>(frames);
    }
}

void kit_deliver_sequence_events() {
    if (trigger_count.load(std::memory_order_acquire) == 0) return;
    Trigger due[kTriggerRing];
    int count;
    {
        // The entries are copied out and the array emptied before any callback runs, so a callback
        // may call the AIL_ functions, which take this lock themselves, and no trigger is
        // delivered twice.
        std::lock_guard<std::mutex> hold(kit_lock());
        count = trigger_count.load(std::memory_order_relaxed);
        std::copy(triggers, triggers + count, due);
        trigger_count.store(0, std::memory_order_relaxed);
    }
    for (int i = 0; i < count; ++i) {
        KitTriggerCallback callback = nullptr;
        {
            std::lock_guard<std::mutex> hold(kit_lock());
            KitSequence* s = due[i].sequence;
            // Checked afresh for each trigger, since an earlier callback of the same batch may
            // have released or initialised the sequence.
            if (s->allocated && s->generation == due[i].generation) callback = s->trigger;
        }
        if (callback) callback(due[i].sequence, due[i].channel, due[i].value);
    }
}

KitSequence* AIL_allocate_sequence_handle(KitMusicDriver* driver) {
    // Here and in the calls below the pump comes before the lock, because delivering triggers
    // takes the same lock.
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (driver != &kit.music || !kit.music.installed) return nullptr;
    for (KitSequence& s : sequences) {
        if (s.allocated) continue;
        s.allocated = true;
        set_defaults(s);
        return &s;
    }
    kit_fail("all %d sequence handles are taken", kSequences);
    return nullptr;
}

void AIL_release_sequence_handle(KitSequence* sequence) {
    kit_pump();
    // Declared before the lock guard and so destroyed after it: the event memory is freed once the
    // lock has been given up.
    std::vector<XmidiEvent> old;
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence)) return;
    end_notes(*sequence);
    old.swap(sequence->events);
    const uint32_t generation = sequence->generation + 1;
    *sequence = KitSequence{};
    sequence->generation = generation;
}

int32_t AIL_init_sequence(KitSequence* sequence, const void* image, uint32_t image_bytes,
                          int32_t number) {
    kit_pump();
    std::vector<XmidiEvent> events;
    // The image is read before the lock is taken, so a long one does not hold up other users of
    // the lock. A null result means success.
    const char* why =
        image ? read_xmidi(static_cast<const uint8_t*>(image), image_bytes, number, &events)
              : "there is no image";
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence)) return 0;
    end_notes(*sequence);
    set_defaults(*sequence);
    if (why) {
        kit_fail("the XMIDI sequence is refused: %s", why);
        return 0;
    }
    sequence->events.swap(events);
    // set_defaults rewound an empty list; this second rewind loads the delay of the new first
    // event.
    rewind(*sequence);
    return 1;
}

void AIL_start_sequence(KitSequence* sequence) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence) || sequence->events.empty()) return;
    end_notes(*sequence);
    rewind(*sequence);
    sequence->status = KIT_SEQUENCE_PLAYING;
}

void AIL_stop_sequence(KitSequence* sequence) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence) || sequence->status != KIT_SEQUENCE_PLAYING) return;
    // The position, loops and phase stay for AIL_resume_sequence, but the notes cut here are not
    // struck again.
    end_notes(*sequence);
    sequence->status = KIT_SEQUENCE_STOPPED;
}

void AIL_resume_sequence(KitSequence* sequence) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    // Only a stopped sequence goes on; one that is done has to be started from the beginning.
    if (usable(sequence) && sequence->status == KIT_SEQUENCE_STOPPED)
        sequence->status = KIT_SEQUENCE_PLAYING;
}

void AIL_end_sequence(KitSequence* sequence) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence)) return;
    end_notes(*sequence);
    sequence->status = KIT_SEQUENCE_DONE;
}

uint32_t AIL_sequence_status(KitSequence* sequence) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    return usable(sequence) ? sequence->status : static_cast<uint32_t>(KIT_SEQUENCE_FREE);
}

void AIL_set_sequence_volume(KitSequence* sequence, int32_t volume, int32_t milliseconds) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence)) return;
    sequence->volume.set(std::clamp(volume, 0, kLoudest), frames_of(milliseconds));
    // Needed for an immediate change, which the ramp will not report later. With a ramp the value
    // has not moved yet, so channels already up to date send nothing.
    send_every_channel_volume(*sequence);
}

void AIL_set_sequence_tempo(KitSequence* sequence, int32_t percent, int32_t milliseconds) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    // There is no upper limit, and negative values become 0, which halts the ticks.
    if (usable(sequence)) sequence->tempo.set(std::max(percent, 0), frames_of(milliseconds));
}

void AIL_set_XMIDI_master_volume(KitMusicDriver* driver, int32_t volume) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (driver != &kit.music) return;
    kit.music.master_volume = std::clamp(volume, 0, kLoudest);
    for (KitSequence& s : sequences) {
        if (s.allocated) send_every_channel_volume(s);
    }
}

void AIL_send_channel_voice_message(KitMusicDriver* driver, KitSequence* sequence, int32_t status,
                                    int32_t data_1, int32_t data_2) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (driver != &kit.music || !kit.music.installed || status < 0x80 || status > 0xEF) return;
    const auto s = static_cast<uint8_t>(status);
    const auto d1 = static_cast<uint8_t>(data_1 & 0x7F);
    const auto d2 = static_cast<uint8_t>(data_2 & 0x7F);
    // A channel volume replaces the track's own value and is scaled like it, so later volume
    // changes build on it.
    if (usable(sequence) && (s & 0xF0) == kControl && d1 == kChannelVolume) {
        sequence->channel_volume[s & 0x0F] = d2;
        send_channel_volume(*sequence, s & 0x0F, true);
        return;
    }
    // Notes sent this way are not in the sequence's list: stopping or ending it does not end them,
    // so the caller has to send the note-off.
    send(s, d1, d2);
}

KitTriggerCallback AIL_register_trigger_callback(KitSequence* sequence,
                                                 KitTriggerCallback callback) {
    kit_pump();
    std::lock_guard<std::mutex> hold(kit_lock());
    if (!usable(sequence)) return nullptr;
    const KitTriggerCallback previous = sequence->trigger;
    // Triggers already queued go to the new callback; with null they are dropped.
    sequence->trigger = callback;
    return previous;
}
