// Until the window front end is built in, the program runs headless only.
#include <iostream>

#include "app/options.hpp"

namespace gr {

int RunWindow(const AppOptions&) {
    std::cerr << "gridrally: this build has no window; use --headless --script FILE\n";
    return 2;
}

}  // namespace gr
