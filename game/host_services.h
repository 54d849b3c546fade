// The host services start-up brings up around the game: the title picture, movie memory,
// keyboard, mouse, the sprite banks, the translucency table, the level arrays and sound; and
// their shutdown. Also the people and animation banks the screens load again later.
#pragma once

#include <cstdint>

#include "audio/audio_start_up.h"

// Returns 1; a start-up that cannot go on ends the program with its message.
int32_t setup_host();
// The game's sound set-up: audio start-up with the game's options, then the game sound bank.
AudioOptions game_audio_options();
void start_sound(const AudioOptions& options = game_audio_options());
// Undoes setup_host in order; parts that were never set up are skipped.
void shutdown_host();

// Fills the back buffer (screen width x height) with colour 0 and presents it; the second
// writes the palette to the DAC afterwards.
void clear_and_present_screen();
void clear_and_set_palette(const uint8_t* colours);
// Shows qdata/title-00.dat with its palette qdata/title-00.pal in 640 x 480.
void show_title_picture();
// Keeps the title picture on the screen until three seconds have passed since it came, or a
// key or a click ends it, where a person sees the screen; returns the hundredths of a second it
// was shown (0 when no picture was shown or nobody sees it). setup_host holds it.
uint32_t hold_title_picture();

// Load the people and panel bank data/pop%d-0 (low) or data/pop%d-1 (high) numbered
// -1 - panel_style, and select the panel layout of that resolution. 1, or a negative value
// when the bank could not be loaded (the previous bank stays).
int32_t load_person_sprites_low();
int32_t load_person_sprites_high();
// Loads data/mspr-%d with anim_sprite_bank as the animation bank; 1 or negative as above.
int32_t load_anim_sprites();
// The same where the game cannot go on without the bank: a pair that cannot be read or is
// damaged has been named, and ends the game (exit status 1).
void require_person_sprites(bool high);
void require_anim_sprites();
