#pragma once
// The links that the menus open: configuration of this build, kept in one place.

namespace gr::links {

// The game's store page (rate the game, update for online play).
inline constexpr const char* kStorePage = "https://gridrally.invalid/store";
// A mail to the support address.
inline constexpr const char* kSupportMail = "mailto:support@gridrally.invalid";

}  // namespace gr::links
