// The manual pages say what --help says: the same options and the same exit statuses.

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/Cli.h"
#include "app/WindowUsage.h"
#include "tests/support/TempFolder.h"

using brenlock::test::ReadFile;

namespace {

using TNames = std::set<std::string>;

TNames Matches(const std::string& text, const std::regex& pattern) {
  TNames found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

// The options that the help's option lines name ("  -o, --output NAME.mak  ..." gives -o and
// --output), and the exit codes of its "Exit status:" paragraph.
TNames HelpOptions(const std::string& help) {
  TNames options;
  std::istringstream lines(help.substr(help.find("Options:")));
  for (std::string line; std::getline(lines, line) && !line.empty();) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == 0 || first == std::string::npos || line[first] != '-') continue;
    const std::string names = line.substr(first, line.find("  ", first) - first);
    options.merge(Matches(names, std::regex(R"((--?[a-z][a-z-]*))")));
  }
  return options;
}

TNames HelpExitCodes(const std::string& help) {
  return Matches(help.substr(help.find("Exit status:")), std::regex(R"(\b([0-9]) )"));
}

// The section of a manual page from ".SH NAME" to the next ".SH".
std::string ManSection(const std::string& page, const std::string& name) {
  const std::size_t start = page.find(".SH " + name + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The options that the tags of the OPTIONS section name (the line after each ".TP").
TNames ManOptions(const std::string& page) {
  TNames options;
  std::istringstream lines(ManSection(page, "OPTIONS"));
  bool tag = false;
  for (std::string line; std::getline(lines, line);) {
    if (tag) options.merge(Matches(line, std::regex(R"(\\fB((?:\\-){1,2}[a-z](?:[a-z-]|\\-)*)\\fR)")));
    tag = line == ".TP";
  }
  TNames plain;
  for (std::string option : options) {
    for (std::size_t at; (at = option.find("\\-")) != std::string::npos;) option.erase(at, 1);
    plain.insert(option);
  }
  return plain;
}

TNames ManExitCodes(const std::string& page) {
  return Matches(ManSection(page, "EXIT STATUS"), std::regex(R"(\n\.B ([0-9])\n)"));
}

}  // namespace

TEST(ManPage, SaysWhatHelpSays) {
  struct TCase {
    const char* Page;
    std::string Help;
  };
  const TCase cases[] = {
      {"brenlock-convert.1", brenlock::ConvertUsage()},
      {"brenlock.1", brenlock::WindowUsage()},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Page);
    const std::string page = ReadFile(BRENLOCK_SOURCE_DIR "/docs/man/" + std::string(c.Page));
    ASSERT_FALSE(page.empty());
    EXPECT_GE(HelpOptions(c.Help).size(), 3u);
    EXPECT_EQ(ManOptions(page), HelpOptions(c.Help));
    EXPECT_GE(HelpExitCodes(c.Help).size(), 2u);
    EXPECT_EQ(ManExitCodes(page), HelpExitCodes(c.Help));
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "FILES", "EXAMPLES"})
      EXPECT_FALSE(ManSection(page, section).empty()) << section;
  }
}
