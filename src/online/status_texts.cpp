/*
 * Translates a finished English status line into French just before it is shown. ShownStatus first
 * looks for the whole line in one table, then tries the lines with a variable middle, and falls
 * back to the line itself. The English texts here must match the ones the online code writes,
 * letter for letter, or the line stays English.
 */
#include "online/status_texts.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "keys/key_table.hpp"

namespace gr {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

constexpr std::array<Pair, 5> kWhole{{
    {"Starting a multiplayer game...", "Lancement d'une partie en ligne..."},
    {"Searching for another player", "Recherche d'un autre joueur"},
    {"Uh-oh. Encountered some error connecting to the room.",
     "Oups. La connexion à la partie a échoué."},
    {"Opponent has left.", "L'adversaire est parti."},
    {"Sign-in failed", "Échec de la connexion"},
}};

// Lines with a variable middle: English prefix and suffix, French prefix and suffix.
struct Framed {
    std::string_view en_prefix, en_suffix, fr_prefix, fr_suffix;
};
constexpr std::array<Framed, 3> kFramed{{
    {"Signed in as: ", "", "Connecté en tant que : ", ""},
    {"We are ", "% done with setup", "Préparation de la partie : ", " %"},
    {"Player ", " has joined.", "Le joueur ", " a rejoint la partie."},
}};

}  // namespace

std::string ShownStatus(const ValueStore& store, const std::string& line) {
    if (store.GetString(keys::kOptionLanguage) != "French") return line;
    for (const Pair& p : kWhole)
        if (line == p.first) return std::string(p.second);
    const std::string_view l = line;
    for (const Framed& f : kFramed) {
        // The size test keeps prefix and suffix from overlapping, and keeps the subtraction below
        // from wrapping.
        if (l.size() >= f.en_prefix.size() + f.en_suffix.size() && l.starts_with(f.en_prefix) &&
            l.ends_with(f.en_suffix)) {
            // "We are 40% done with setup" has 26 bytes; less 7 for the prefix and 17 for the
            // suffix, the middle is "40", shown as "Préparation de la partie : 40 %".
            const auto middle =
                l.substr(f.en_prefix.size(), l.size() - f.en_prefix.size() - f.en_suffix.size());
            return std::string(f.fr_prefix) + std::string(middle) + std::string(f.fr_suffix);
        }
    }
    return line;
}

}  // namespace gr
