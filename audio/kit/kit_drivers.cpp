/*
 * Installs and removes the kit's one digital and one music driver, both kept in the shared kit
 * state. A name is checked against a fixed table and the driver's record is filled in under the
 * kit lock; for digital the audio output is then opened with kit_render as its source. The music
 * synthesiser needs both drivers, so a fresh install of either tries to open it and they may come
 * in either order. The INI variants wrap the plain installs and reword the failure when the INI
 * names an unknown driver.
 */
#include "audio/kit/kit_drivers.h"

#include <strings.h>
#include <algorithm>
#include <cstring>
#include <string>

#include "audio/kit/kit_internal.h"
#include "audio/kit/kit_mixer.h"
#include "platform/audio_output.h"

namespace {

constexpr const char* kDigitalDrivers[] = {"HOST.DIG", "SB16.DIG", "SBPRO.DIG", "SBLASTER.DIG"};
constexpr const char* kMusicDrivers[] = {"HOST.MDI", "MPU401.MDI", "SBAWE32.MDI"};
constexpr int32_t kGeneralMidi = 0;
constexpr int32_t kLowestMixRate = 8000, kHighestMixRate = 48000;

std::string gtl_prefix;

// A driver file is known by its name, wherever the caller says it lies.
const char* base_name(const char* file_name) {
    // The name must not be null. C:\SND\SB16.DIG gives SB16.DIG; a path that ends in a separator
    // gives an empty name, which matches no driver.
    const char* base = file_name;
    for (const char* p = file_name; *p; ++p) {
        if (*p == '/' || *p == '\\' || *p == ':') base = p + 1;
    }
    return base;
}

// N comes from the array itself, so a table can grow without a count to update. Null is turned
// away before base_name would read it.
template <size_t N>
bool known_driver(const char* const (&names)[N], const char* file_name) {
    if (!file_name) return false;
    const char* base = base_name(file_name);
    return std::any_of(std::begin(names), std::end(names),
                       [base](const char* name) { return strcasecmp(base, name) == 0; });
}

// The kit is up and the name is one of its drivers; else false, with the reason.
template <size_t N>
bool installable(const char* const (&names)[N], const char* file_name, const char* kind) {
    if (!kit.started) {
        kit_fail("the sound kit has not been started");
        return false;
    }
    if (known_driver(names, file_name)) return true;
    kit_fail("there is no %s driver called %.80s", kind, file_name ? file_name : "");
    return false;
}

// A driver an INI names that the kit does not have: the INI is the file to mend.
template <size_t N>
void blame_ini_for_unknown_driver(const char* const (&names)[N], const KitIni* ini,
                                  const char* kind) {
    // Leaves the recorded reason alone when the kit is not started or the name is known, as the
    // INI is then not at fault: the audio device may have failed to open, for example.
    if (!kit.started || known_driver(names, ini->driver_name)) return;
    kit_fail("%.80s names the %s driver %.80s, which the sound kit does not have",
             ini->file_name[0] ? ini->file_name : "the INI file", kind, ini->driver_name);
}

KitIoParameters io_or_none(const KitIoParameters* io) {
    return io ? *io : KitIoParameters{};
}

}  // namespace

KitDigitalDriver* AIL_install_DIG_driver_file(const char* file_name, const KitIoParameters* io) {
    kit_pump();
    if (!installable(kDigitalDrivers, file_name, "digital")) return nullptr;
    // One audio device: a second install hands out the same driver.
    if (kit.digital.installed) return &kit.digital;
    // A preference of 0 gives 8000, so the mixer has a rate it can divide by.
    const uint32_t rate = static_cast<uint32_t>(
        std::clamp(kit.preferences[KIT_PREF_DIGITAL_RATE], kLowestMixRate, kHighestMixRate));
    {
        std::lock_guard<std::mutex> hold(kit_lock());
        kit.digital = {};
        kit.digital.rate = rate;
        kit.digital.handles =
            std::clamp(kit.preferences[KIT_PREF_DIGITAL_HANDLES], 1, kKitSampleHandles);
        kit.digital.stereo = kit.preferences[KIT_PREF_DIGITAL_STEREO] != 0;
        kit.digital.master_volume = 127;
        kit.digital.default_volume = std::clamp(kit.preferences[KIT_PREF_DEFAULT_VOLUME], 0, 127);
        kit.digital.io = io_or_none(io);
        kit.digital.installed = true;
    }
    std::string why;
    // The record is complete before the device opens, because the device's thread may pull
    // kit_render at once. The lock is free here, as kit_render takes it too. On failure the record
    // is cleared, so a later install tries afresh.
    if (!open_audio_output(rate, kit_render, &why)) {
        std::lock_guard<std::mutex> hold(kit_lock());
        kit.digital = {};
        kit_fail("%s", why.c_str());
        return nullptr;
    }
    kit_open_music_synth();
    return &kit.digital;
}

int32_t AIL_install_DIG_INI(const KitIni* ini, KitDigitalDriver** driver) {
    KitDigitalDriver* installed = AIL_install_DIG_driver_file(ini->driver_name, &ini->io);
    if (!installed) blame_ini_for_unknown_driver(kDigitalDrivers, ini, "digital");
    if (driver) *driver = installed;
    return installed ? 0 : 1;
}

void AIL_uninstall_DIG_driver(KitDigitalDriver* driver) {
    kit_pump();
    if (driver != &kit.digital || !kit.digital.installed) return;
    // Not under the lock: closing waits for a pull of the device that takes it.
    close_audio_output();
    std::lock_guard<std::mutex> hold(kit_lock());
    // With installed false the mixer gives silence, and clearing the allocated flags below makes
    // usable() turn away handles the game still holds.
    kit.digital = {};
    for (KitSample& sample : kit.samples) {
        if (sample.allocated) sample = free_sample_record();
    }
    kit_count_sample_stop();
}

void AIL_set_digital_master_volume(KitDigitalDriver* driver, int32_t volume) {
    kit_pump();
    if (driver != &kit.digital) return;
    std::lock_guard<std::mutex> hold(kit_lock());
    kit.digital.master_volume = std::clamp(volume, 0, 127);
}

KitMusicDriver* AIL_install_MDI_driver_file(const char* file_name, const KitIoParameters* io) {
    kit_pump();
    if (!installable(kMusicDrivers, file_name, "music")) return nullptr;
    // A repeated install keeps the first one's settings but still tries for a synthesiser if there
    // is none yet.
    if (!kit.music.installed) {
        std::lock_guard<std::mutex> hold(kit_lock());
        kit.music = {};
        kit.music.type = kGeneralMidi;
        kit.music.master_volume = 127;
        kit.music.io = io_or_none(io);
        kit.music.silent_because = "there is no audio output";
        kit.music.awe32 = strcasecmp(base_name(file_name), kAwe32Driver) == 0;
        kit.music.installed = true;
    }
    kit_open_music_synth();
    return &kit.music;
}

int32_t AIL_install_MDI_INI(const KitIni* ini, KitMusicDriver** driver) {
    KitMusicDriver* installed = AIL_install_MDI_driver_file(ini->driver_name, &ini->io);
    if (!installed) blame_ini_for_unknown_driver(kMusicDrivers, ini, "music");
    if (driver) *driver = installed;
    return installed ? 0 : 1;
}

void AIL_uninstall_MDI_driver(KitMusicDriver* driver) {
    kit_pump();
    if (driver != &kit.music) return;
    kit_reset_awe32();
    // Declared before the lock guard, so it is destroyed after the guard lets go: the synthesiser
    // leaves the mixer's reach under the lock but is freed outside it.
    std::unique_ptr<MidiSynth> synth;
    std::lock_guard<std::mutex> hold(kit_lock());
    synth.swap(kit.music.synth);
    kit.music = {};
}

// Does nothing until both drivers are installed, or when a synthesiser is already open. Opening
// happens outside the lock so that the mixer can go on meanwhile; only the hand-over is guarded.
void kit_open_music_synth() {
    if (!kit.music.installed || !kit.digital.installed || kit.music.synth) return;
    std::string why;
    std::unique_ptr<MidiSynth> synth = open_midi_synth(kit.digital.rate, &why);
    std::lock_guard<std::mutex> hold(kit_lock());
    kit.music.synth = std::move(synth);
    kit.music.silent_because = why;
}

// The pointer leads into the kit's own string, so it holds only until the reason next changes.
const char* kit_music_silent_because() {
    return kit.music.installed && !kit.music.silent_because.empty()
               ? kit.music.silent_because.c_str()
               : nullptr;
}

int32_t AIL_MDI_driver_type(KitMusicDriver* driver) {
    kit_pump();
    return driver == &kit.music && kit.music.installed ? kit.music.type : -1;
}

void AIL_set_GTL_filename_prefix(const char* prefix) {
    kit_pump();
    gtl_prefix = prefix ? prefix : "";
}

const char* kit_gtl_filename_prefix() {
    return gtl_prefix.c_str();
}
