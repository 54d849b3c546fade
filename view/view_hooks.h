// Calls between the 3D view and its neighbours. The view calls up into the films and the
// mission interface, built above it, through view_hooks, which those fill in at start-up
// (until then each entry does nothing); and it fills in the world's calls into the view.
#pragma once

#include <cstdint>

struct ViewHooks {
    // The next frame of the demo film into the film page that film-textured faces show.
    void (*play_film_frame)();
    // The mission view's 2D overlays over the drawn frame, for the local player's first agent.
    void (*draw_mission_overlays)(int32_t agent);
    // In a network game, the owner's name above the agent under the pointer.
    void (*draw_player_name_label)();
    // A string in the small font at a 640 x 480 position (halved on the small screen).
    void (*draw_screen_text)(int32_t x, int32_t y, const char* text, uint8_t colour);
};

extern ViewHooks view_hooks;

// Puts every entry back to its default.
void reset_view_hooks();
// Fills the world's entries that the view serves: lights, animated textures.
void install_view_hooks();
