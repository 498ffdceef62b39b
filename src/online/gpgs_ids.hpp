#pragma once
// The game's identifiers at the game service: 13 achievements and the leaderboard of online
// victories. The values are the game's registration with our own service, so they are the
// resource names themselves; the step counts are that registration's too (0: unlocked by one
// full progress report).

#include <array>
#include <string_view>

namespace gr::GPGSIds {

inline constexpr std::string_view achievement_ready_to_race = "achievement_ready_to_race";
inline constexpr std::string_view achievement_beginner = "achievement_beginner";
inline constexpr std::string_view achievement_confirmed_player = "achievement_confirmed_player";
inline constexpr std::string_view achievement_advanced_player = "achievement_advanced_player";
inline constexpr std::string_view achievement_100 = "achievement_100";
inline constexpr std::string_view achievement_online_player = "achievement_online_player";
inline constexpr std::string_view achievement_winner = "achievement_winner";
inline constexpr std::string_view achievement_geek = "achievement_geek";
inline constexpr std::string_view achievement_cheater = "achievement_cheater";
inline constexpr std::string_view achievement_stay_on_track = "achievement_stay_on_track";
inline constexpr std::string_view achievement_investment = "achievement_investment";
inline constexpr std::string_view achievement_upgrade = "achievement_upgrade";
inline constexpr std::string_view achievement_stomt = "achievement_stomt";
inline constexpr std::string_view leaderboard_online_victories = "leaderboard_online_victories";

struct Achievement {
    std::string_view id;
    int steps;
};

// Every achievement with its registered step count. The online-victories score is the step
// count of achievement_cheater, so that one counts far.
inline constexpr std::array<Achievement, 13> kAchievements{{
    {achievement_ready_to_race, 0},
    {achievement_beginner, 1},
    {achievement_confirmed_player, 25},
    {achievement_advanced_player, 100},
    {achievement_100, 0},
    {achievement_online_player, 1},
    {achievement_winner, 10},
    {achievement_geek, 50},
    {achievement_cheater, 100000},
    {achievement_stay_on_track, 0},
    {achievement_investment, 0},
    {achievement_upgrade, 0},
    {achievement_stomt, 0},
}};

}  // namespace gr::GPGSIds
