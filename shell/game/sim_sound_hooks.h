// Joins the world's calls for sound to the game's sounds.
#pragma once

// Fills the sound entries of sim_hooks; start-up calls it once.
void install_sim_sound_hooks();
