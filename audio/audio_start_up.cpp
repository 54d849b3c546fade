/*
 * Brings up digital sound and music over one shared kit and takes them down again. init_audio
 * turns the options into paths and flags, then runs init_sound before init_music; each starts the
 * kit if it is not yet running, installs a driver and settles on a bank that can be allocated.
 * SoundAble and MusicAble say that a half is still wanted, while digital_ready and music_ready let
 * its shutdown do its work. A half that fails clears its own flags and shuts the kit only when the
 * other half does not want it, so one can play without the other.
 */
#include "audio/audio_start_up.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/audio_log.h"
#include "audio/audio_state.h"
#include "audio/bank_files.h"
#include "audio/cd_audio.h"
#include "audio/kit/kit_drivers.h"
#include "audio/kit/kit_samples.h"
#include "audio/kit/kit_sequences.h"
#include "audio/kit/kit_startup.h"
#include "audio/music_tracks.h"
#include "audio/sample_fades.h"
#include "audio/samples.h"
#include "audio/sound_banks.h"
#include "audio/sound_stream.h"
#include "audio/soundfont.h"
#include "platform/dos_paths.h"
#include "platform/environment.h"
#include "shell/file_services.h"
#include "shell/memory_manager.h"

namespace {

constexpr char kSoundFontBank[] = "Tarnwick";

// What each of kSoundTypes plays at, in its order.
struct SoundTypeRow {
    uint32_t base_rate;
    bool sixteen_bit;
};
constexpr SoundTypeRow kSoundTypeRows[kSoundBankTypes] = {
    {44100, true}, {44100, true},  {22050, true},  {22050, true},  {11025, true},
    {11025, true}, {22050, false}, {11025, false}, {11025, false},
};

struct LetterRow {
    const char* driver;
    char letter;
};
// Names are compared whole and without regard to case. A driver not listed here gets its letter
// from its type, in choose_music_bank_letter.
constexpr LetterRow kMusicLetters[] = {
    {"ADLIB.MDI", 'f'},   {"ADLIBG.MDI", 'f'},   {"OPL3.MDI", 'f'},   {"PAS.MDI", 'f'},
    {"PASPLUS.MDI", 'f'}, {"SBLASTER.MDI", 'f'}, {"SBPRO1.MDI", 'f'}, {"SBPRO2.MDI", 'f'},
    {"ESFM.MDI", 'f'},    {"SBAWE32.MDI", 'w'},  {"MPU401.MDI", 'g'}, {"SNDSCAPE.MDI", 'g'},
    {"ULTRA.MDI", 'g'},   {"MT32MPU.MDI", 'r'},
};

// At most kMaxSampleChannels; it feeds both preference 4 and the number of handles build_channels
// asks for.
uint8_t wanted_channels = 0;
bool preference_17_off = false;

// Null for a code outside the table, in which case init_sound leaves the base rate and sample
// width as they were.
const SoundTypeRow* sound_type_row(uint16_t code) {
    const int index = sound_type_index(code);
    return index < 0 ? nullptr : &kSoundTypeRows[index];
}

// Both halves call this, and the second call returns at once. The memory functions go in before
// AIL_startup so that the kit has them from its start.
void start_kit() {
    if (kit_running) return;
    AIL_mem_use_malloc(allocate_memory);
    AIL_mem_use_free(free_memory);
    AIL_startup();
    kit_running = 1;
}

// Ends the drivers of both halves, so callers first check that the other half does not need the
// kit. The handles are set to null because they belonged to the kit that has just gone.
void shut_kit() {
    AIL_shutdown();
    kit_running = 0;
    digital_driver = nullptr;
    music_driver = nullptr;
    music_sequence = nullptr;
    forget_fade_timer_and_chain();
    forget_music_track();
}

void set_name(char (&name)[kDriverNameSize], const char* value) {
    std::snprintf(name, sizeof name, "%s", value);
}

// The game runs on without digital sound and says why, once at start-up.
void report_silent(const char* why) {
    std::fprintf(stderr, "game: no sound: %s; the game runs silent.\n", why);
}

// While init_sound runs, init_music has not yet been called, so MusicAble still means that music
// is wanted and the kit must stay up for it.
void sound_failed(const char* why) {
    if (!MusicAble) shut_kit();
    SoundAble = 0;
    sound_on = 0;
    if (why) report_silent(why);
}

// Shuts the kit only if digital sound is already off. Without a reason nothing is printed, as when
// MDI.INI asks for no music.
void music_failed(const char* why = nullptr) {
    if (!SoundAble) shut_kit();
    MusicAble = 0;
    music_on = 0;
    // Said once at start-up, as the silence is.
    if (why) std::fprintf(stderr, "game: no music: %s; the game plays without music.\n", why);
}

// "%s %x %d %d %d": a driver file name and its I/O parameters; the name is bounded.
bool parse_driver_variable(const char* text, char (&name)[kDriverNameSize], KitIoParameters* io) {
    *io = {};
    // The %x conversion writes an unsigned int, so the address is scanned into one and converted
    // afterwards.
    unsigned int address = 0;
    // The width of 127 needs a name buffer of at least 128 bytes, with the ending zero.
    const int fields = std::sscanf(text, "%127s %x %d %d %d", name, &address, &io->irq,
                                   &io->dma_8_bit, &io->dma_16_bit);
    io->io_address = static_cast<int32_t>(address);
    // The name alone is enough; fields not given keep their reset values. "X.DIG 220 7 1" fills
    // four fields: address 0x220, irq 7 and dma_8_bit 1, with dma_16_bit untouched.
    return fields >= 1;
}

void set_sound_preferences() {
    // Each pair is a preference number and its value. Preference 4 follows the channel count: 8
    // wanted channels give 13.
    const int32_t pairs[][2] = {{9, 0},     {0, 200}, {8, 1},
                                {1, 22050}, {3, 100}, {4, wanted_channels + 5},
                                {5, 127},   {6, 655}, {7, pan_enabled ? 1 : 0}};
    for (const auto& pair : pairs) AIL_set_preference(pair[0], pair[1]);
    if (preference_17_off) AIL_set_preference(17, 0);
}

// init_sound: the digital driver from MDSOUND or DIG.INI; false when sound
// is off now.
bool install_digital_driver() {
    // The variable takes precedence over DIG.INI: once it is set, a failed installation turns
    // sound off and the INI file is not tried.
    if (const char* variable = machine_environment("MDSOUND")) {
        audio_log("TW8  - MDSOUND environment active");
        char name[kDriverNameSize] = {};
        KitIoParameters io{};
        if (parse_driver_variable(variable, name, &io))
            digital_driver = AIL_install_DIG_driver_file(name, &io);
        if (!digital_driver) {
            audio_log("TW9  - MDSOUND environment driver installation - failed");
            set_name(sound_driver_name, "none");
            sound_failed(AIL_last_error());
            return false;
        }
        set_name(sound_driver_name, name);
        audio_log("TW10 - MDSOUND environment driver installation - passed");
        return true;
    }
    KitIni ini;
    if (!AIL_API_read_INI(&ini, dig_ini_path)) {
        set_name(sound_driver_name, "none");
        audio_log("TW15 - Search for DIG.INI - failed");
    } else {
        audio_log("TW11 - Search for DIG.INI - passed   ");
        // This is the user's choice, so no installation is attempted and the reason printed names
        // DIG.INI.
        if (strcasecmp(ini.driver_name, "None") == 0) {
            audio_log("TW12 - user requests no sound in VOXPRIME   ");
            sound_failed("it is switched off in DIG.INI");
            return false;
        }
        if (AIL_install_DIG_INI(&ini, &digital_driver) == 0) {
            audio_log("TW13 - DIG.INI driver installation - passed");
            set_name(sound_driver_name, ini.driver_name);
        } else {
            set_name(sound_driver_name, "none");
            audio_log("TW14 - DIG.INI driver installation - ");
        }
    }
    // An unreadable INI file and a refused driver both arrive here without a driver and share the
    // failure below, where the kit's last error is the reason printed.
    if (digital_driver) return true;
    audio_log("TW16 - all dig driver installation attempts failed");
    sound_failed(AIL_last_error());
    return false;
}

// The count is raised only after a channel is filled, so every index below sample_channel_count
// has a handle. If 16 are wanted and the driver gives 12, the count ends at 12.
void build_channels() {
    sample_channel_count = 0;
    const int count = std::min<int>(wanted_channels, kMaxSampleChannels);
    for (int i = 0; i < count; ++i) {
        KitSample* handle = AIL_allocate_sample_handle(digital_driver);
        if (!handle) break;  // the driver offers no more
        sample_channels[i] = SampleChannel{};
        sample_channels[i].handle = handle;
        sample_channel_count = i + 1;
    }
}

// init_music: the music driver from MDMUSIC or MDI.INI; false when music is
// off now.
bool install_music_driver() {
    // As with MDSOUND, the variable shuts out the INI file. A failure here is only logged, since
    // music_failed gets no reason to print.
    if (const char* variable = machine_environment("MDMUSIC")) {
        audio_log("TW29 - MDMUSIC environment active");
        char name[kDriverNameSize] = {};
        KitIoParameters io{};
        if (parse_driver_variable(variable, name, &io))
            music_driver = AIL_install_MDI_driver_file(name, &io);
        if (!music_driver) {
            audio_log("TW30 - MDMUSIC environment driver installation - failed");
            music_failed();
            return false;
        }
        audio_log("TW31 - MDMUSIC environment driver installation - passed");
        set_name(music_driver_name, name);
        return true;
    }
    KitIni ini;
    if (AIL_API_read_INI(&ini, mdi_ini_path)) {
        audio_log("TW32 - Search for MDI.INI - passed");
        if (strcasecmp(ini.driver_name, "None") == 0) {
            audio_log("TW33 - user requests no music in VOXPRIME");
            music_failed();
            return false;
        }
        if (AIL_install_MDI_INI(&ini, &music_driver) == 0) {
            audio_log("TW34 - MDI.INI driver installation - passed");
            set_name(music_driver_name, ini.driver_name);
        } else {
            audio_log("TW35 - MDI.INI driver installation - failed");
        }
    } else {
        audio_log("TW36 - Search for MDI.INI - failed");
    }
    if (music_driver) return true;
    audio_log("TW37 - all music driver installation attempts failed");
    music_failed(AIL_last_error());
    return false;
}

// init_music: the bank letter; false when the driver's type is not one we play.
bool choose_music_bank_letter() {
    // The name is tried first because it can give 'w' and 'r', which the driver type cannot: type
    // 0 gives 'g', types 1 and 2 give 'f'.
    char letter = music_bank_letter_of(music_driver_name);
    if (!letter) {
        const int32_t type = AIL_MDI_driver_type(music_driver);
        if (type == 0) letter = 'g';
        if (type == 1 || type == 2) letter = 'f';
    }
    if (!letter) {
        // The driver is uninstalled first because music_failed may shut the whole kit.
        AIL_uninstall_MDI_driver(music_driver);
        music_driver = nullptr;
        music_failed();
        audio_log("TW39 - music driver type not supported");
        return false;
    }
    music_bank_letter = letter;
    if (letter != 'w') return true;
    // Raised only for the length of the load. The music bank is still to be allocated, and
    // init_music sets the flag for good once that is done.
    music_ready = 1;
    load_soundfont(kSoundFontBank);
    music_ready = 0;
    if (!soundfont_loaded()) {
        // A missing soundfont does not end music: the letter falls back to 'g' and the caller goes
        // on to allocate that bank.
        music_bank_letter = 'g';
        audio_log("TW38 - awe32 soundfont not found");
    } else {
        audio_log("TW38 - awe32 soundfont loaded");
    }
    return true;
}

// Ends the line that audio_log_part began, so nothing else should be logged between the two.
void log_music_allocation(int32_t result) {
    if (result == 1) audio_log(" - allocation successful");
    if (result == -1) audio_log(" - no music.dat");
    if (result == 0) audio_log(" - cannot allocate");
    if (result == -2) audio_log(" - not present in music.dat");
}

// init_music: the music bank's buffers; false when music is off now.
bool allocate_music_bank() {
    // Counts as success although no buffers are taken, so init_music goes on to set music_ready.
    if (LoadMusic_disabled) {
        audio_log("TW40 - LoadMusic Disabled");
        return true;
    }
    audio_log_part("TW40 - music%c bank allocation", music_bank_letter);
    int32_t result = alloc_music_bank_buffers();
    // Only a missing 'w' bank gets a second try, with the 'g' bank. No memory (0) or no MUSIC.DAT
    // (-1) would not be cured by another letter.
    if (music_bank_letter == 'w' && result == -2) {
        audio_log(" - not present in music.dat");
        music_bank_letter = 'g';
        audio_log_part("TW40A - music%c bank allocation", music_bank_letter);
        result = alloc_music_bank_buffers();
    }
    log_music_allocation(result);
    if (result == 1) return true;
    // The soundfont and the driver are given back before music_failed, which may shut the kit.
    if (soundfont_loaded()) release_soundfont();
    AIL_uninstall_MDI_driver(music_driver);
    music_driver = nullptr;
    char why[kAudioPathSize + 64];
    const std::string music_file = std::string(audio_data_folder) + "/MUSIC.DAT";
    std::snprintf(why, sizeof why, "%s is %s", dos_display_name(music_file.c_str()).c_str(),
                  result == -1 ? "missing or damaged" : "without music for this driver");
    // Result 0 has a reason of its own; the text built above covers -1 and the bank that is not in
    // the file.
    music_failed(result == 0 ? "there is no memory for the music" : why);
    return false;
}

}  // namespace

char music_bank_letter_of(const char* driver_file) {
    for (const LetterRow& row : kMusicLetters) {
        if (strcasecmp(driver_file, row.driver) == 0) return row.letter;
    }
    return 0;
}

void init_audio(const AudioOptions& options) {
    // Read first, so that the log lines below already obey it.
    audio_log_on = machine_environment("DEBUG_TW_AUDIO") != nullptr;
    // The defaults go in first and a folder in the options then replaces its own path only. With
    // ini_folder "cfg" the INI files are cfg/DIG.INI and cfg/MDI.INI, while data and drivers stay
    // in "sound".
    std::strcpy(dig_ini_path, "sound/DIG.INI");
    std::strcpy(mdi_ini_path, "sound/MDI.INI");
    std::strcpy(audio_driver_folder, "sound");
    std::strcpy(audio_data_folder, "sound");
    if (options.ini_folder) {
        std::snprintf(dig_ini_path, sizeof dig_ini_path, "%s/DIG.INI", options.ini_folder);
        std::snprintf(mdi_ini_path, sizeof mdi_ini_path, "%s/MDI.INI", options.ini_folder);
    }
    if (options.data_folder)
        std::snprintf(audio_data_folder, sizeof audio_data_folder, "%s", options.data_folder);
    if (options.driver_folder)
        std::snprintf(audio_driver_folder, sizeof audio_driver_folder, "%s", options.driver_folder);
    wanted_channels = std::min<uint8_t>(options.channel_count, kMaxSampleChannels);
    sound_type = options.sound_type;
    // The options can only switch panning off here; any value but 0 leaves it as it was.
    if (options.pan_enabled == 0) pan_enabled = 0;
    preference_17_off = options.preference_17_default == 0;
    layer_mode = options.layer_mode == 1;
    LoadSounds_disabled = options.load_sounds_off == 1;
    LoadMusic_disabled = options.load_music_off == 1;
    soundfont_preloaded = options.soundfont_preloaded == 1;
    audio_log("TW1  - MA   %d", MusicAble);
    audio_log("TW2  - SA   %d", SoundAble);
    // Bit 0 asks for music and bit 1 for samples. A clear bit takes the ability away but a set bit
    // does not restore it; a value of 2 leaves sound without music.
    if (!(options.wanted & 1)) MusicAble = 0;
    if (!(options.wanted & 2)) SoundAble = 0;
    // Sound goes first: its failure path needs MusicAble as a wish, and init_music then reads the
    // settled SoundAble and digital_driver.
    init_sound();
    init_music();
    if (options.stream_enabled == 1) {
        init_sound_stream();
        stream_set_up = 1;
    }
    if (options.cd_audio_enabled == 1) {
        init_cd_audio();
    } else {
        disable_cd_audio();
    }
    audio_log("TW54 - MA   %d", MusicAble);
    audio_log("TW55 - SA   %d", SoundAble);
    audio_log("TW56 - music driver = %s", music_driver_name);
    audio_log("TW57 - sound driver = %s", sound_driver_name);
}

void init_sound() {
    if (!SoundAble) return;
    audio_log("TW3  - Init sound");
    audio_log("TW4  - Default sound type -  %d", sound_type);
    if (sound_type == 0) {
        // The kit is shut only if it is already running and music is not wanted; otherwise it is
        // left for init_music.
        if (!MusicAble && kit_running) {
            shut_kit();
            audio_log("TW5  - No samples requested - AIL shutdown");
        }
        audio_log("TW6  - No samples requested  ");
        SoundAble = 0;
        sound_on = 0;
        return;
    }
    start_kit();
    set_sound_preferences();
    if (!install_digital_driver()) return;
    audio_log("TW18 - determine sound type to be loaded");
    // The type then stays as the options gave it and no bank is allocated, but the channels are
    // still built.
    if (LoadSounds_disabled) {
        audio_log("TW19 - LoadSounds disabled");
    } else {
        choose_sound_type();
    }
    if (sound_type == 0) {
        audio_log("TW20 - cannot allocate for digital samples");
        set_name(sound_driver_name, "none");
        KitDigitalDriver* driver = digital_driver;
        sound_failed("no sound type of SOUND.DAT can be loaded");
        AIL_uninstall_DIG_driver(driver);
        digital_driver = nullptr;
        return;
    }
    if (const SoundTypeRow* row = sound_type_row(sound_type)) {
        sound_base_rate = row->base_rate;
        sixteen_bit_samples = row->sixteen_bit ? 1 : 0;
    }
    if (!SoundAble) return;
    build_channels();
    // Until this is set shutdown_sound returns at once, so it is raised only when the driver and
    // channels are in place.
    digital_ready = 1;
    audio_log("TW24 - Init sound completed");
    AIL_set_digital_master_volume(digital_driver, sound_master_volume);
}

// Starts from the wanted type and moves down kSoundTypes until a bank can be allocated, leaving
// the outcome in sound_type, with 0 for none. If the type at index 3 gives 0 and the one at index
// 4 gives 1, sound_type ends as kSoundTypes[4].
void choose_sound_type() {
    for (;;) {
        audio_log_part("TW19 - %d", sound_type);
        const int32_t result = alloc_sound_bank_buffers(sound_type);
        if (result == 1) {
            audio_log(" - allocation successful");
            return;
        }
        // Without the file no other type could load either, so the search stops here.
        if (result == -1) {
            audio_log(" - no sound.dat");
            sound_type = 0;
            return;
        }
        audio_log(result == 0 ? " - cannot allocate" : " - not present in sound.dat");
        // Down the table to the next type; past the last, or from a code not in it, none.
        const int index = sound_type_index(sound_type);
        sound_type = index >= 0 && index + 1 < kSoundBankTypes ? kSoundTypes[index + 1] : 0;
        if (sound_type == 0) return;
    }
}

void init_music() {
    if (!MusicAble) return;
    audio_log("TW25 - Init Music");
    start_kit();
    const int32_t pairs[][2] = {{11, 120}, {12, 1}, {13, 127}, {14, 1}, {15, 0}, {16, 12}};
    for (const auto& pair : pairs) AIL_set_preference(pair[0], pair[1]);
    // Repeated from set_sound_preferences because music may start without digital sound, which
    // then never sets it.
    if (preference_17_off) AIL_set_preference(17, 0);
    // The 8 extra bytes hold the seven characters of "/SAMPLE" and an ending zero.
    char prefix[kAudioPathSize + 8];
    std::snprintf(prefix, sizeof prefix, "%s/SAMPLE", audio_data_folder);
    AIL_set_GTL_filename_prefix(prefix);
    // Four more bytes take the longer ending, ".opl"; the ending zero is already counted in the
    // prefix.
    char instruments[sizeof prefix + 4];
    std::snprintf(instruments, sizeof instruments, "%s.ad", prefix);
    // Missing instrument files are only logged, and installation goes on without them.
    if (!check_file_access(instruments)) audio_log("TW26 - sample.ad not found");
    std::snprintf(instruments, sizeof instruments, "%s.opl", prefix);
    if (!check_file_access(instruments)) audio_log("TW27 - sample.opl not found");
    if (!install_music_driver()) return;
    music_sequence = AIL_allocate_sequence_handle(music_driver);
    // The letter comes first because the allocation picks its bank by it. A helper that returns
    // false has already uninstalled the driver and cleared the music flags.
    if (!choose_music_bank_letter() || !allocate_music_bank()) return;
    audio_log("TW41 - Init music completed");
    music_ready = 1;
    AIL_set_XMIDI_master_volume(music_driver, music_master_volume);
    // Without an audio output the game has said so already.
    const char* silent = kit_music_silent_because();
    if (silent && digital_driver)
        std::fprintf(stderr, "game: no music: %s; music is silent.\n", silent);
}

void shutdown_audio() {
    // With either half still able, the kit is left for shutdown_music or shutdown_sound, which is
    // why CD audio and the stream close before them.
    if (get_cd_enabled()) {
        shutdown_cd_audio();
        if (!SoundAble && !MusicAble) shut_kit();
    }
    if (stream_set_up) {
        shutdown_sound_stream();
        stream_set_up = 0;
    }
    shutdown_music();
    shutdown_sound();
}

void shutdown_music() {
    if (!music_ready) return;
    stop_music_track();
    if (soundfont_loaded()) release_soundfont();
    // With digital sound still up the kit stays running; clearing music_ready below then tells
    // shutdown_sound to shut it.
    if (!digital_ready) shut_kit();
    free_music_bank_buffers();
    MusicAble = music_on = music_ready = 0;
}

// Mirrors shutdown_music, so the two may run in either order: whichever comes last finds the
// other's ready flag clear and shuts the kit.
void shutdown_sound() {
    if (!digital_ready) return;
    stop_all_samples();
    if (!music_ready) shut_kit();
    // Freed only after the samples have stopped.
    free_sound_bank_buffers();
    SoundAble = sound_on = digital_ready = 0;
    sample_channel_count = 0;
}

// Stops the track and clears music_on alone. The driver, the bank and music_ready stay, so
// shutdown_music still has its work to do later.
void disable_music() {
    if (!music_ready || !MusicAble || !music_on) return;
    stop_music_track();
    music_on = 0;
}
