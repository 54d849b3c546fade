// Stand-in until the XMIDI sequencer and its synthesiser are built: sequences keep their
// status, volume and tempo, and make no sound.
#include "audio/kit/kit_sequences.h"

#include "audio/kit/kit_internal.h"

namespace {

// The table is the whole supply of handles: with all eight allocated, the next request gets null
// until one is released.
constexpr int kSequences = 8;

struct KitSequenceRecord {
    bool allocated;
    uint32_t status;
    const void* image;
    int32_t volume;
    int32_t tempo;
    KitTriggerCallback trigger;
};

}  // namespace

struct KitSequence : KitSequenceRecord {};

namespace {

KitSequence sequences[kSequences];

// A handle counts only while it points into the table and its slot is allocated. Null, foreign and
// already released handles therefore fall through every call below without effect, or get that
// call's failure value.
bool usable(const KitSequence* s) {
    return s && s >= sequences && s < sequences + kSequences && s->allocated;
}

}  // namespace

// Startup and shutdown both come here. Handles given out before then fail usable() afterwards,
// until their slot is allocated again.
void kit_reset_sequences() {
    for (KitSequence& s : sequences) s = {};
}

void kit_deliver_sequence_events() {}

KitSequence* AIL_allocate_sequence_handle(KitMusicDriver* driver) {
    kit_pump();
    // Handles come only from the kit's own music driver, and only while it is installed.
    if (driver != &kit.music || !kit.music.installed) return nullptr;
    for (KitSequence& s : sequences) {
        if (s.allocated) continue;
        s = {};
        s.allocated = true;
        s.status = KIT_SEQUENCE_DONE;
        return &s;
    }
    return nullptr;
}

void AIL_release_sequence_handle(KitSequence* sequence) {
    kit_pump();
    if (usable(sequence)) *sequence = {};
}

// On a bad handle or a null image nothing changes and the result is 0. Otherwise volume, tempo and
// trigger go back to their starting values, so whatever a caller set before this call is lost and
// must be set again after it. The image is kept by pointer and not read here.
int32_t AIL_init_sequence(KitSequence* sequence, const void* image, int32_t /*number*/) {
    kit_pump();
    if (!usable(sequence) || !image) return 0;
    sequence->image = image;
    sequence->status = KIT_SEQUENCE_DONE;
    sequence->volume = kit.preferences[KIT_PREF_SEQUENCE_VOLUME];
    sequence->tempo = 100;
    sequence->trigger = nullptr;
    return 1;
}

// Any status will do, so a finished or stopped sequence can be started again, but an image must
// have been set first. Nothing here ends the sequence by itself: it stays playing until a stop,
// end, init, release or reset.
void AIL_start_sequence(KitSequence* sequence) {
    kit_pump();
    if (usable(sequence) && sequence->image) sequence->status = KIT_SEQUENCE_PLAYING;
}

void AIL_stop_sequence(KitSequence* sequence) {
    kit_pump();
    if (usable(sequence) && sequence->status == KIT_SEQUENCE_PLAYING)
        sequence->status = KIT_SEQUENCE_STOPPED;
}

// Only a stopped sequence resumes; one that is done needs AIL_start_sequence.
void AIL_resume_sequence(KitSequence* sequence) {
    kit_pump();
    if (usable(sequence) && sequence->status == KIT_SEQUENCE_STOPPED)
        sequence->status = KIT_SEQUENCE_PLAYING;
}

void AIL_end_sequence(KitSequence* sequence) {
    kit_pump();
    if (usable(sequence)) sequence->status = KIT_SEQUENCE_DONE;
}

uint32_t AIL_sequence_status(KitSequence* sequence) {
    kit_pump();
    return usable(sequence) ? sequence->status : static_cast<uint32_t>(KIT_SEQUENCE_FREE);
}

void AIL_set_sequence_volume(KitSequence* sequence, int32_t volume, int32_t /*milliseconds*/) {
    kit_pump();
    if (usable(sequence)) sequence->volume = volume;
}

void AIL_set_sequence_tempo(KitSequence* sequence, int32_t percent, int32_t /*milliseconds*/) {
    kit_pump();
    if (usable(sequence)) sequence->tempo = percent;
}

void AIL_set_XMIDI_master_volume(KitMusicDriver* driver, int32_t volume) {
    kit_pump();
    if (driver == &kit.music) kit.music.master_volume = volume;
}

void AIL_send_channel_voice_message(KitMusicDriver*, KitSequence*, int32_t, int32_t, int32_t) {
    kit_pump();
}

// Null comes back both for a bad handle and for a sequence that had no callback yet.
KitTriggerCallback AIL_register_trigger_callback(KitSequence* sequence,
                                                 KitTriggerCallback callback) {
    kit_pump();
    if (!usable(sequence)) return nullptr;
    const KitTriggerCallback previous = sequence->trigger;
    sequence->trigger = callback;
    return previous;
}
