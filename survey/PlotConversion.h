#pragma once
// The bridge from the plot model to the survey project: one survey file per plot section, one
// survey per plot survey, one shot per upper-case draw, its length, bearing and inclination worked
// back from the positions of its two stations.

#include "containers/HugeArry.h"
#include "survey/ProjectModel.h"

namespace brenlock {

struct TPlotModel;

struct TShotGeometry {
  double Bearing;      // degrees, 0 up to 360, clockwise from north
  double Inclination;  // degrees, -90 to 90, positive upwards
  double Length;
};

/// The shot from one position to another (X east, Y north, Z up). A vertical or zero-length shot
/// has bearing 90; a zero-length shot has inclination 0.
TShotGeometry ShotFromPositions(const T3DVector& from, const T3DVector& to) noexcept;

/// Replaces the project's files by those made from the program's plot model.
void ConvertPlotToProject(TProjectFile& project);
/// The same from a given plot model. Survey file i comes from section i and survey j of that file
/// from the j-th plot survey of the section. Raises EError "Invalid argument to date encode" for a
/// survey date outside the calendar, keeping what was made until then.
///
/// A large plot of several sections is converted on two threads, each taking a run of sections;
/// the project, and what a failure leaves of it, are those of a conversion on one thread.
/// `threads` 1 keeps the work on the calling thread; 0 lets the size of the plot decide.
void ConvertPlotToProject(const TPlotModel& plot, TProjectFile& project, int threads = 0);

/// Plots of fewer points than this are converted on one thread.
inline constexpr std::int64_t ConvertInParallelFrom = 20000;

/// Raises the EError "Invalid argument to date encode" that ConvertPlotToProject would raise for
/// `plot`, before anything is converted: after it, only running out of memory can stop the
/// conversion.
void CheckPlotDates(const TPlotModel& plot);

/// The data file name of a section: its name with each character a file name cannot hold ("/",
/// "\", ":", "*", "?", quote, "<", ">", "|" and control characters) replaced by "_", then ".dat".
/// A name that Windows keeps for a device (CON, PRN, AUX, NUL, COM1..9, LPT1..9 in any letter
/// case, alone or before a '.') gets "_" behind that name: "CON_.dat", "aux_.x.dat".
std::string SectionFileName(std::string_view sectionName);

}  // namespace brenlock
