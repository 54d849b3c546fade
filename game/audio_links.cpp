/*
 * Points the audio and view hook tables at shell functions; the film hook plays the same FLI_FILM
 * animation that start_city_film opens, so opening comes first.
 */
#include "game/audio_links.h"

#include "audio/audio_hooks.h"
#include "audio/fli_player.h"
#include "game/host_services.h"
#include "game/movie_memory.h"
#include "game/screen_setup.h"
#include "view/view_hooks.h"

void install_audio_hooks() {
    audio_hooks.setup_screen_mode = setup_screen_mode;
    audio_hooks.clear_and_present_screen = clear_and_present_screen;
    audio_hooks.reset_movie_memory = reset_movie_memory;
    view_hooks.play_film_frame = [] { play_fli_frame(FLI_FILM); };
}

void start_city_film() {
    open_fli_animation(FLI_FILM);
    play_fli_frame(FLI_FILM);
}
