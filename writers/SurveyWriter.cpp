/*
 * Writes the survey data file. WriteSurveyFile walks a file's surveys and has WriteSurvey emit
 * each one's header lines, column header and shot lines, closing each block with a form-feed line.
 * After the last survey it reports "Done", writes the end-of-file byte and closes the sink.
 * AppendShot builds each shot line, and WriteSurvey gathers those lines in one string that goes to
 * the sink in chunks of about 32 KiB. The path overload only opens a TFileSink and hands it to the
 * sink overload.
 */
#include "writers/SurveyWriter.h"

#include <cstring>

namespace brenlock {

namespace {

constexpr std::string_view EndOfFile = "\x1A";
constexpr std::string_view FormFeedLine = "\x0C\r\n";

// Maps a code to its letter in the table, and any code past the table's end to the fallback:
// BearingUnits 5 against "DQR" gives 'D'.
char Letter(std::string_view letters, unsigned code, char fallback) {
  return code < letters.size() ? letters[code] : fallback;
}

}  // namespace

std::string FormatField(const TSurveyHeader& header) {
  std::string f;
  f.reserve(13);
  f.push_back(Letter("DQR", header.BearingUnits, 'D'));
  f.push_back(Letter("DIM", header.LengthUnits, 'D'));
  f.push_back(Letter("DIM", header.PassageUnits, 'D'));
  // The top bit is masked off before the lookup, so code 0x81 reads as 1 and gives 'G'.
  f.push_back(Letter("DGMRW", header.InclinationUnits & 0x7Fu, 'D'));
  for (std::uint8_t code : header.LrudOrder) f.push_back(Letter("LRUD", code, 'L'));
  // Shot-order codes are masked the same way; their fallback letter is 'L', not 'D'.
  for (std::uint8_t code : header.ShotOrder) f.push_back(Letter("ALDad", code & 0x7Fu, 'L'));
  f.push_back(header.HasBacksights ? 'B' : 'N');
  f.push_back(header.LrudAtFrom ? 'F' : 'T');
  return f;
}

std::string TeamLine(const TSurveyTeam& team) {
  std::string s(team.TeamText.View());
  for (const TTeamMember& m : team.Members) {
    // An absent member adds nothing, not even its comma.
    if (!MemberPresent(m)) continue;
    s += ',';
    s += m.FirstName.View();
    s += ' ';
    s += m.LastName.View();
    s += " (";
    s += m.Duty.View();
    s += ')';
  }
  return s;
}

std::string FlagLetters(TShotFlags flags) {
  std::string s;
  if (flags & ShotFlagX) s += 'X';
  if (flags & ShotFlagP) s += 'P';
  if (flags & ShotFlagL) s += 'L';
  if (flags & ShotFlagC) s += 'C';
  return s;
}

void WriteSurveyHeader(TOutputSink& out, const TSurveyHeader& header) {
  std::string s;
  s.reserve(512);
  s += header.CaveName.View();
  s += LineEnd;
  s += "SURVEY NAME: ";
  s += header.SurveyName.View();
  s += LineEnd;
  int year = 0, month = 0, day = 0;
  DecodeDate(header.SurveyDate, year, month, day);
  s += "SURVEY DATE: ";
  // The date goes out as month, day, year.
  AppendInteger(s, month);
  s += ' ';
  AppendInteger(s, day);
  s += ' ';
  AppendInteger(s, year);
  s += "  COMMENT:";
  s += header.Comment.View();
  s += LineEnd;
  s += "SURVEY TEAM: ";
  s += LineEnd;
  s += TeamLine(header.Team);
  s += LineEnd;
  s += "DECLINATION: ";
  AppendNumber(s, header.Declination, 4, 2);
  s += "  FORMAT: ";
  s += FormatField(header);
  s += "  CORRECTIONS: ";
  // Corrections go out as elements 0, 2 and 1, so the middle number is element 2; the backsight
  // corrections are elements 0 and 2 only.
  for (int i : {0, 2, 1}) {
    s += ' ';
    AppendNumber(s, header.Corrections[i], 1, 2);
  }
  s += "  CORRECTIONS2: ";
  for (int i : {0, 2}) {
    s += ' ';
    AppendNumber(s, header.BackCorrections[i], 1, 2);
  }
  s += LineEnd;
  s += LineEnd;
  out.Write(s);
}

void WriteColumnHeader(TOutputSink& out, const TSurveyHeader& header) {
  std::string s(header.HasBacksights ? BacksightColumnHeader : ColumnHeader);
  s += LineEnd;
  s += LineEnd;
  out.Write(s);
}

void AppendShot(std::string& line, const TShot& shot, const TSurveyHeader& header) {
  // The stations and numbers go into a buffer first and into the line with one append; a number
  // PutNumber does not write goes its own way between two parts.
  char text[20 + 21 + 9 * (1 + NumberRoom)];
  char* p = text;
  // Right-aligns a name in the width; a name of that width or longer gets no padding.
  const auto station = [&p](std::string_view name, int width) {
    for (std::ptrdiff_t i = width - static_cast<std::ptrdiff_t>(name.size()); i > 0; --i) *p++ = ' ';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
  };
  // Each number is a space plus PutNumber's text in the buffer. If PutNumber returns null, the
  // buffer so far goes onto the line, AppendNumber writes the number directly, and the buffer
  // restarts empty, so the field order is kept.
  const auto number = [&](double v) {
    *p++ = ' ';
    if (char* end = PutNumber(p, v, ShotNumberWidth, ShotNumberDecimals)) {
      p = end;
      return;
    }
    line.append(text, static_cast<std::size_t>(p - text));
    p = text;
    AppendNumber(line, v, ShotNumberWidth, ShotNumberDecimals);
  };
  station(shot.FromStation.View(), 20);
  station(shot.ToStation.View(), 21);
  for (double v : {shot.Length, shot.Bearing, shot.Inclination, shot.Left, shot.Up, shot.Down, shot.Right})
    number(v);
  if (header.HasBacksights) {
    for (double v : {shot.BackBearing, shot.BackInclination}) number(v);
  }
  // Whatever the buffer still holds goes onto the line before the flags and comment.
  line.append(text, static_cast<std::size_t>(p - text));
  // The flag part appears only with a flag or flag text: the letters, then the text, between "#|"
  // and "#".
  if (shot.Flags != 0 || !shot.FlagText.Empty()) {
    line += "  #|";
    line += FlagLetters(shot.Flags);
    line += shot.FlagText.View();
    line += '#';
  }
  if (!shot.Comment.Empty()) {
    line += "  ";
    line += shot.Comment.View();
  }
}

void WriteShot(TOutputSink& out, const TShot& shot, const TSurveyHeader& header) {
  std::string line;
  line.reserve(160);
  AppendShot(line, shot, header);
  line += LineEnd;
  out.Write(line);
}

void WriteSurvey(TOutputSink& out, const TSurvey& survey) {
  WriteSurveyHeader(out, survey.Header);
  WriteColumnHeader(out, survey.Header);
  // Shot lines go out in batches: one sink call per few hundred lines rather than per line.
  std::string batch;
  batch.reserve(1 << 15);
  const TShotArray& shots = survey.Shots;
  for (std::int32_t i = 0; i < shots.Count(); ++i) {
    AppendShot(batch, shots.At(i), survey.Header);
    batch += LineEnd;
    // The batch is flushed once it passes 32256 bytes.
    if (batch.size() > (1 << 15) - 512) {
      out.Write(batch);
      batch.clear();
    }
  }
  // The form-feed line ends the block and goes out with the last batch, so a survey with no shots
  // still makes one write here.
  batch += FormFeedLine;
  out.Write(batch);
}

void WriteSurveyFile(TOutputSink& out, const TCaveFile& file, const TWriteProgress& progress) {
  const std::int32_t count = file.Surveys.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    WriteSurvey(out, file.Surveys.GetSurvey(i));
    // The position is zero-based, so the last call reports count - 1 of count; "Done" then reports
    // 100 of 100.
    if (progress) progress("Writing Files", i, count);
  }
  if (progress) progress("Done", 100, 100);
  // The end-of-file byte comes once, after every survey, and the sink is closed only after it.
  out.Write(EndOfFile);
  out.Close();
}

void WriteSurveyFile(const std::string& path, const TCaveFile& file, const TWriteProgress& progress) {
  TFileSink out(path);
  WriteSurveyFile(out, file, progress);
}

}  // namespace brenlock
