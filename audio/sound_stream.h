// Streamed sound: long sound files played from two buffers refilled in turn.
#pragma once

// Set up at audio start-up when its options ask for streams; shut down with audio.
void init_sound_stream();
void shutdown_sound_stream();
