/*
 * Copies a plot model into compact arrays: positions, leg-end flags and station names packed into
 * one string with offsets. Survey and section start indices are clamped to be non-decreasing, and
 * each range ends where the next begins, so the ranges tile their lists. Each survey's points,
 * plus those before the first survey, are cut into chunks of at most ChunkPoints points. Chunk
 * boxes and leg counts feed the survey boxes and the scene bounds, and the depth range is tracked
 * along the way. The remaining methods are lookups over these arrays.
 */
#include "view/CaveScene.h"

#include <algorithm>

#include "plot/PlotArray.h"

namespace brenlock {

// An empty box holds +inf/-inf, so the first point sets both corners.
void TBox3::Add(const T3DVector& p) noexcept {
  Min.X = std::min(Min.X, p.X);
  Min.Y = std::min(Min.Y, p.Y);
  Min.Z = std::min(Min.Z, p.Z);
  Max.X = std::max(Max.X, p.X);
  Max.Y = std::max(Max.Y, p.Y);
  Max.Z = std::max(Max.Z, p.Z);
}

void TBox3::Add(const TBox3& box) noexcept {
  // Skipped so an empty box's infinite corners never widen this one.
  if (box.Empty()) return;
  Add(box.Min);
  Add(box.Max);
}

TCaveScene::TCaveScene(const TPlotModel& model, std::string fileName) : FFileName(std::move(fileName)) {
  // One pass over the model's large records takes what the view needs; the boxes and the depth
  // range come from the compact copy afterwards.
  const TPlotArray& points = *model.PlotPoints;
  const std::int32_t n = points.Count();
  const auto count = static_cast<std::size_t>(n);
  Positions.resize(count);
  LegEnds.resize(count);
  NameOffsets.resize(count + 1);
  Names.reserve(count * 8);
  for (std::int32_t i = 0; i < n; ++i) {
    const TPlotPoint& point = points.At(i);
    const auto k = static_cast<std::size_t>(i);
    Positions[k] = point.Position;
    // The extra entry at count closes the last name, so Station can always read k + 1.
    NameOffsets[k] = static_cast<std::uint32_t>(Names.size());
    Names.append(point.Station.View());
    const bool legEnd = i > 0 && (point.Kind == 'D' || point.Kind == 'd');
    LegEnds[k] = legEnd ? 1 : 0;
    FLegCount += legEnd ? 1 : 0;
  }
  NameOffsets[count] = static_cast<std::uint32_t>(Names.size());

  // Survey and section ranges as the model gives them, kept in order and inside the lists even if
  // the model's first indices were not.
  const TPlotSurveyArray& surveys = *model.PlotSurveys;
  const std::int32_t surveyCount = surveys.Count();
  FSurveys.resize(static_cast<std::size_t>(surveyCount));
  std::int32_t begin = 0;
  for (std::int32_t s = 0; s < surveyCount; ++s) {
    TSceneSurvey& survey = FSurveys[static_cast<std::size_t>(s)];
    survey.Name = surveys.At(s).Name.Str();
    // Each start is clamped into [previous start, n]. Firsts 0, 50, 30, 500 with n = 100 become 0,
    // 50, 50, 100, leaving surveys 1 and 3 empty.
    begin = std::clamp(surveys.At(s).FirstPoint, s == 0 ? 0 : begin, n);
    survey.FirstPoint = begin;
  }
  for (std::int32_t s = 0; s < surveyCount; ++s) {
    TSceneSurvey& survey = FSurveys[static_cast<std::size_t>(s)];
    // Ends are the next start, the last ending at n, so the ranges never overlap.
    survey.EndPoint = s + 1 < surveyCount ? FSurveys[static_cast<std::size_t>(s) + 1].FirstPoint : n;
  }

  const TSectionArray& sections = *model.Sections;
  const std::int32_t sectionCount = sections.Count();
  FSections.resize(static_cast<std::size_t>(sectionCount));
  begin = 0;
  for (std::int32_t s = 0; s < sectionCount; ++s) {
    TSceneSection& section = FSections[static_cast<std::size_t>(s)];
    section.Name = sections.At(s).Name.Str();
    begin = std::clamp(sections.At(s).FirstSurvey, begin, surveyCount);
    section.FirstSurvey = begin;
  }
  for (std::int32_t s = 0; s < sectionCount; ++s) {
    TSceneSection& section = FSections[static_cast<std::size_t>(s)];
    section.EndSurvey =
        s + 1 < sectionCount ? FSections[static_cast<std::size_t>(s) + 1].FirstSurvey : surveyCount;
    // Surveys before the first section keep Section -1.
    for (std::int32_t p = section.FirstSurvey; p < section.EndSurvey; ++p) {
      TSceneSurvey& survey = FSurveys[static_cast<std::size_t>(p)];
      survey.Section = s;
      survey.IndexInSection = p - section.FirstSurvey;
    }
  }

  // Points before the first survey, or every point when there are no surveys, get chunks of survey
  // -1.
  AddChunks(-1, 0, FSurveys.empty() ? n : FSurveys.front().FirstPoint);
  for (std::int32_t s = 0; s < surveyCount; ++s) {
    TSceneSurvey& survey = FSurveys[static_cast<std::size_t>(s)];
    // Chunk indices recorded around AddChunks make each survey's chunks one contiguous range,
    // which the selection-only drawing relies on.
    survey.FirstChunk = static_cast<std::int32_t>(FChunks.size());
    AddChunks(s, survey.FirstPoint, survey.EndPoint);
    survey.EndChunk = static_cast<std::int32_t>(FChunks.size());
    for (std::int32_t c = survey.FirstChunk; c < survey.EndChunk; ++c) {
      const TSceneChunk& chunk = FChunks[static_cast<std::size_t>(c)];
      survey.Box.Add(chunk.Box);
      survey.Legs += chunk.Legs;
    }
  }
  // Every point is in a chunk.
  for (const TSceneChunk& chunk : FChunks) FBounds.Add(chunk.Box);
}

// Cuts [first, end) into runs of ChunkPoints: first 0, end 600 gives [0,256), [256,512),
// [512,600).
void TCaveScene::AddChunks(std::int32_t survey, std::int32_t first, std::int32_t end) {
  for (std::int32_t from = first; from < end; from += ChunkPoints) {
    TSceneChunk chunk;
    chunk.FirstPoint = from;
    chunk.EndPoint = std::min(end, from + ChunkPoints);
    chunk.Survey = survey;
    // A leg whose start lies in the previous chunk is boxed here too, so culling by this box never
    // drops it.
    if (IsLegEnd(from)) chunk.Box.Add(Position(from - 1));
    for (std::int32_t p = chunk.FirstPoint; p < chunk.EndPoint; ++p) {
      chunk.Box.Add(Position(p));
      if (!IsLegEnd(p)) continue;
      ++chunk.Legs;
      const double low = std::min(Position(p - 1).Z, Position(p).Z);
      const double high = std::max(Position(p - 1).Z, Position(p).Z);
      // The range starts from the first leg, not from 0, so a cave lying wholly below 0 still gets
      // its true range; with no legs both stay 0.
      if (!HaveDepth) {
        FDepthMin = low;
        FDepthMax = high;
        HaveDepth = true;
      }
      FDepthMin = std::min(FDepthMin, low);
      FDepthMax = std::max(FDepthMax, high);
    }
    FChunks.push_back(chunk);
  }
}

std::string_view TCaveScene::Station(std::int32_t point) const noexcept {
  const auto k = static_cast<std::size_t>(point);
  return std::string_view(Names).substr(NameOffsets[k], NameOffsets[k + 1] - NameOffsets[k]);
}

// upper_bound finds the first survey starting after the point, so the one before it is the last
// starting at or before it. The EndPoint check turns a point at or past n into -1.
std::int32_t TCaveScene::SurveyOf(std::int32_t point) const noexcept {
  if (FSurveys.empty() || point < FSurveys.front().FirstPoint) return -1;
  // The last survey that starts at or before the point: empty surveys start where the next begins.
  const auto it = std::upper_bound(FSurveys.begin(), FSurveys.end(), point,
                                   [](std::int32_t p, const TSceneSurvey& s) { return p < s.FirstPoint; });
  const auto s = static_cast<std::int32_t>(it - FSurveys.begin()) - 1;
  return point < FSurveys[static_cast<std::size_t>(s)].EndPoint ? s : -1;
}

// indexInSection counts from the section's first survey; one past its range yields -1.
std::int32_t TCaveScene::SurveyIndex(std::int32_t section, std::int32_t indexInSection) const noexcept {
  if (section < 0 || section >= static_cast<std::int32_t>(FSections.size()) || indexInSection < 0) return -1;
  const TSceneSection& s = FSections[static_cast<std::size_t>(section)];
  const std::int32_t survey = s.FirstSurvey + indexInSection;
  return survey < s.EndSurvey ? survey : -1;
}

// Counts capacities rather than sizes. A survey name of capacity 15 or less adds nothing beyond
// its TSceneSurvey entry.
std::size_t TCaveScene::Bytes() const noexcept {
  std::size_t bytes = Positions.capacity() * sizeof(T3DVector) + LegEnds.capacity() + Names.capacity() +
                      NameOffsets.capacity() * sizeof(std::uint32_t) +
                      FChunks.capacity() * sizeof(TSceneChunk) + FSurveys.capacity() * sizeof(TSceneSurvey) +
                      FSections.capacity() * sizeof(TSceneSection);
  for (const TSceneSurvey& s : FSurveys) bytes += s.Name.capacity() > 15 ? s.Name.capacity() : 0;
  return bytes;
}

}  // namespace brenlock
