// The light commands of the map: once a world turn each one sets its light's level by its
// type (flicker, pulse, blink, following an animated texture), and a light may be switched
// off while nobody stands in a rectangle of cells.
#pragma once

#include <cstdint>

struct LightCommand;

// Runs every command once; from the world's turn, after the textures have stepped.
void run_light_commands();
// Sets a light's intensity to scale/256 of its base: a FullLight (light >= 0), or every light
// of a lamp SimpleThing's list (light < 0).
void set_light_level(int16_t light, uint16_t scale);
// Counts the people switch of a command down and looks at its cells when it runs out.
void update_light_switch(LightCommand& command);
