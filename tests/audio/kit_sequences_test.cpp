// The music driver's sequencer against hand-computed tables: which messages the synthesiser
// gets at which output frame, for events, note lengths, tempo, loops, volumes and triggers.
// At 22050 Hz and tempo 100 % the events of tick n sound from frame ceil(n x 183.75).
#include <vector>

#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_xmidi.h"
#include "tests/audio/kit_fixture.h"
#include "tests/audio/recording_synth.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

using fixtures::xmidi_control;
using fixtures::xmidi_note;
using fixtures::xmidi_program;
using fixtures::XmidiSequenceSpec;

// Plays short XMIDI sequences through the music driver and compares what the recording synthesiser
// noted with tables worked out by hand. A test lists events at absolute ticks, load() builds them
// into an image and hands it to the sequence, and pulling mixer frames moves the sequence on.
// Recorded frames count on from the first frame pulled after the driver is installed, so tick 0 of
// a sequence started at once is frame 0. Trigger callbacks are the exception to this path: they
// wait for host_pump() and collect in a global list.
struct Triggered {
    KitSequence* sequence;
    int32_t channel, value;
};
// The callback is a plain function and gets no pointer to the test, so what it saw has to go into
// a global. It outlives a test, which is why SetUp empties it.
std::vector<Triggered> triggered;

void note_trigger(KitSequence* sequence, int32_t channel, int32_t value) {
    triggered.push_back({sequence, channel, value});
}

class SequencerTest : public KitTest {
  protected:
    void SetUp() override {
        // The recorder must be in place before the driver is installed: the install opens the
        // synthesiser, and the checks below expect that one opening in the record.
        record_synthesiser();
        KitTest::SetUp();
        music_ = AIL_install_MDI_driver_file("HOST.MDI", nullptr);
        ASSERT_NE(music_, nullptr) << AIL_last_error();
        sequence_ = AIL_allocate_sequence_handle(music_);
        ASSERT_NE(sequence_, nullptr);
        ASSERT_EQ(synth_record.opened, 1);
        // The frame numbers in the tables rest on this rate: at 120 ticks a second a tick is 22050
        // / 120 = 183.75 frames.
        ASSERT_EQ(synth_record.rate, 22050u);
        triggered.clear();
    }
    void TearDown() override {
        // The kit goes down first, while the recorder still stands in for the synthesiser; only
        // then is that put back.
        KitTest::TearDown();
        restore_synthesiser();
    }

    void load(const XmidiSequenceSpec& spec) {
        // The bytes live in the fixture, so they outlast the init call and stay put while the
        // sequence plays.
        image_ = fixtures::xmidi_image({spec});
        ASSERT_EQ(
            AIL_init_sequence(sequence_, image_.data(), static_cast<uint32_t>(image_.size()), 0), 1)
            << AIL_last_error();
    }
    // Starts the sequence and pulls the mixer in uneven pieces, so that nothing depends on
    // where a pull ends.
    void play_for(uint32_t frames) {
        // Drops what loading and setting up sent, so that a test's table starts with the first
        // message of the play.
        synth_record.messages.clear();
        AIL_start_sequence(sequence_);
        pull(frames);
    }
    void pull(uint32_t frames) {
        const uint32_t pieces[] = {1, 77, 256, 1000, 31};
        for (uint32_t done = 0, i = 0; done < frames; ++i) {
            // The last piece is cut to what is left, so exactly the frames asked for are pulled
            // and the next pull starts at a known frame.
            const uint32_t n = std::min(pieces[i % 5], frames - done);
            render(n);
            done += n;
        }
    }

    KitMusicDriver* music_ = nullptr;
    KitSequence* sequence_ = nullptr;
    fixtures::Bytes image_;
};

TEST_F(SequencerTest, EventsAndNoteEndsComeAtTheFramesOfTheirTicks) {
    XmidiSequenceSpec spec;
    // The arguments are tick, channel, then the data; a note ends with its duration in ticks. The
    // note at tick 30 sounds from 30 x 183.75 = 5512.5, so frame 5513, and ends at tick 40, frame
    // 7350.
    spec.events = {xmidi_program(0, 0, 5), xmidi_control(0, 0, 7, 100),
                   xmidi_note(0, 0, 60, 90, 60), xmidi_note(30, 9, 36, 100, 10),
                   xmidi_control(121, 1, 10, 20)};
    spec.end_at = 130;
    load(spec);
    play_for(30000);
    const std::vector<SynthMessage> expected = {
        {0, 0xC0, 5, 0},     {0, 0xB0, 7, 100},    {0, 0x90, 60, 90},     {5513, 0x99, 36, 100},
        {7350, 0x89, 36, 0}, {11025, 0x80, 60, 0}, {22234, 0xB1, 10, 20},
    };
    EXPECT_EQ(synth_record.messages, expected);
    // The end at tick 130 is frame 23888, inside the 30000 pulled.
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_DONE);
}

TEST_F(SequencerTest, TheSequenceIsDoneAtTheFrameOfItsEnd) {
    XmidiSequenceSpec spec;
    spec.events = {xmidi_note(0, 2, 64, 80, 500)};
    spec.end_at = 120;  // frame 22050, with the note still sounding: it ends there
    load(spec);
    // This pulls frames 0 to 22049. The end belongs to frame 22050, so it must not show until one
    // more frame is pulled.
    play_for(22050);
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_PLAYING);
    pull(1);
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_DONE);
    EXPECT_EQ(synth_record.messages.back(), (SynthMessage{22050, 0x82, 64, 0}));
}

TEST_F(SequencerTest, TempoScalesTheTicksAndMovesOverTheTimeAsked) {
    XmidiSequenceSpec spec;
    spec.events = {xmidi_control(0, 0, 10, 1), xmidi_control(60, 0, 10, 2),
                   xmidi_control(120, 0, 10, 3)};
    // At double tempo this end lies at frame 22050, beyond the 20000 pulled, so the table holds
    // nothing but the three controllers.
    spec.end_at = 240;
    load(spec);
    AIL_set_sequence_tempo(sequence_, 200, 0);
    play_for(20000);
    // At 200 % a tick is 91.875 frames: tick 60 at 5513, tick 120 at 11025.
    const std::vector<SynthMessage> expected = {
        {0, 0xB0, 10, 1}, {5513, 0xB0, 10, 2}, {11025, 0xB0, 10, 3}};
    EXPECT_EQ(synth_record.messages, expected);
}

TEST_F(SequencerTest, AForLoopPlaysItsPassesAndABreakLeavesIt) {
    XmidiSequenceSpec spec;
    // FOR takes the number of passes, 0 meaning endless. NEXT goes round again with 127 and breaks
    // out with 10, as values below 64 do. The second pass puts 20 ticks more before what follows:
    // the note written at tick 22 sounds at tick 42.
    spec.events = {xmidi_control(0, 0, kXmidiFor, 2),     xmidi_note(10, 0, 50, 70, 5),
                   xmidi_control(20, 0, kXmidiNext, 127), xmidi_control(21, 0, kXmidiFor, 0),
                   xmidi_note(22, 1, 51, 70, 2),          xmidi_control(24, 1, kXmidiNext, 10)};
    spec.end_at = 30;
    load(spec);
    play_for(15000);
    // Passes: ticks 0-20 and 20-40; then the endless loop, left by its BREAK at tick 44.
    std::vector<uint64_t> ons;
    // The kind leaves the channel out, so the notes of channels 0 and 1 come in one list.
    for (const SynthMessage& m : synth_record.of_kind(0x90)) ons.push_back(m.frame);
    EXPECT_EQ(ons, (std::vector<uint64_t>{1838, 5513, 7718}));  // ticks 10, 30, 42
    std::vector<uint64_t> offs;
    for (const SynthMessage& m : synth_record.of_kind(0x80)) offs.push_back(m.frame);
    EXPECT_EQ(offs, (std::vector<uint64_t>{2757, 6432, 8085}));    // ticks 15, 35, 44
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_DONE);  // at tick 50
}

TEST_F(SequencerTest, AnEndlessLoopWhosePassTakesNoTimeEndsInsteadOfSpinning) {
    XmidiSequenceSpec spec;
    // FOR and NEXT share tick 5, so going round would never bring a later frame any nearer. The
    // body is expected to play once and the sequence to run on to its end at tick 6, frame 1103.
    spec.events = {xmidi_control(5, 0, kXmidiFor, 0), xmidi_control(5, 0, 10, 9),
                   xmidi_control(5, 0, kXmidiNext, 127)};
    spec.end_at = 6;
    load(spec);
    play_for(2000);
    EXPECT_EQ(synth_record.of_controller(10).size(), 1u);
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_DONE);
}

TEST_F(SequencerTest, VolumeScalesTheTracksChannelVolumeAndMovesInAStraightLine) {
    XmidiSequenceSpec spec;
    spec.events = {xmidi_control(0, 3, 7, 100)};
    spec.end_at = 10000;
    load(spec);
    AIL_set_sequence_volume(sequence_, 64, 0);
    play_for(10);
    // 100 x 64 x 127 / 127^2 = 50.
    EXPECT_EQ(synth_record.of_controller(7).back(), (SynthMessage{0, 0xB3, 7, 50}));
    AIL_set_XMIDI_master_volume(music_, 127);  // unchanged: nothing new
    synth_record.messages.clear();
    AIL_set_sequence_volume(sequence_, 0, 100);  // 2205 frames
    // About half of the 2205 frames: the sequence volume is near 32 and 100 x 32 / 127 is 25. The
    // tolerance of 1 leaves room for rounding.
    pull(1103);
    std::vector<SynthMessage> channel_3;
    for (const SynthMessage& m : synth_record.of_controller(7))
        if (m.status == 0xB3) channel_3.push_back(m);
    ASSERT_FALSE(channel_3.empty());
    EXPECT_NEAR(channel_3.back().data_2, 25, 1);  // half way
    // 1103 + 1200 frames are more than the 2205 of the move, so it has arrived at 0.
    pull(1200);
    EXPECT_EQ(synth_record.of_controller(7).back().data_2, 0);
    AIL_set_XMIDI_master_volume(music_, 0);
    AIL_set_sequence_volume(sequence_, 127, 0);
    EXPECT_EQ(synth_record.of_controller(7).back().data_2, 0);  // the master holds it at 0
}

TEST_F(SequencerTest, StoppingEndsTheNotesAndTimeWaitsUntilTheSequenceResumes) {
    XmidiSequenceSpec spec;
    // The note would last to tick 240, well past the stop at frame 5000, so its end there can come
    // from nothing but the stop.
    spec.events = {xmidi_note(0, 4, 70, 60, 240), xmidi_control(120, 4, 10, 5)};
    spec.end_at = 300;
    load(spec);
    play_for(5000);
    AIL_stop_sequence(sequence_);
    EXPECT_EQ(synth_record.messages.back(), (SynthMessage{5000, 0x84, 70, 0}));
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_STOPPED);
    const size_t sent = synth_record.messages.size();
    pull(30000);
    EXPECT_EQ(synth_record.messages.size(), sent);
    AIL_resume_sequence(sequence_);
    // Pulls frames 35000 to 57049, which take in the controller at 52050.
    pull(22050);
    // Tick 120 came 22050 frames after the start, of which 5000 were before the stop.
    EXPECT_EQ(synth_record.messages.back(), (SynthMessage{35000 + 22050 - 5000, 0xB4, 10, 5}));
    EXPECT_EQ(synth_record.of_kind(0x80).size(), 1u);  // the ended note is not ended again
}

TEST_F(SequencerTest, ATriggerReachesItsCallbackAtThePumpAfterItPlayed) {
    XmidiSequenceSpec spec;
    spec.events = {xmidi_control(12, 3, kXmidiTrigger, 0), xmidi_control(12, 5, kXmidiTrigger, 1)};
    spec.end_at = 200;
    load(spec);
    AIL_register_trigger_callback(sequence_, note_trigger);
    play_for(2205);  // tick 12 plays with frame 2205, the next one pulled
    host_pump();
    EXPECT_TRUE(triggered.empty());
    // Frame 2205 plays the triggers, but playing alone must not call back: the list stays empty
    // until the host pumps.
    pull(1);
    EXPECT_TRUE(triggered.empty());
    host_pump();
    ASSERT_EQ(triggered.size(), 2u);
    EXPECT_EQ(triggered[0].sequence, sequence_);
    EXPECT_EQ(triggered[0].channel, 3);
    EXPECT_EQ(triggered[0].value, 0);
    EXPECT_EQ(triggered[1].channel, 5);
    EXPECT_EQ(triggered[1].value, 1);
    EXPECT_TRUE(synth_record.of_controller(kXmidiTrigger).empty());  // the kit's own
}

TEST_F(SequencerTest, ChannelMessagesSentByTheGameCountAsTheSequences) {
    XmidiSequenceSpec spec;
    spec.end_at = 10;
    load(spec);
    // At volume 0 a scaled channel volume shows up as 0 instead of the 90 sent.
    AIL_set_sequence_volume(sequence_, 0, 0);
    synth_record.messages.clear();
    AIL_send_channel_voice_message(music_, sequence_, 0xB2, 7, 90);
    // The pitch bend goes through unchanged: the sequence's volume touches controller 7, not this
    // message.
    AIL_send_channel_voice_message(music_, sequence_, 0xE2, 0, 64);
    // With no sequence named, the message still reaches the synthesiser.
    AIL_send_channel_voice_message(music_, nullptr, 0xB2, 11, 127);
    const std::vector<SynthMessage> expected = {
        {0, 0xB2, 7, 0}, {0, 0xE2, 0, 64}, {0, 0xB2, 11, 127}};
    EXPECT_EQ(synth_record.messages, expected);
}

TEST_F(SequencerTest, ARefusedImageLeavesNothingToPlay) {
    const char text[] = "FORM\0\0\0\4XMIX";
    // The text holds zeros, so its length comes from the array, less the closing zero.
    const fixtures::Bytes damaged(text, text + sizeof text - 1);
    EXPECT_EQ(
        AIL_init_sequence(sequence_, damaged.data(), static_cast<uint32_t>(damaged.size()), 0), 0);
    EXPECT_NE(std::string(AIL_last_error()).find("XMIDI"), std::string::npos);
    // Starting after a refused init must do no harm: the sequence reports itself done at once.
    AIL_start_sequence(sequence_);
    EXPECT_EQ(AIL_sequence_status(sequence_), KIT_SEQUENCE_DONE);
}

}  // namespace
