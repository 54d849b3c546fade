// Connects the front end's calls upwards (sound, films, the level loaders, the screen) to
// what the shell and the subsystems above the front end provide.
#pragma once

void connect_front_end();
