#pragma once
// The cave as the view draws it: a compact copy of the plot model's points, surveys and sections,
// cut into chunks of consecutive points with a box each, so that a frame can skip what lies off
// screen. A scene is built once per load and never changes afterwards, so a drawing thread may
// share it with the window.
//
// Legs: every D or d point draws a leg from the point just before it in the file (whatever that
// point is); M, L and V points only start a new stroke. A draw that is the file's first point
// joins nothing. A leg belongs to the survey of its end point.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "containers/HugeArry.h"

namespace brenlock {

struct TPlotModel;

/// An axis-aligned box in plot coordinates (X east, Y north, Z up, feet); empty until a point is
/// added.
struct TBox3 {
  T3DVector Min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::infinity()};
  T3DVector Max{-std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity()};

  bool Empty() const noexcept { return Min.X > Max.X; }
  void Add(const T3DVector& p) noexcept;
  void Add(const TBox3& box) noexcept;
};

struct TSceneSection {
  std::string Name;
  std::int32_t FirstSurvey = 0;  // its surveys are [FirstSurvey, EndSurvey)
  std::int32_t EndSurvey = 0;
};

struct TSceneSurvey {
  std::string Name;
  std::int32_t Section = -1;         // index of the section that holds it
  std::int32_t IndexInSection = -1;  // its position under that section
  std::int32_t FirstPoint = 0;       // its points are [FirstPoint, EndPoint)
  std::int32_t EndPoint = 0;
  std::int32_t FirstChunk = 0;  // its chunks are [FirstChunk, EndChunk)
  std::int32_t EndChunk = 0;
  std::int32_t Legs = 0;
  TBox3 Box;  // its points and the start of its first leg
};

/// Consecutive points of one survey (or of no survey), at most TCaveScene::ChunkPoints of them.
struct TSceneChunk {
  std::int32_t FirstPoint = 0;  // [FirstPoint, EndPoint)
  std::int32_t EndPoint = 0;
  std::int32_t Survey = -1;  // -1: points before the first survey
  std::int32_t Legs = 0;     // legs that end in the chunk
  TBox3 Box;                 // its points and the start of its first leg
};

class TCaveScene {
 public:
  /// Points per chunk at most: small enough that a chunk at the screen's edge costs little,
  /// large enough that the chunk boxes of a million-draw plot are checked in well under a
  /// millisecond.
  static constexpr std::int32_t ChunkPoints = 256;

  /// An empty scene: nothing to draw.
  TCaveScene() = default;
  /// Copies what the view needs out of `model`; `fileName` is the name the view shows.
  explicit TCaveScene(const TPlotModel& model, std::string fileName = {});

  const std::string& FileName() const noexcept { return FFileName; }
  bool Empty() const noexcept { return Positions.empty(); }

  std::int32_t PointCount() const noexcept { return static_cast<std::int32_t>(Positions.size()); }
  std::int32_t LegCount() const noexcept { return FLegCount; }
  const T3DVector& Position(std::int32_t point) const noexcept {
    return Positions[static_cast<std::size_t>(point)];
  }
  /// The point ends a leg drawn from the point before it.
  bool IsLegEnd(std::int32_t point) const noexcept { return LegEnds[static_cast<std::size_t>(point)] != 0; }
  std::string_view Station(std::int32_t point) const noexcept;
  /// The survey whose points hold `point`, or -1 for a point before the first survey.
  std::int32_t SurveyOf(std::int32_t point) const noexcept;

  const std::vector<TSceneSection>& Sections() const noexcept { return FSections; }
  const std::vector<TSceneSurvey>& Surveys() const noexcept { return FSurveys; }
  const std::vector<TSceneChunk>& Chunks() const noexcept { return FChunks; }
  /// The survey shown under `section` at position `indexInSection` of the tree, or -1.
  std::int32_t SurveyIndex(std::int32_t section, std::int32_t indexInSection) const noexcept;

  /// Box of every point.
  const TBox3& Bounds() const noexcept { return FBounds; }
  /// Lowest and highest end of any leg (both 0 without legs): the range of colouring by depth.
  double DepthMin() const noexcept { return FDepthMin; }
  double DepthMax() const noexcept { return FDepthMax; }

  /// Bytes the scene holds, for the benchmarks.
  std::size_t Bytes() const noexcept;

 private:
  void AddChunks(std::int32_t survey, std::int32_t first, std::int32_t end);

  std::string FFileName;
  std::vector<T3DVector> Positions;
  std::vector<std::uint8_t> LegEnds;
  std::string Names;                       // station names, one after the other
  std::vector<std::uint32_t> NameOffsets;  // point i's name is [NameOffsets[i], NameOffsets[i + 1])
  std::vector<TSceneSection> FSections;
  std::vector<TSceneSurvey> FSurveys;
  std::vector<TSceneChunk> FChunks;
  std::int32_t FLegCount = 0;
  TBox3 FBounds;
  double FDepthMin = 0;
  double FDepthMax = 0;
  bool HaveDepth = false;
};

}  // namespace brenlock
