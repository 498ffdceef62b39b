#pragma once
// The online status lines as the player reads them: the service's and the controller's texts
// are written in English (and logged so); shown to a player who chose French, each known line
// is shown in French. Unknown lines are shown as they are.

#include <string>

namespace gr {

class ValueStore;

// `line` in the language stored in "OptionLanguage".
std::string ShownStatus(const ValueStore& store, const std::string& line);

}  // namespace gr
