// XMIDI, the music bank's track images, read into a list of timed events that the music
// driver's sequencer plays.
//
// An image is an IFF file: chunk names of 4 characters, lengths in 32 bits big-endian, each
// chunk padded to an even length. It is either one sequence, FORM <len> "XMID" { chunks }, or
// a collection: FORM <len> "XDIR" { INFO <len> <16-bit little-endian sequence count> } then
// CAT <len> "XMID" { FORM <len> "XMID" { chunks } ... }. A sequence's chunks: TIMB (the
// timbres a driver would preload: a 16-bit little-endian count, then a patch and a bank byte
// each), RBRN (branch points) and EVNT, the events; TIMB and RBRN are checked for size and
// otherwise passed over (the General MIDI synthesiser needs neither), as are unknown chunks.
//
// EVNT holds intervals and events one after another:
//   - an interval is a run of bytes below 0x80, summed: the ticks to wait, 120 a second at
//     tempo 100 %;
//   - 0x80 to 0xEF: a channel voice message with all its data bytes (XMIDI has no running
//     status); a note on (0x9n key velocity) is followed by its duration in ticks as a
//     variable-length number (7 bits a byte, most significant first, high bit = more), and
//     the sequencer plays its note off itself;
//   - 0xF0 and 0xF7: a system exclusive message: a variable-length size and the bytes,
//     passed over;
//   - 0xFF: a meta event: its type, a variable-length size and the bytes; type 0x2F ends the
//     sequence, every other type is passed over (tempo included: XMIDI's ticks are fixed).
// The events must end with the end of the sequence.
//
// Controllers the driver acts on itself rather than sending them to the synthesiser:
//   116 FOR: a loop begins behind it; the value is its passes, 0 = for ever;
//   117 NEXT (value 64 or more): back to the start of the innermost loop while passes
//       remain; BREAK (below 64): leaves the innermost loop;
//   119 trigger: the sequence's trigger callback gets the channel and the value;
//   110 to 115, 118 and 120 (channel locks, protections, bank select for timbres, beat
//       counts, branch markers) are the driver's bookkeeping and do nothing here.
// Loops nest four deep; a FOR deeper than that, and a NEXT or BREAK outside any loop, are
// passed over.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t kXmidiTicksPerSecond = 120;
// Channel messages (status high nibble) and the controller of a channel's volume.
inline constexpr uint8_t kNoteOff = 0x80, kNoteOn = 0x90, kControl = 0xB0, kPitchBend = 0xE0;
inline constexpr uint8_t kChannelVolume = 7;
inline constexpr uint8_t kXmidiFor = 116;
inline constexpr uint8_t kXmidiNext = 117;
inline constexpr uint8_t kXmidiTrigger = 119;
inline constexpr uint8_t kXmidiNextOrBreak = 64;  // NEXT from this value up, BREAK below

// One event: a channel voice message, or the end of the sequence (status 0xFF).
struct XmidiEvent {
    uint32_t delay;  // ticks after the event before it
    uint8_t status;
    uint8_t data_1;
    uint8_t data_2;
    uint32_t duration;  // a note on's ticks until its note off
};
inline constexpr uint8_t kXmidiEndStatus = 0xFF;

// Reads sequence `number` (0 the first) of the image of `size` bytes into events (the last
// one the end). Null, or why the image is refused.
const char* read_xmidi(const uint8_t* image, uint32_t size, int32_t number,
                       std::vector<XmidiEvent>* events);
