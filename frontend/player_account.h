// The front end's account of the player's money.
#pragma once

// Copies the credits into the two account words and clears the third (a player reloaded).
void reset_account_from_credits();
