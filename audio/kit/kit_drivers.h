// The kit's drivers, chosen by name. DIG.INI and MDI.INI are our own small text files:
//
//   # comment (also ';'); blank lines are skipped
//   driver = HOST.DIG        the driver file's name (required); "None" = the user wants none
//   device = Host audio      a description (optional)
//
// Names are matched without regard to case; each line is "name = value" with at most 127
// characters of value. The driver files themselves do not exist: the kit knows its drivers by
// name.
//   Digital drivers: HOST.DIG, and SB16.DIG, SBPRO.DIG and SBLASTER.DIG, which the movie
//   player asks for by name; all of them play through the host's audio output.
//   Music drivers: HOST.MDI, MPU401.MDI and SBAWE32.MDI, General MIDI (type 0), played by the
//   machine's synthesiser (platform/midi_synth.h) through the mixer. SBAWE32.MDI also takes a
//   SoundFont bank through AIL_call_driver (kit_awe32.h).
#pragma once

#include <cstdint>

struct KitDigitalDriver;
struct KitMusicDriver;

inline constexpr int kKitNameSize = 128;
// The music driver that plays through the AWE32's own sound font.
inline constexpr char kAwe32Driver[] = "SBAWE32.MDI";

// The I/O parameters of a driver, as DIG.INI or an environment variable gives them; the
// host's drivers need none, they are kept as given.
struct KitIoParameters {
    int32_t io_address;
    int32_t irq;
    int32_t dma_8_bit;
    int32_t dma_16_bit;
};

struct KitIni {
    char driver_name[kKitNameSize];
    char device_name[kKitNameSize];
    KitIoParameters io;
    char file_name[kKitNameSize];  // the INI's, as it lies in the game's folder
};

// Reads an INI file (a DOS name under the game's folder); 1 when it was read, 0 when it is
// missing or damaged (the reason in AIL_last_error).
int32_t AIL_API_read_INI(KitIni* ini, const char* file_name);

// 0 when the INI's driver was installed (into *driver), else non-zero; a driver the kit does not
// have is the INI's fault, named by it in the reason.
int32_t AIL_install_DIG_INI(const KitIni* ini, KitDigitalDriver** driver);
// The driver, or null when the name is not a digital driver or the host has no audio device.
KitDigitalDriver* AIL_install_DIG_driver_file(const char* file_name, const KitIoParameters* io);
// Releases the driver's sample handles and closes the audio device.
void AIL_uninstall_DIG_driver(KitDigitalDriver* driver);
// The volume 0..127 that scales every sample of the driver (127 at install).
void AIL_set_digital_master_volume(KitDigitalDriver* driver, int32_t volume);

int32_t AIL_install_MDI_INI(const KitIni* ini, KitMusicDriver** driver);
KitMusicDriver* AIL_install_MDI_driver_file(const char* file_name, const KitIoParameters* io);
void AIL_uninstall_MDI_driver(KitMusicDriver* driver);
// 0 General MIDI, 1 FM (OPL2), 2 FM (OPL3).
int32_t AIL_MDI_driver_type(KitMusicDriver* driver);
// Why the installed music driver plays nothing (no audio output, no synthesiser or no
// SoundFont), or null when it plays or none is installed.
const char* kit_music_silent_because();
// The registers of a driver's extended function: 16 bits each.
struct KitDriverCall {
    uint16_t ax, bx, cx, dx, si, di;
};
// Calls an extended function of the music driver: 1 with its answer in *out when the driver
// has the function, else 0 (and AX 0xFFFF).
int32_t AIL_call_driver(KitMusicDriver* driver, int32_t function, const KitDriverCall* in,
                        KitDriverCall* out);

// Where FM drivers would find their instrument files; kept, not read.
void AIL_set_GTL_filename_prefix(const char* prefix);
const char* kit_gtl_filename_prefix();
