/*
 * Turns an XMIDI image into a flat list of timed events, or gives the reason it is refused.
 * read_xmidi finds the wanted sequence, directly or through a collection, read_sequence walks its
 * chunks to the EVNT chunk, and EventReader decodes that chunk byte by byte. Each step checks
 * sizes against the end of what encloses it before reading on. Reasons are passed up as constant
 * strings, with null for success; after a refusal the list may hold the events read so far.
 */
#include "audio/kit/kit_xmidi.h"

#include <cstddef>
#include <cstring>
#include "platform/file_fields.h"

namespace {

constexpr uint32_t kLongestInterval = 0x7FFFFFFF;
// Four bytes of 7 bits give 28 bits, so the largest number is 268,435,455.
constexpr int kLongestNumber = 4;  // bytes of a variable-length number
constexpr uint8_t kEndOfSequence = 0x2F;
constexpr uint32_t kTimbreBytes = 2;       // patch, bank
constexpr uint32_t kBranchPointBytes = 6;  // marker, offset

struct Chunk {
    const uint8_t* name;
    const uint8_t* body;
    uint32_t size;
};

// The chunk at `at`, which moves behind it and its pad byte; false when it runs past `end`.
bool next_chunk(const uint8_t*& at, const uint8_t* end, Chunk* chunk) {
    // The bytes left are compared, rather than a pointer moved past the end, so a short tail is
    // refused before its header is read.
    if (end - at < static_cast<std::ptrdiff_t>(kChunkHeader)) return false;
    chunk->name = at;
    chunk->size = file_big_u32(at + 4);
    chunk->body = at + kChunkHeader;
    if (chunk->size > static_cast<uint64_t>(end - chunk->body)) return false;
    at = chunk->body + chunk->size;
    // A body of 5 bytes moves `at` on by 6. An odd chunk at the very end may lack its pad byte and
    // is still accepted.
    if ((chunk->size & 1) && at < end) ++at;
    return true;
}

// A FORM or CAT whose type (the first 4 bytes of its body) is `type`.
bool is_group(const Chunk& chunk, const char* name, const char* type) {
    // The size is tested before the type is read. Callers rely on this when they step over the 4
    // type bytes and subtract 4 from the size.
    return chunk_named(chunk.name, name) && chunk.size >= 4 && chunk_named(chunk.body, type);
}

// A chunk that starts with a 16-bit little-endian count holds that many records.
bool records_fit(const Chunk& chunk, uint32_t record_bytes) {
    if (chunk.size < 2) return false;
    const uint32_t count = static_cast<uint32_t>(chunk.body[0] | chunk.body[1] << 8);
    // Three timbres of 2 bytes need 2 + 3 * 2 = 8 bytes. The largest case, 65535 records of 6
    // bytes, is far below the 32-bit limit, so the sum cannot wrap.
    return 2 + count * record_bytes <= chunk.size;
}

// Reads the events of an EVNT body.
class EventReader {
  public:
    EventReader(const uint8_t* body, uint32_t size) : at_(body), end_(body + size) {}

    const char* read(std::vector<XmidiEvent>* events) {
        uint64_t delay = 0;
        while (at_ < end_) {
            const uint8_t byte = *at_++;
            if (byte < 0x80) {
                // The bytes 0x7F 0x7F 0x10 wait 127 + 127 + 16 = 270 ticks. Testing the limit
                // after each byte keeps the sum well within the 32 bits of the event's delay.
                delay += byte;
                if (delay > kLongestInterval) return "an interval is longer than the kit plays";
                continue;
            }
            XmidiEvent event{static_cast<uint32_t>(delay), byte, 0, 0, 0};
            bool ended = false;
            const char* why = byte >= 0xF0 ? read_system(byte, &ended) : read_channel(&event);
            if (why) return why;
            if (ended) {
                // The end is stored as an event with the wait before it, so a final rest is kept.
                // Bytes after it are not looked at.
                events->push_back({static_cast<uint32_t>(delay), kXmidiEndStatus, 0, 0, 0});
                return nullptr;
            }
            // A skipped system message leaves the delay standing, so its wait passes to the next
            // stored event: 10 ticks, a tempo event, 5 ticks and a note on give the note a delay
            // of 15.
            if (byte < 0xF0) {
                events->push_back(event);
                delay = 0;
            }
        }
        return "the events do not end with the end of the sequence";
    }

  private:
    // The bytes 0x81 0x48 give 1 * 128 + 72 = 200. It fails when the bytes run out or the fourth
    // still has its high bit set.
    bool number(uint32_t* value) {
        *value = 0;
        for (int i = 0; i < kLongestNumber; ++i) {
            if (at_ == end_) return false;
            const uint8_t byte = *at_++;
            *value = *value << 7 | (byte & 0x7F);
            if (!(byte & 0x80)) return true;
        }
        return false;
    }

    bool skip(uint32_t count) {
        if (count > static_cast<uint64_t>(end_ - at_)) return false;
        at_ += count;
        return true;
    }

    const char* read_system(uint8_t status, bool* ended) {
        uint32_t size = 0;
        if (status == 0xFF) {
            if (at_ == end_) return "a meta event runs past the end of the events";
            const uint8_t type = *at_++;
            if (!number(&size) || !skip(size))
                return "a meta event runs past the end of the events";
            *ended = type == kEndOfSequence;
            return nullptr;
        }
        if (status != 0xF0 && status != 0xF7) return "it holds a system message XMIDI has not";
        if (!number(&size) || !skip(size))
            return "a system exclusive message runs past the end of the events";
        return nullptr;
    }

    const char* read_channel(XmidiEvent* event) {
        const uint8_t kind = event->status & 0xF0;
        const int data_bytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        if (end_ - at_ < data_bytes) return "a channel message runs past the end of the events";
        event->data_1 = *at_++;
        if (data_bytes == 2) event->data_2 = *at_++;
        // One test covers both data bytes, as data_2 is still 0 for messages that have only one.
        if ((event->data_1 | event->data_2) & 0x80)
            return "a channel message has a data byte of 128 or more";
        // Every note on carries a duration, one with velocity 0 included; leaving it unread would
        // make its bytes pass for intervals or events.
        if (kind == 0x90 && !number(&event->duration))
            return "a note's duration runs past the end of the events or is too long";
        return nullptr;
    }

    const uint8_t* at_;
    const uint8_t* end_;
};

// Checks the sequence's chunks and reads its events.
const char* read_sequence(const uint8_t* body, uint32_t size, std::vector<XmidiEvent>* events) {
    const uint8_t* at = body;
    const uint8_t* end = body + size;
    const Chunk* found = nullptr;
    Chunk chunk;
    Chunk events_chunk;
    while (at < end) {
        if (!next_chunk(at, end, &chunk)) return "a chunk of the sequence runs past its end";
        if (chunk_named(chunk.name, "TIMB") && !records_fit(chunk, kTimbreBytes))
            return "its TIMB chunk is shorter than its count of timbres";
        if (chunk_named(chunk.name, "RBRN") && !records_fit(chunk, kBranchPointBytes))
            return "its RBRN chunk is shorter than its count of branch points";
        // The first EVNT chunk counts. It is copied because `chunk` is overwritten by the next
        // pass, and the loop goes on so that the chunks behind it are checked too.
        if (chunk_named(chunk.name, "EVNT") && !found) {
            events_chunk = chunk;
            found = &events_chunk;
        }
    }
    if (!found) return "the sequence has no EVNT chunk";
    events->clear();
    return EventReader(found->body, found->size).read(events);
}

// The body of sequence `number` of a collection: CAT "XMID" of FORM "XMID"s.
const char* find_in_collection(const Chunk& collection, int32_t number, Chunk* sequence) {
    const uint8_t* at = collection.body + 4;
    const uint8_t* end = collection.body + collection.size;
    int32_t index = 0;
    Chunk chunk;
    while (at < end) {
        if (!next_chunk(at, end, &chunk)) return "a sequence of the collection runs past its end";
        // Chunks of other kinds are stepped over without being counted, so `number` counts
        // sequences only. A negative number matches none and ends in the refusal below.
        if (!is_group(chunk, "FORM", "XMID")) continue;
        if (index++ == number) {
            *sequence = chunk;
            return nullptr;
        }
    }
    return "the sequence asked for is not in the image";
}

}  // namespace

const char* read_xmidi(const uint8_t* image, uint32_t size, int32_t number,
                       std::vector<XmidiEvent>* events) {
    events->clear();
    // A null image becomes an empty one, which next_chunk refuses as too short.
    if (!image) size = 0;
    const uint8_t* at = image;
    const uint8_t* end = image + size;
    Chunk first;
    if (!next_chunk(at, end, &first)) return "it is too short or its first chunk runs past its end";
    Chunk sequence;
    if (is_group(first, "FORM", "XMID")) {
        if (number != 0) return "the sequence asked for is not in the image";
        sequence = first;
    } else if (is_group(first, "FORM", "XDIR")) {
        Chunk collection;
        // `at` already stands behind the directory, so the collection must be the very next chunk.
        // The directory's own sequence count is not consulted.
        if (!next_chunk(at, end, &collection) || !is_group(collection, "CAT ", "XMID"))
            return "its directory is not followed by a collection of sequences";
        if (const char* why = find_in_collection(collection, number, &sequence)) return why;
    } else {
        return "it is not an XMIDI image";
    }
    return read_sequence(sequence.body + 4, sequence.size - 4, events);
}
