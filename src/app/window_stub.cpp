// A build without SDL has no window: the program runs headless only.
#ifndef GR_WITH_SDL
#include <iostream>

#include "app/options.hpp"

namespace gr {

int RunWindow(const AppOptions&) {
    std::cerr << "gridrally: this build has no window; use --headless --script FILE\n";
    return 2;
}

}  // namespace gr
#endif
