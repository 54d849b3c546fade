/*
 * Keeps the game's date and the campaign's running total of days and hours. On a mission's return,
 * account_mission_time draws a random duration, records it if there is a statistics record, then
 * lengthens it before adding it to a total and to the clock. Hours are brought below 24 first, and
 * advance_game_date carries the days into months and years.
 */
#include "frontend/calendar.h"

#include "frontend/campaign_state.h"
#include "shell/players.h"
#include "shell/random.h"

uint8_t game_minute = 0, game_hour = 0;
uint8_t game_day = 2, game_month = 6;
uint8_t game_year = 74;
uint8_t midnight_latch = 0;
uint32_t campaign_days = 0, campaign_hours = 0;

namespace {

constexpr uint8_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t kHoursPerDay = 24;
constexpr int32_t kYears = 100;

// One carry is enough because both hour values come in below 24: 20 hours plus 10 gives one more
// day and 6 hours.
void add_time(uint32_t& total_days, uint32_t& total_hours, int32_t days, int32_t hours) {
    total_days += static_cast<uint32_t>(days);
    total_hours += static_cast<uint32_t>(hours);
    if (total_hours >= kHoursPerDay) {
        ++total_days;
        total_hours -= kHoursPerDay;
    }
}

}  // namespace

int32_t days_in_month(uint8_t month) {
    return month >= 1 && month <= 12 ? kMonthDays[month - 1] : 31;
}

void set_game_date(uint8_t day, uint8_t month, uint8_t year) {
    game_day = day;
    game_month = month;
    game_year = year;
}

// A day past the month's end is carried into the next month at once, so the calendar never
// shows a day the month does not have.
void advance_game_date(int32_t days) {
    // Summed in 32 bits because the stored day is a byte. 30 June plus 3 days is day 33, which
    // becomes 3 July.
    int32_t day = game_day + days;
    while (day > days_in_month(game_month)) {
        day -= days_in_month(game_month);
        if (++game_month > 12) {
            game_month = 1;
            game_year = static_cast<uint8_t>((game_year + 1) % kYears);
        }
    }
    game_day = static_cast<uint8_t>(day);
}

void reset_campaign_time() {
    campaign_days = campaign_hours = 0;
}

void account_mission_time(uint8_t at_launch) {
    if (at_launch) return;
    const int32_t taken = game_random() % 72 + 15;
    MissionStats* stats = current_mission_stats();
    if (stats) {
        stats->last_days = static_cast<uint32_t>(taken / kHoursPerDay);
        stats->last_hours = static_cast<uint32_t>(taken % kHoursPerDay);
    }
    // The calendar and the total get one or two days more than the recorded duration, plus extra
    // hours. Both draws are made even without a statistics record, so the random sequence moves on
    // alike.
    int32_t days = taken / kHoursPerDay + game_random() % 2 + 1;
    int32_t hours = taken % kHoursPerDay + game_random() % kHoursPerDay;
    if (hours >= kHoursPerDay) {
        ++days;
        hours -= kHoursPerDay;
    }
    if (network_game) {
        // A network game is no part of the campaign: its total grows from the record its
        // launch cleared, alike on every station.
        if (stats) add_time(stats->total_days, stats->total_hours, days, hours);
    } else {
        add_time(campaign_days, campaign_hours, days, hours);
        if (stats) {
            stats->total_days = campaign_days;
            stats->total_hours = campaign_hours;
        }
    }
    int32_t hour = game_hour + hours;
    if (hour >= kHoursPerDay) {
        ++days;
        hour -= kHoursPerDay;
    }
    game_hour = static_cast<uint8_t>(hour);
    advance_game_date(days);
}
