#pragma once
// The command line of the window program brenlock, as its --help prints it.

#include <string>

namespace brenlock {

/// The text of brenlock --help.
std::string WindowUsage();

}  // namespace brenlock
