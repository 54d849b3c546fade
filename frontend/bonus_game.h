// The hidden brick-breaker game drawn over the mission view.
#pragma once

void run_bonus_game();
