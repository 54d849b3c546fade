// The SoundFont upload of the AWE32 music driver (SBAWE32.MDI): its extended function 0x506,
// reached through AIL_call_driver, takes a SoundFont bank from conventional memory and hands
// it to the machine's synthesiser, where its presets come before those of the General MIDI
// SoundFont.
//
// Registers: CX the sub-function; DX the real-mode segment of a 4-byte parameter block (word
// 0 a count or flag, word 1 the real-mode segment of the data), or a plain value; SI 0. The
// answer: AX 0 for success.
//   16  begin an upload (no parameter block)
//   17  the bank's size: the data holds a 32-bit 0 and the 32-bit length of the file
//   23  the file's first 512 bytes; the answer's DX:SI is a real-mode address of 14 bytes:
//       the number of 512-byte chunks of sample data (16 bits), the file offsets of the
//       sample data and of the preset data, and the size of the preset data (32 bits each)
//   24  the next 512 bytes of sample data
//   25  the preset data, as many bytes as sub-function 23 gave; the bank goes to the
//       synthesiser, which may refuse it
//   18  with DX = 1: the bank is taken out of the synthesiser again
// The bank file is a SoundFont (RIFF "sfbk"): its INFO list, its sample data list with the
// "smpl" chunk, then the preset data list; the sample data must begin within the first 512
// bytes, and the preset data runs to the end of the file. A file that is not one, a step out
// of order or more bytes than announced are refused with AX 1.
#pragma once

#include <cstdint>

inline constexpr int32_t kAwe32Function = 0x506;
inline constexpr uint16_t kAwe32Begin = 16, kAwe32Size = 17, kAwe32Release = 18;
inline constexpr uint16_t kAwe32Header = 23, kAwe32Samples = 24, kAwe32Presets = 25;
inline constexpr uint32_t kAwe32ChunkBytes = 512;
inline constexpr uint32_t kAwe32ReplyBytes = 14;
