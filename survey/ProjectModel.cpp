/*
 * Sets survey records to their defaults. InitSurveyHeader empties the texts, zeroes the
 * corrections, sets 1 January 1900, clears the team and applies the default format. The TSurvey
 * constructor zeroes the whole header first, so fields not named here start at 0. MemberPresent
 * tests whether any text of a member is set.
 */
#include "survey/ProjectModel.h"

#include <cstring>

namespace brenlock {

void ClearTeam(TSurveyTeam& team) {
  team.TeamText.Clear();
  for (TTeamMember& m : team.Members) {
    m.FirstName.Clear();
    m.LastName.Clear();
    m.Duty.Clear();
  }
}

bool MemberPresent(const TTeamMember& member) noexcept {
  return !member.FirstName.Empty() || !member.LastName.Empty() || !member.Duty.Empty();
}

void SetDefaultFormat(TSurveyHeader& header) {
  header.ShotOrder[0] = ItemLength;
  header.ShotOrder[1] = ItemBearing;
  header.ShotOrder[2] = ItemInclination;
  header.LrudOrder[0] = LrudLeft;
  header.LrudOrder[1] = LrudRight;
  header.LrudOrder[2] = LrudUp;
  header.LrudOrder[3] = LrudDown;
  header.LengthUnits = 0;
  header.BearingUnits = 0;
  header.InclinationUnits = 0;
  header.PassageUnits = 0;
  header.HasBacksights = false;
}

void InitSurveyHeader(TSurveyHeader& header) {
  header.CaveName.Clear();
  header.SurveyName.Clear();
  header.Comment.Clear();
  for (int i = 0; i < 3; ++i) header.Corrections[i] = header.BackCorrections[i] = 0;
  header.SurveyDate = EncodeDate(1900, 1, 1);
  ClearTeam(header.Team);
  SetDefaultFormat(header);
}

TSurvey::TSurvey() {
  // Every field InitSurveyHeader does not name (declination, LrudAtFrom, unused string bytes) is 0.
  std::memset(static_cast<void*>(&Header), 0, sizeof Header);
  // This must run after the memset, which would otherwise wipe these defaults.
  InitSurveyHeader(Header);
}

}  // namespace brenlock
