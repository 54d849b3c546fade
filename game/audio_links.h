// Fills in the calls the audio and movie code makes up into the shell, and the 3D view's call
// for the next frame of the film.
#pragma once

void install_audio_hooks();
// Opens the city's film and shows its first frame, as every start of a mission does.
void start_city_film();
