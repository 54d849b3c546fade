// The movie decoder's sound on the game's digital driver.
#pragma once

// Binds the decoder's sound to the digital driver the game installed, once for the run (a
// binding made stays); false when there is no driver, so that movies play silently.
bool bind_movie_sound();
