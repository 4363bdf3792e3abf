/*
 * Works out the board's date and time whenever it is read; nothing ticks in between. Until a
 * setting is accepted a read gives the host's local time, afterwards the set value plus the whole
 * seconds the steady clock has counted since. The setting goes in through timegm and comes out
 * through gmtime_r, so the host's time zone and daylight saving do not shift it.
 */
#include "sim/board_clock.h"

#include <cctype>

namespace sim {

namespace {

ClockReading fromTm(const std::tm &tm) {
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

ClockReading hostLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return fromTm(tm);
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int year, int month) {
  static constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : Days[month - 1];
}

// Two decimal digits at `at`, or -1.
int twoDigits(std::string_view text, std::size_t at) {
  auto digit = [&](std::size_t i) { return std::isdigit(static_cast<unsigned char>(text[i])) != 0; };
  if (!digit(at) || !digit(at + 1))
    return -1;
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

std::optional<ClockReading> parseSetting(std::string_view text) {
  if (text.size() != 13 || text[6] != ' ')
    return std::nullopt;
  int field[6];
  for (int i = 0; i < 6; ++i) {
    // Date fields start at 0, 2 and 4; time fields at 7, 9 and 11, one further on because of the
    // blank at index 6.
    field[i] = twoDigits(text, static_cast<std::size_t>(i < 3 ? 2 * i : 2 * i + 1));
    if (field[i] < 0)
      return std::nullopt;
  }
  ClockReading r{2000 + field[0], field[1], field[2], field[3], field[4], field[5]};
  // The month is checked first: daysInMonth uses month - 1 as an index.
  bool valid = r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= daysInMonth(r.year, r.month) &&
               r.hour < 24 && r.minute < 60 && r.second < 60;
  if (!valid)
    return std::nullopt;
  return r;
}

} // namespace

ClockReading BoardClock::read(TimePoint now) const {
  if (!set_)
    return hostLocalTime();
  // The cast drops the fraction: 1.9 s after the setting counts as 1.
  auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - set_->at);
  std::time_t value = set_->value + static_cast<std::time_t>(elapsed.count());
  std::tm tm{};
  gmtime_r(&value, &tm);
  return fromTm(tm);
}

bool BoardClock::set(std::string_view text, TimePoint now) {
  auto setting = parseSetting(text);
  if (!setting)
    return false;
  std::tm tm{};
  tm.tm_year = setting->year - 1900;
  tm.tm_mon = setting->month - 1;
  tm.tm_mday = setting->day;
  tm.tm_hour = setting->hour;
  tm.tm_min = setting->minute;
  tm.tm_sec = setting->second;
  // Reached only with a valid setting, so a refused one leaves the clock running as before.
  set_ = SetPoint{timegm(&tm), now};
  return true;
}

} // namespace sim
