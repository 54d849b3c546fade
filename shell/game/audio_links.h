// Fills in the calls the audio and movie code makes up into the shell.
#pragma once

void install_audio_hooks();
