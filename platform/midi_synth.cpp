/*
 * Plays MIDI messages through FluidSynth and adds the resulting sound to a mixer's buffer.
 * open_midi_synth starts the synthesiser with a system SoundFont if one is found; after that,
 * send() changes its state and render() pulls the sound. SoundFonts from memory take a detour:
 * add_soundfont files the image under a number, and FluidSynth opens it by a made-up name through
 * the file callbacks. That number table is shared by all synthesisers and guarded by images_lock,
 * while each synthesiser owns its image copies.
 */
#include "platform/midi_synth.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <vector>

namespace {

// FluidSynth's own level is quiet; this puts a full arrangement near the level of the
// game's loudest samples.
constexpr double kSynthGain = 0.5;
constexpr int kPolyphony = 96;
constexpr uint32_t kRenderBlock = 256;
// Names of this form followed by a number, such as memory-soundfont:3, mark an image in
// images_by_number rather than a file on disk.
constexpr char kMemoryPrefix[] = "memory-soundfont:";

const char* const kSoundFontPlaces[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

// When set, it replaces FluidSynth in open_midi_synth.
MidiSynthMaker maker;

// SoundFont images handed to FluidSynth from memory: its loader opens them by a name of
// ours, since its open callback carries nothing else.
struct MemoryFile {
    // Borrowed from the synthesiser's kept_images_, so the image must outlive the handle.
    const std::vector<uint8_t>* image;
    // Read position, kept between 0 and the image size by the callbacks.
    size_t at;
};
std::mutex images_lock;
// The pointers are not owned: an entry has to go before or together with the image it points to.
std::map<int, const std::vector<uint8_t>*> images_by_number;
int next_image_number = 1;

void* open_memory(const char* name) {
    // Returning null for an ordinary path makes this loader decline it, so that FluidSynth can try
    // its regular file loader.
    if (std::strncmp(name, kMemoryPrefix, sizeof kMemoryPrefix - 1) != 0) return nullptr;
    const int number = std::atoi(name + sizeof kMemoryPrefix - 1);
    std::lock_guard<std::mutex> hold(images_lock);
    auto it = images_by_number.find(number);
    return it == images_by_number.end() ? nullptr : new MemoryFile{it->second, 0};
}

int read_memory(void* buffer, fluid_long_long_t count, void* handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    // A read succeeds whole or not at all: with 100 bytes and the position at 90, asking for 20
    // fails and the position stays. Since the position never exceeds the size, the subtraction
    // cannot wrap.
    if (count < 0 || static_cast<uint64_t>(count) > file->image->size() - file->at)
        return FLUID_FAILED;
    std::memcpy(buffer, file->image->data() + file->at, static_cast<size_t>(count));
    file->at += static_cast<size_t>(count);
    return FLUID_OK;
}

int seek_memory(void* handle, fluid_long_long_t offset, int origin) {
    auto* file = static_cast<MemoryFile*>(handle);
    const int64_t size = static_cast<int64_t>(file->image->size());
    // SEEK_SET uses the offset as it is, and the other two origins add their base. In a 100-byte
    // image, SEEK_END with -10 leads to 90; the end itself, 100, is a valid position.
    int64_t to = offset;
    if (origin == SEEK_CUR) to += static_cast<int64_t>(file->at);
    if (origin == SEEK_END) to += size;
    if (to < 0 || to > size) return FLUID_FAILED;
    file->at = static_cast<size_t>(to);
    return FLUID_OK;
}

fluid_long_long_t tell_memory(void* handle) {
    return static_cast<fluid_long_long_t>(static_cast<MemoryFile*>(handle)->at);
}

int close_memory(void* handle) {
    delete static_cast<MemoryFile*>(handle);
    return FLUID_OK;
}

void quiet_fluidsynth() {
    // The log functions belong to the whole process rather than to one synthesiser, so setting
    // them once is enough. A null function discards that level's messages.
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

std::string find_soundfont(fluid_settings_t* settings) {
    std::vector<std::string> places;
    char* configured = nullptr;
    // The SoundFont configured in FluidSynth goes ahead of the fixed places. The string is a copy
    // made for the caller, to be released with fluid_free.
    if (fluid_settings_dupstr(settings, "synth.default-soundfont", &configured) == FLUID_OK &&
        configured) {
        places.emplace_back(configured);
        fluid_free(configured);
    }
    places.insert(places.end(), std::begin(kSoundFontPlaces), std::end(kSoundFontPlaces));
    for (const std::string& place : places) {
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(place, error)) return place;
    }
    return {};
}

class FluidSynth : public MidiSynth {
  public:
    ~FluidSynth() override {
        // The synthesiser goes first, because it uses the settings and may still hold SoundFonts
        // read from memory. The image copies are members, so they outlive this body.
        if (synth_) delete_fluid_synth(synth_);
        if (settings_) delete_fluid_settings(settings_);
        std::lock_guard<std::mutex> hold(images_lock);
        for (const auto& [id, number] : image_numbers_) images_by_number.erase(number);
    }

    // False with the reason when FluidSynth does not start; a missing SoundFont only leaves
    // the reason.
    bool start(uint32_t rate, std::string* why) {
        quiet_fluidsynth();
        // If a later step fails, the destructor frees whatever was made so far.
        settings_ = new_fluid_settings();
        if (!settings_) return fail(why, "FluidSynth cannot make its settings");
        // The settings must be in place before new_fluid_synth, which reads them when it builds
        // the synthesiser.
        fluid_settings_setnum(settings_, "synth.sample-rate", rate);
        fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
        fluid_settings_setint(settings_, "synth.polyphony", kPolyphony);
        // Sample data need not be pinned in physical memory.
        fluid_settings_setint(settings_, "synth.lock-memory", 0);
        // One core means no extra rendering threads: the work happens in the thread that calls
        // render().
        fluid_settings_setint(settings_, "synth.cpu-cores", 1);
        synth_ = new_fluid_synth(settings_);
        if (!synth_) return fail(why, "FluidSynth does not start");
        fluid_sfloader_t* loader = new_fluid_defsfloader(settings_);
        if (loader) {
            fluid_sfloader_set_callbacks(loader, open_memory, read_memory, seek_memory, tell_memory,
                                         close_memory);
            // The synthesiser takes ownership of the loader and frees it along with itself.
            fluid_synth_add_sfloader(synth_, loader);
        }
        const std::string soundfont = find_soundfont(settings_);
        if (soundfont.empty()) {
            if (why)
                *why =
                    "no General MIDI SoundFont is installed (timgm6mb-soundfont or "
                    "fluid-soundfont-gm)";
        } else if (fluid_synth_sfload(synth_, soundfont.c_str(), 1) == FLUID_FAILED) {
            if (why) *why = "FluidSynth cannot read the SoundFont " + soundfont;
        }
        // A missing or unreadable SoundFont still counts as started, since add_soundfont can
        // supply one later; the text in why is the only sign.
        return true;
    }

    void send(uint8_t status, uint8_t data_1, uint8_t data_2) override {
        const int channel = status & 0x0F;
        switch (status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, channel, data_1);
                break;
            case 0x90:
                // By MIDI convention, a note-on with velocity 0 is a note-off.
                if (data_2 == 0) {
                    fluid_synth_noteoff(synth_, channel, data_1);
                } else {
                    fluid_synth_noteon(synth_, channel, data_1, data_2);
                }
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, channel, data_1, data_2);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, channel, data_1, data_2);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, channel, data_1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, channel, data_1);
                break;
            case 0xE0:
                // The two seven-bit data bytes form a 14-bit value, low part first: 0x00 and 0x40
                // give 8192, the centre position.
                fluid_synth_pitch_bend(synth_, channel, data_1 | data_2 << 7);
                break;
            default:
                break;
        }
    }

    void render(int32_t* sums, uint32_t frame_count) override {
        // The fixed buffers bound the stack use, so longer requests are split: 600 frames are
        // rendered as 256, 256 and 88.
        float left[kRenderBlock], right[kRenderBlock];
        while (frame_count > 0) {
            const uint32_t n = std::min(frame_count, kRenderBlock);
            fluid_synth_write_float(synth_, static_cast<int>(n), left, 0, 1, right, 0, 1);
            for (uint32_t i = 0; i < n; ++i) {
                // Adds to what is there, so other sources can share the buffer; the caller clears
                // it.
                sums[2 * i] += to_sample(left[i]);
                sums[2 * i + 1] += to_sample(right[i]);
            }
            sums += 2 * n;
            frame_count -= n;
        }
    }

    // The image must be registered before fluid_synth_sfload, which calls open_memory during the
    // load. The lock is released before that call, because open_memory takes the same
    // non-recursive mutex and would otherwise deadlock.
    int32_t add_soundfont(const uint8_t* image, size_t size, std::string* why) override {
        // The vector lives on the heap, so the pointer in the table stays valid when ownership
        // moves into kept_images_ below.
        auto copy = std::make_unique<std::vector<uint8_t>>(image, image + size);
        int number;
        {
            std::lock_guard<std::mutex> hold(images_lock);
            number = next_image_number++;
            images_by_number[number] = copy.get();
        }
        const std::string name = kMemoryPrefix + std::to_string(number);
        const int id = fluid_synth_sfload(synth_, name.c_str(), 1);
        if (id == FLUID_FAILED) {
            std::lock_guard<std::mutex> hold(images_lock);
            // Withdraws the entry before the copy is freed on return, so no dangling pointer stays
            // in the table.
            images_by_number.erase(number);
            if (why) *why = "FluidSynth refuses the SoundFont";
            return -1;
        }
        image_numbers_[id] = number;
        kept_images_[id] = std::move(copy);
        return id;
    }

    void remove_soundfont(int32_t id) override {
        auto it = image_numbers_.find(id);
        if (it == image_numbers_.end()) return;
        // Unloads first, while the image still exists, then drops the table entry and finally the
        // copy. An unknown id never gets this far.
        fluid_synth_sfunload(synth_, id, 1);
        {
            std::lock_guard<std::mutex> hold(images_lock);
            images_by_number.erase(it->second);
        }
        image_numbers_.erase(it);
        kept_images_.erase(id);
    }

  private:
    static int32_t to_sample(float value) {
        // Clamping before scaling bounds the result to -32767 to 32767. The cast cuts toward zero,
        // so 0.5 gives 16383.
        return static_cast<int32_t>(std::clamp(value, -1.0f, 1.0f) * 32767.0f);
    }
    static bool fail(std::string* why, const char* reason) {
        if (why) *why = reason;
        return false;
    }

    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    // Maps FluidSynth's SoundFont id to the number in images_by_number; kept_images_ uses the same
    // ids as keys.
    std::map<int32_t, int> image_numbers_;
    std::map<int32_t, std::unique_ptr<std::vector<uint8_t>>> kept_images_;
};

}  // namespace

std::unique_ptr<MidiSynth> open_midi_synth(uint32_t rate, std::string* why) {
    // Clearing first lets the caller tell a clean start from one without a SoundFont: both return
    // a synthesiser, but only the latter leaves text.
    if (why) why->clear();
    if (maker) return maker(rate, why);
    auto synth = std::make_unique<FluidSynth>();
    if (!synth->start(rate, why)) return nullptr;
    return synth;
}

void set_midi_synth_maker(MidiSynthMaker new_maker) {
    maker = std::move(new_maker);
}
