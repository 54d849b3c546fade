// The XMIDI reader: events and their intervals as written, the sequence asked for in a
// collection, and damaged images refused with their reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/kit/kit_xmidi.h"
#include "tests/fixtures/xmidi_builder.h"

namespace {

using fixtures::Bytes;
using fixtures::xmidi_control;
using fixtures::xmidi_note;
using fixtures::xmidi_program;
using fixtures::XmidiSequenceSpec;

// Feeds images to the XMIDI reader and checks the events it returns, or the reason it gives for
// refusing. Whole images come from the sequence builder; with_events() wraps hand-written EVNT
// bytes for cases that need exact or broken bytes. The reader answers nullptr for success and a
// text otherwise, and same() compares events field by field.
bool same(const XmidiEvent& a, const XmidiEvent& b) {
    return a.delay == b.delay && a.status == b.status && a.data_1 == b.data_1 &&
           a.data_2 == b.data_2 && a.duration == b.duration;
}

// Bytes of a text that holds zeros.
template <size_t N>
Bytes literal(const char (&text)[N]) {
    // N counts the closing zero of the literal, which is left out; the zeros inside stay, where a
    // conversion from a C string would stop at the first.
    return Bytes(text, text + N - 1);
}

// Sequence numbers start at 0, so the default asks for the first one.
const char* read(const Bytes& image, std::vector<XmidiEvent>* events, int32_t number = 0) {
    return read_xmidi(image.data(), static_cast<uint32_t>(image.size()), number, events);
}

// A sequence's FORM around an EVNT body given byte by byte.
Bytes with_events(const Bytes& body) {
    Bytes form = literal("FORM");
    // IFF pads a chunk of odd length with a zero. The FORM's size counts that byte while the
    // EVNT's own length does not: a body of 21 bytes gives 4 + 8 + 22 = 34 for the FORM and 21 for
    // the EVNT.
    const uint32_t padded = static_cast<uint32_t>(body.size() + (body.size() & 1));
    const uint32_t size = 4 + 8 + padded;
    // IFF sizes are big-endian, so the highest byte goes first.
    for (int shift = 24; shift >= 0; shift -= 8)
        form.push_back(static_cast<uint8_t>(size >> shift));
    for (char c : std::string("XMIDEVNT")) form.push_back(static_cast<uint8_t>(c));
    for (int shift = 24; shift >= 0; shift -= 8)
        form.push_back(static_cast<uint8_t>(body.size() >> shift));
    form.insert(form.end(), body.begin(), body.end());
    if (body.size() & 1) form.push_back(0);
    return form;
}

TEST(XmidiReader, EventsComeWithTheTicksBetweenThemAndTheNotesWithTheirDurations) {
    XmidiSequenceSpec spec;
    // Ticks are absolute here and become gaps in the result: 0, 0, 250, 0, and 400 - 250 = 150
    // before the end. A duration of 300 needs two bytes in the file, at 7 bits each.
    spec.events = {xmidi_program(0, 1, 40), xmidi_note(0, 1, 60, 100, 300),
                   xmidi_control(250, 1, 7, 90), xmidi_note(250, 9, 38, 127, 1)};
    spec.end_at = 400;
    spec.timbres = {{40, 0}, {38, 127}};
    std::vector<XmidiEvent> events;
    ASSERT_EQ(read(fixtures::xmidi_image({spec}), &events), nullptr);
    const std::vector<XmidiEvent> expected = {{0, 0xC1, 40, 0, 0},
                                              {0, 0x91, 60, 100, 300},
                                              {250, 0xB1, 7, 90, 0},
                                              {0, 0x99, 38, 127, 1},
                                              {150, kXmidiEndStatus, 0, 0, 0}};
    // The loop indexes both lists, so a difference in length has to stop the test first.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(same(events[i], expected[i])) << i;
}

TEST(XmidiReader, SystemAndMetaEventsArePassedOverAndTheirIntervalsKept) {
    // A system exclusive message of 3 bytes after 10 ticks, a tempo event after 5 more, then a
    // controller after 0x20. Neither of the first two is returned, so the controller must carry 10
    // + 5 + 32 = 47 ticks.
    const Bytes body = {10, 0xF0, 0x03, 1,    2, 3,    5, 0xFF, 0x51, 0x03, 7,
                        8,  9,    0x20, 0xB0, 7, 0x40, 1, 0xFF, 0x2F, 0x00};
    std::vector<XmidiEvent> events;
    ASSERT_EQ(read(with_events(body), &events), nullptr);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(same(events[0], {10 + 5 + 0x20, 0xB0, 7, 0x40, 0}));
    EXPECT_TRUE(same(events[1], {1, kXmidiEndStatus, 0, 0, 0}));
}

TEST(XmidiReader, TheSequenceAskedForIsTakenFromACollection) {
    std::vector<XmidiSequenceSpec> specs(3);
    // Each sequence puts its controller on the channel of its own number, so the status byte tells
    // which one was read.
    for (int i = 0; i < 3; ++i) specs[i].events = {xmidi_control(0, i, 10, 10 * i)};
    const Bytes image = fixtures::xmidi_image(specs);
    for (int number = 0; number < 3; ++number) {
        std::vector<XmidiEvent> events;
        ASSERT_EQ(read(image, &events, number), nullptr);
        EXPECT_EQ(events[0].status, 0xB0 | number);
    }
    std::vector<XmidiEvent> events;
    // One past the last number is refused, in a collection as well as in an image of a single
    // sequence.
    EXPECT_NE(read(image, &events, 3), nullptr);
    EXPECT_NE(read(fixtures::xmidi_image({specs[0]}), &events, 1), nullptr);
}

TEST(XmidiReader, DamagedImagesAreRefusedWithTheirReason) {
    XmidiSequenceSpec one;
    one.events = {xmidi_note(0, 0, 60, 90, 20)};
    const Bytes good = fixtures::xmidi_image({one});
    Bytes cut = good;
    cut.resize(cut.size() - 3);
    Bytes longer_chunk = good;
    // Byte 7 is the lowest byte of the FORM's big-endian size.
    longer_chunk[7] += 4;  // the FORM claims more than there is
    XmidiSequenceSpec endless = one;
    endless.with_end = false;
    struct Case {
        const char* name;
        Bytes image;
        const char* reason;
    };
    // Each reason is a fragment looked for in the reader's text. In the duration cases 0x81 has
    // its top bit set, which promises another byte: once the data stops there, and once the number
    // runs to five bytes where four are the limit.
    const std::vector<Case> cases = {
        {"empty", {}, "too short"},
        {"not IFF", literal("MThd\0\0\0\6\0\1\0\1\0\x60"), "not an XMIDI image"},
        {"cut short", cut, "runs past"},
        {"chunk too long", longer_chunk, "runs past"},
        {"no end", fixtures::xmidi_image({endless}), "do not end"},
        {"data byte 128", with_events({0x90, 0x80, 10, 5, 0xFF, 0x2F, 0}), "data byte"},
        {"duration cut", with_events({0x90, 60, 10, 0x81}), "duration"},
        {"duration of 5 bytes",
         with_events({0x90, 60, 10, 0x81, 0x81, 0x81, 0x81, 1, 0xFF, 0x2F, 0}), "duration"},
        {"meta cut", with_events({0xFF, 0x01, 0x05, 1, 2}), "meta event"},
        {"sysex cut", with_events({0xF0, 0x09, 1, 2}), "system exclusive"},
        {"system message", with_events({0xF3, 1, 0xFF, 0x2F, 0}), "system message"},
        {"message cut", with_events({0xB0, 7}), "channel message runs past"},
        {"no events", literal("FORM\0\0\0\x0cXMIDTIMB\0\0\0\0"), "TIMB"},
        {"no EVNT", literal("FORM\0\0\0\x0eXMIDTIMB\0\0\0\2\0\0"), "no EVNT"},
        {"directory alone", literal("FORM\0\0\0\x0eXDIRINFO\0\0\0\2\1\0"), "collection"},
    };
    for (const Case& c : cases) {
        std::vector<XmidiEvent> events;
        const char* why = read(c.image, &events);
        // A std::string must not be built from nullptr, so an image accepted by mistake stops the
        // test here.
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

TEST(XmidiReader, LongIntervalsAreSummedAndTooLongOnesRefused) {
    XmidiSequenceSpec spec;
    // An interval byte holds at most 127, so 1000 ticks are written as seven bytes of 127 and one
    // of 111, to be added up.
    spec.events = {xmidi_control(1000, 0, 10, 1)};
    std::vector<XmidiEvent> events;
    ASSERT_EQ(read(fixtures::xmidi_image({spec}), &events), nullptr);
    EXPECT_EQ(events[0].delay, 1000u);
    // 17,000,000 x 127 = 2,159,000,000, just above the 2,147,483,647 that 31 bits hold.
    const Bytes body(17000000, 0x7F);  // more ticks than 31 bits hold
    EXPECT_NE(read(with_events(body), &events), nullptr);
}

}  // namespace
