/*
 * Builds the --help text of the window program as one string made of adjacent literals.
 */
#include "app/WindowUsage.h"

namespace brenlock {

std::string WindowUsage() {
  // The compiler joins these literals into one string, so each line must end with its own \n; the
  // option descriptions are lined up by spaces, so a new option needs the same padding to line up
  // with the others.
  return "Usage: brenlock [PLOTFILE]\n"
         "       brenlock --screenshot PNGFILE [PLOTFILE [SURVEY [plan|profile[:BEARING]]]]\n"
         "Opens the window in which a plot file (.plt, .plf) is read and shown as a tree of sections\n"
         "and surveys, and saved as a survey project with File, Save As. A plot file named here is\n"
         "loaded when the window first appears.\n"
         "\n"
         "Options:\n"
         "      --screenshot PNGFILE [PLOTFILE [SURVEY [plan|profile[:BEARING]]]]\n"
         "                 load the plot file, select the survey (or the first), save a picture of\n"
         "                 the window and exit; plan or profile shows the cave in the Cave tab\n"
         "      --version  print the version and exit\n"
         "  -h, --help     print this help and exit\n"
         "The window also takes the options of Qt programs, such as -platform NAME.\n"
         "\n"
         "Exit status: 0 the window was closed (or the help, version or picture made), 1 the\n"
         "picture could not be made.\n";
}

}  // namespace brenlock
