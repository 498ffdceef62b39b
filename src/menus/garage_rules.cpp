/*
 * Computes capacities and prices from the vehicle number and level, and turns local times into
 * stamps and back. `ParseStamp` and `LocalSeconds` share `DaysFromCivil`, so their results can be
 * subtracted and passed to `WholeMinutes`.
 */
#include "menus/garage_rules.hpp"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

#include "platform/store/value_store.hpp"

namespace gr {

// Vehicle 3 at level 4 holds 12 + 15 + 5 = 32. The halving is exact because n * 10 is even.
int TankCapacity(int n, int level) { return level * n + (n * 10) / 2 + 5; }

std::string TankImprovementKey(Tank tank, int n) {
    return VehicleKey(n, tank == Tank::Oil ? keys::kTankAmelioration : keys::kShieldAmelioration);
}

int StoredTankCapacity(const ValueStore& store, Tank tank, int n) {
    return TankCapacity(n, store.GetInt(TankImprovementKey(tank, n)));
}

std::string_view TankChangedKey(Tank tank) {
    return tank == Tank::Oil ? keys::kOilLevelChanged : keys::kShieldLevelChanged;
}

int ImprovementPrice(int n, int level) {
    const float r = static_cast<float>(n) * static_cast<float>(n) * 1000.0f / 10.0f;
    return static_cast<int>(std::nearbyint(r)) * (level + 1) * 2;
}

// Vehicle 3 costs 2 * 2 * 2 * 1000 = 8000 and vehicle 1 costs 0. The product fits a 32-bit int up
// to k = 130.
int VehiclePrice(int k) { return (k - 1) * (k - 1) * (k - 1) * 1000; }

void AddToCounter(ValueStore& store, std::string_view key, int64_t amount) {
    int64_t v = static_cast<int64_t>(store.GetInt(key)) + amount;
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
    store.SetInt(key, static_cast<int32_t>(v));
}

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end: January and February
    // belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, or 146097 days. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306
    // and doe 135080; 584388 + 135080 - 719468 = 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Needs m in 1 to 12, as it indexes the table directly. 2000 is a leap year, 1900 is not.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

std::tm LocalTm(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

}  // namespace

std::string FormatStamp(std::chrono::system_clock::time_point when) {
    const std::tm tm = LocalTm(when);
    char buf[64];
    // `tm_mon` counts from 0 and `tm_year` from 1900. The layout must stay equal to `kShape` in
    // `ParseStamp`, or written stamps no longer read back.
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

int64_t LocalSeconds(std::chrono::system_clock::time_point when) {
    const std::tm tm = LocalTm(when);
    return DaysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) * 86400 + tm.tm_hour * 3600 +
           tm.tm_min * 60 + tm.tm_sec;
}

std::optional<int64_t> ParseStamp(std::string_view text) {
    // Exactly "MM/dd/yyyy HH:mm:ss": two-digit fields, a four-digit year.
    static constexpr std::string_view kShape = "00/00/0000 00:00:00";
    if (text.size() != kShape.size()) return std::nullopt;
    for (size_t i = 0; i < kShape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        // A '0' in the shape stands for any digit; other characters must match exactly.
        if (kShape[i] == '0' ? !digit : text[i] != kShape[i]) return std::nullopt;
    }
    auto num = [&](size_t at, size_t len) {
        int v = 0;
        for (size_t i = at; i < at + len; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    const int month = num(0, 2), day = num(3, 2), year = num(6, 4);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    // The month is tested before `DaysInMonth` uses it. "02/30/2024 10:00:00" has the right shape
    // but is refused here.
    if (month < 1 || month > 12 || year < 1 || day < 1 || day > DaysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

// 119 seconds give 1 minute, and -59 give 0.
int64_t WholeMinutes(int64_t from, int64_t to) { return (to - from) / 60; }

}  // namespace gr
