// Stand-in until the front end's accounts are built.
#include "frontend/player_account.h"

void reset_account_from_credits() {}
