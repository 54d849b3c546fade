// The sound kit: our own layer over the host's audio output, offering the operations of the
// Audio Interface Library that the game's sound, music and movie code call, with the results
// they rely on. Its parts, one header each:
//   kit_startup.h    starting and stopping the kit, preferences, memory hooks
//   kit_drivers.h    DIG.INI and MDI.INI, digital and music drivers
//   kit_samples.h    sample handles, double buffers, end-of-sample callbacks, user data
//   kit_timers.h     timers
//   kit_sequences.h  XMIDI sequences and their trigger callbacks
//   kit_mixer.h      the mixer that the audio device pulls
//   kit_sample_files.h  the sample file images the kit plays
//
// Threads: every kit call and every callback runs on the game's thread. Only the mixer runs
// on the host's audio thread, behind the kit's lock. Timer, end-of-sample and trigger
// callbacks, which on the machine the game was written for came at interrupt time, are
// delivered at pump points (platform/host.h): every kit call is one, and so are the frame
// loop's polls and clock reads. A callback never runs inside another callback.
#pragma once

#include <cstdint>

// Results of the whole kit: 1 (or a handle) for success, 0 (or null) for failure.

// Starts the kit: no drivers, handles or timers yet. Returns 1; a second call changes nothing.
int32_t AIL_startup();
// Releases every driver, handle, sequence and timer, and closes the audio device.
void AIL_shutdown();
bool kit_started();

// Preferences are read when a driver is installed. Those the kit acts on:
enum KitPreference : int32_t {
    KIT_PREF_DIGITAL_RATE = 1,      // Hz of the mixer's output (default 22050)
    KIT_PREF_DIGITAL_HANDLES = 4,   // sample handles a digital driver offers (default 16)
    KIT_PREF_DEFAULT_VOLUME = 5,    // volume of a sample after AIL_init_sample (default 127)
    KIT_PREF_DIGITAL_STEREO = 7,    // 0 = mono output: pan is ignored (default 1)
    KIT_PREF_DIGITAL_16_BIT = 8,    // recorded only: the mixer always works in 16 bits
    KIT_PREF_SEQUENCE_VOLUME = 13,  // volume of a sequence after AIL_init_sequence (default 127)
};
inline constexpr int32_t kKitPreferenceCount = 32;
// Sets preference n (0 to 31; others are ignored) and returns its previous value.
int32_t AIL_set_preference(int32_t number, int32_t value);

// The game's allocation and release functions. The kit keeps fixed tables and reads the
// game's sample and buffer memory in place; only a sequence's events, read from its XMIDI
// image, and the synthesiser live in memory of the kit's own. It keeps the hooks.
using KitAllocate = void* (*)(uint32_t size);
using KitRelease = int32_t (*)(void* block);
void AIL_mem_use_malloc(KitAllocate allocate);
void AIL_mem_use_free(KitRelease release);

// Why the last call that failed failed ("no audio device (...)", "no driver called X"); empty
// when nothing has failed since AIL_startup.
const char* AIL_last_error();
