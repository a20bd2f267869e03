// The plot text as the reader gets it: cut at the first Ctrl-Z, every line end made CR LF, lines
// counted by their first letter; the same whether it comes from memory or from a file read in
// pieces.

#include "plot/PlotText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <thread>

#include "containers/Errors.h"
#include "tests/support/TempFolder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

using namespace brenlock;
using brenlock::test::TTempFolder;
using brenlock::test::WriteFile;

namespace {

std::string TextOf(const TPlotText& text) {
  return {reinterpret_cast<const char*>(text.Begin()), text.Size()};
}

// The rules, one byte at a time: the text ends at the first Ctrl-Z; a CR not followed by LF and an
// LF not after a CR each become CR LF.
std::string Reference(std::string_view raw) {
  raw = raw.substr(0, raw.find('\x1a'));
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\n' && (i == 0 || raw[i - 1] != '\r')) out += '\r';
    out += c;
    if (c == '\r' && (i + 1 == raw.size() || raw[i + 1] != '\n')) out += '\n';
  }
  return out;
}

// The census of CR LF text, line by line.
TPlotCensus ReferenceCensus(std::string_view text) {
  TPlotCensus census;
  for (std::size_t start = 0; start < text.size();) {
    const char c = text[start];
    census.Points += c == 'M' || c == 'D' || c == 'd' || c == 'L';
    census.Draws += c == 'D' || c == 'd';
    census.Bounds += c == 'X';
    const std::size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return census;
}

void ExpectCensus(const TPlotCensus& got, const TPlotCensus& expected, const std::string& what) {
  EXPECT_EQ(got.Points, expected.Points) << what;
  EXPECT_EQ(got.Draws, expected.Draws) << what;
  EXPECT_EQ(got.Bounds, expected.Bounds) << what;
}

}  // namespace

TEST(PlotText, CountsLinesByTheirFirstLetter) {
  struct Case {
    const char* text;
    TPlotCensus census;
  };
  const Case cases[] = {
      {"", {0, 0, 0}},
      {"M 1 2 3\r\nD 1 2 3\r\nd 1 2 3\r\nL 1 2 3\r\nX 0\r\n", {4, 2, 1}},
      // Only the first letter of a line counts; a last line without its end counts too.
      {" D 1\r\nND\r\nXD\r\nE\r\nD", {1, 1, 1}},
      // Lone line ends end lines as CR LF does.
      {"M\nD\rD\r\nX\n\nd", {4, 3, 1}},
      // Nothing after a Ctrl-Z.
      {"D\r\n\x1a\r\nD\r\nX\r\n", {1, 1, 0}},
  };
  for (const Case& c : cases) {
    const TPlotText text{std::string_view(c.text)};
    ExpectCensus(text.Census(), c.census, c.text);
  }
}

TEST(PlotText, LineEndsAreMendedAsTheRulesSay) {
  std::mt19937 random(5);
  const char alphabet[] = {'\r', '\n', 'D', 'M', 'X', ' ', 'a', '\r', '\n'};
  for (int round = 0; round < 3000; ++round) {
    std::string raw(random() % 40, ' ');
    for (char& c : raw) c = alphabet[random() % sizeof alphabet];
    if (round % 7 == 0 && !raw.empty()) raw[random() % raw.size()] = '\x1a';
    const TPlotText text{std::string_view(raw)};
    const std::string expected = Reference(raw);
    ASSERT_EQ(TextOf(text), expected) << "round " << round;
    ExpectCensus(text.Census(), ReferenceCensus(expected), "round " + std::to_string(round));
  }
}

// A file is read in pieces of a megabyte: lines that cross them, line ends of every kind and a
// Ctrl-Z far into the file come out as they do from memory.
TEST(PlotText, FilesReadInPiecesAsFromMemory) {
  std::mt19937 random(9);
  const char* const ends[] = {"\r\n", "\n", "\r"};
  std::string raw;
  for (int line = 0; raw.size() < 3'500'000; ++line) {
    raw += "DMXdL "[line % 6];
    raw += " " + std::string(random() % 200, 'x');
    raw += ends[random() % 3];
  }
  const TTempFolder dir;
  for (const bool cut : {false, true}) {
    std::string bytes = raw;
    if (cut) bytes[2'500'000] = '\x1a';
    WriteFile(dir / "big.plt", bytes);
    const TPlotText fromFile = TPlotText::ReadFile(dir / "big.plt");
    const TPlotText fromMemory{std::string_view(bytes)};
    const std::string expected = Reference(bytes);
    ASSERT_EQ(TextOf(fromFile), expected) << cut;
    ASSERT_EQ(TextOf(fromMemory), expected) << cut;
    ExpectCensus(fromFile.Census(), ReferenceCensus(expected), cut ? "cut" : "whole");
    ExpectCensus(fromMemory.Census(), ReferenceCensus(expected), cut ? "cut" : "whole");
  }
}

TEST(PlotText, FilesThatCannotBeReadSayWhy) {
  const TTempFolder dir;
  std::filesystem::create_directory(dir / "folder");
  struct Case {
    std::string path;
    const char* message;
  };
  const Case cases[] = {
      {dir / "missing.plt", "File not found"},
      {dir / "missing/cave.plt", "File not found"},
      {dir / "folder", "Is a directory"},
  };
  for (const Case& c : cases) {
    try {
      TPlotText::ReadFile(c.path);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const EInOutError& e) {
      EXPECT_STREQ(e.what(), c.message) << c.path;
    }
  }
}

#ifndef _WIN32
// A file whose size is not known beforehand (a pipe) is read whole all the same.
TEST(PlotText, PipesAreReadWhole) {
  const TTempFolder dir;
  const std::string fifo = dir / "pipe.plt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string bytes;
  for (int i = 0; bytes.size() < 300'000; ++i) bytes += "D " + std::to_string(i) + " 0 0\n";
  std::thread writer([&] { WriteFile(fifo, bytes); });
  const TPlotText text = TPlotText::ReadFile(fifo);
  writer.join();
  EXPECT_EQ(TextOf(text), Reference(bytes));
  EXPECT_EQ(text.Census().Draws, ReferenceCensus(Reference(bytes)).Draws);
}
#endif
