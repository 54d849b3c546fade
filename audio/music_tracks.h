// Music: one XMIDI track of the loaded music bank at a time, with three controls that follow
// the action. The sequence volume (the danger music keeps a track silent until agents are
// hurt); a layer, the channels that the track marks with a trigger event of value 0, faded in
// and out by a timer; and the tempo, raised while the game waits for a critical answer.
//
// Every call does nothing unless music is ready, able and on (audio_state.h).
#pragma once

#include <cstdint>

struct KitSequence;

inline constexpr uint8_t kMusicLayerQuiet = 1;
inline constexpr uint8_t kMusicLayerLoud = 2;
inline constexpr int kMusicChannels = 16;

struct MusicLayer {
    uint8_t target;  // kMusicLayerQuiet or kMusicLayerLoud
    int8_t step;     // +1 while fading in, -1 while fading out
    uint8_t level;   // controller 11 of the layer channels, 0..127
    int32_t timer;   // the kit timer of the fade (kNoKitTimer when none)
    uint8_t timer_active;
    uint8_t stop_request;      // the next tick releases the timer
    uint8_t channels_present;  // a trigger has marked a layer channel
    uint8_t channel_flags[kMusicChannels];
};

extern uint16_t current_music_track;  // 0 = none; stays set when the track ends by itself
extern int32_t music_tempo;           // percent, 100 after every start
extern MusicLayer music_layer;

// Starts track `track` (1 to the bank's count) at volume 0..127, unless it is the current one.
void start_music_track(uint16_t track, uint8_t volume);
// Stops the layer and the sequence and clears the current track.
void stop_music_track();
// Stops the music track and clears the music-on flag, when music is ready, able and on.
void disable_music();
// Moves the current track's volume (0..127; other values change nothing) over the time in ms.
void set_music_volume(int32_t milliseconds, int32_t volume);
// Fades the layer towards the target (kMusicLayerQuiet or kMusicLayerLoud) at speed 1 to 4
// (30 steps a second times the speed; other speeds 30).
void set_music_layer(int32_t target, int32_t speed);
void set_music_tempo(int32_t percent, int32_t milliseconds);
// Tempo 100 % at once.
void reset_music_tempo();

// The kit's trigger callback of every started track, and the layer timer's callback.
void handle_music_trigger(KitSequence* sequence, int32_t channel, int32_t value);
void step_music_layer_fade();
// After the kit has shut down: the track's sequence and the layer timer are gone with it.
void forget_music_track();
