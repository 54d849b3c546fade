// The game calendar shown by the status bar: moved on by each mission and by midnight.
#pragma once

#include <cstdint>

extern uint8_t game_minute, game_hour;  // copied from the real-time clock every frame
extern uint8_t game_day, game_month;    // month 1 .. 12
extern uint8_t game_year;               // 0 .. 99
extern uint8_t midnight_latch;          // the date moved on at this 00:00 already

// Days of a month; February always has 28.
int32_t days_in_month(uint8_t month);
void set_game_date(uint8_t day, uint8_t month, uint8_t year);
// Moves the date on by days, carrying into the next months and years.
void advance_game_date(int32_t days);
// The time a mission took: nothing at its launch (flag set); on the return it draws the
// mission's duration, records it with the campaign's total so far and moves the calendar on.
void account_mission_time(uint8_t at_launch);
// The game time of the whole campaign, which only a new campaign sets back to nothing. The
// debrief's total is this, not the sum of one mission entry's plays, so it never goes down
// from one won mission to the next.
extern uint32_t campaign_days, campaign_hours;
void reset_campaign_time();
