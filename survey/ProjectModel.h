#pragma once
// The survey project in memory: a project holds survey files, a survey file holds surveys and link
// stations, a survey holds its header and shots. Records are plain bytes (short strings, numbers)
// so that the record arrays can copy them; the classes own what they hold.

#include <cstdint>
#include <memory>
#include <string>

#include "containers/HugeArry.h"
#include "containers/ShortString.h"
#include "survey/SurveyDate.h"

namespace brenlock {

struct TProjectHeader {
  double BaseEast = 0;
  double BaseNorth = 0;
  double BaseElevation = 0;
  double BaseAngle = 0;
  std::int32_t BaseZone = 0;
  std::string Datum;
  bool OptionO = false;  // written as O / o
  bool OptionT = false;  // written as T / t
};

struct TCaveFileHeader {
  TShortString<255> FileName{};  // without folder
  TShortString<255> Comment{};   // may hold line feeds
  bool HasFolder = false;        // the project file names the file with Folder in front
  std::string Folder;            // put in front of FileName when the data file is written
  std::string Datum;
  std::int32_t UtmZone = 0;  // 0: none
  double FileAngle = 0;      // written when above -1000
};

struct TLinkStation {
  TShortString<20> Name;
  bool InMeters;     // location written in metres (true) or feet
  bool HasLocation;  // a fixed location follows the name
  double X, Y, Z;    // in feet
};

struct TTeamMember {
  TShortString<20> FirstName;
  TShortString<20> LastName;
  TShortString<40> Duty;
};

struct TSurveyTeam {
  TTeamMember Members[8];
  TShortString<255> TeamText;
};

// Measurement codes of ShotOrder.
enum : std::uint8_t {
  ItemBearing = 0,
  ItemLength = 1,
  ItemInclination = 2,
  ItemBackBearing = 3,
  ItemBackInclination = 4
};
// Codes of LrudOrder.
enum : std::uint8_t { LrudLeft = 0, LrudRight = 1, LrudUp = 2, LrudDown = 3 };

struct TSurveyHeader {
  TShortString<80> CaveName;
  TShortString<255> SurveyName;
  TShortString<255> Comment;
  double Corrections[3];      // [0] bearing, [1] length, [2] inclination
  double BackCorrections[3];  // the same for back-sights
  TDateTime SurveyDate;
  TSurveyTeam Team;
  double Declination;
  std::uint8_t ShotOrder[3];  // low seven bits are the code
  std::uint8_t LrudOrder[4];
  std::uint8_t LengthUnits;
  std::uint8_t BearingUnits;
  std::uint8_t InclinationUnits;  // low seven bits are the code
  std::uint8_t PassageUnits;
  bool HasBacksights;
  bool LrudAtFrom;  // passage dimensions belong to the from-station
};

// Bits of TShot::Flags, written as the letters X, P, L and C.
using TShotFlags = std::uint8_t;
enum : TShotFlags { ShotFlagX = 1, ShotFlagP = 2, ShotFlagL = 4, ShotFlagC = 8 };

struct TShot {
  TShortString<20> FromStation;
  double Left, Right, Up, Down;
  TShortString<20> ToStation;
  double Bearing;  // degrees clockwise from north
  double Length;
  double Inclination;  // degrees, positive upwards
  double BackBearing;
  double BackInclination;
  TShortString<255> Comment;
  TShotFlags Flags;
  TShortString<22> FlagText;
};

/// Texts empty, no corrections, 1 January 1900, empty team, default format.
void InitSurveyHeader(TSurveyHeader& header);
/// Length, bearing, inclination; left, right, up, down; unit codes 0; no back-sights.
void SetDefaultFormat(TSurveyHeader& header);
void ClearTeam(TSurveyTeam& team);
/// A member counts as present when any of its texts is non-empty.
bool MemberPresent(const TTeamMember& member) noexcept;

class TShotArray : public THugeRecordArray<TShot> {
 public:
  TShotArray() : THugeRecordArray<TShot>(5) {}
  void AddShot(const TShot& shot) { Add(shot); }
  TShot GetShot(std::int32_t index) const noexcept { return Get(index); }
};

class TLinkArray : public THugeRecordArray<TLinkStation> {
 public:
  TLinkArray() : THugeRecordArray<TLinkStation>(5) {}
  TLinkStation GetLink(std::int32_t index) const noexcept { return Get(index); }
};

class TSurvey {
 public:
  /// A survey with default header (InitSurveyHeader) and no shots.
  TSurvey();
  TSurvey(const TSurvey&) = delete;
  TSurvey& operator=(const TSurvey&) = delete;

  TSurveyHeader Header;
  TShotArray Shots;
};

class TSurveyArray : public TOwningArray<TSurvey> {
 public:
  TSurveyArray() : TOwningArray<TSurvey>(5) {}
  TSurvey& AddSurvey() { return AddNew(); }
  TSurvey& GetSurvey(std::int32_t index) noexcept { return Item(index); }
  const TSurvey& GetSurvey(std::int32_t index) const noexcept { return Item(index); }
};

class TCaveFile {
 public:
  TCaveFile() = default;
  TCaveFile(const TCaveFile&) = delete;
  TCaveFile& operator=(const TCaveFile&) = delete;

  /// Empties Links and Surveys (freeing the surveys); the header stays.
  void Clear() {
    Links.Clear();
    Surveys.Clear();
  }

  TCaveFileHeader Header;
  TLinkArray Links;
  TSurveyArray Surveys;
};

class TCaveFileArray : public TOwningArray<TCaveFile> {
 public:
  TCaveFileArray() : TOwningArray<TCaveFile>(5) {}
  TCaveFile& AddCaveFile() { return AddNew(); }
  TCaveFile& GetCaveFile(std::int32_t index) noexcept { return Item(index); }
  const TCaveFile& GetCaveFile(std::int32_t index) const noexcept { return Item(index); }
};

class TProjectFile {
 public:
  TProjectFile() = default;
  TProjectFile(const TProjectFile&) = delete;
  TProjectFile& operator=(const TProjectFile&) = delete;

  /// Frees every survey file; the header stays.
  void Clear() { Files.Clear(); }

  TProjectHeader Header;
  TCaveFileArray Files;
};

}  // namespace brenlock
