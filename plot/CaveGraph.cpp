/*
 * Implements the plot's 3-D vector helpers and its two graph types. TEdgeArray holds three
 * parallel integer lists with one entry per edge. TSurveyGraph holds parallel per-station lists
 * (name table, positions, marks, predecessors, neighbour and incident-edge lists) that share one
 * station index, plus an edge array. AddShot finds or adds both end stations by name, and AddEdge
 * then links them in both directions. Room is set aside in every parallel list before any of them
 * is appended to, and the bounds are widened by each new station.
 */
#include "plot/CaveGraph.h"

#include <algorithm>
#include <cmath>

namespace brenlock {

T3DVector MakeVector(double x, double y, double z) noexcept {
  return {x, y, z};
}

T3DVector VectorAdd(const T3DVector& a, const T3DVector& b) noexcept {
  return {a.X + b.X, a.Y + b.Y, a.Z + b.Z};
}

T3DVector VectorSubtract(const T3DVector& a, const T3DVector& b) noexcept {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

T3DVector VectorDivide(const T3DVector& a, double d) noexcept {
  return {a.X / d, a.Y / d, a.Z / d};
}

// Euclidean length; (3, 4, 0) gives 5.
double VectorLength(const T3DVector& a) noexcept {
  return std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z);
}

T3DVector VectorMin(const T3DVector& a, const T3DVector& b) noexcept {
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::min(a.Z, b.Z)};
}

T3DVector VectorMax(const T3DVector& a, const T3DVector& b) noexcept {
  return {std::max(a.X, b.X), std::max(a.Y, b.Y), std::max(a.Z, b.Z)};
}

// ---------------------------------------------------------------------------------------------

TEdgeArray::TEdgeArray()
    : FromStations(std::make_unique<THugeInteger>(5)),
      ToStations(std::make_unique<THugeInteger>(5)),
      EdgeTags(std::make_unique<THugeInteger>(5)) {}

TEdgeArray::~TEdgeArray() = default;

std::int32_t TEdgeArray::AddEdge(std::int32_t start, std::int32_t end) {
  // Room first in all three, so that running out of memory leaves them the same length.
  FromStations->Grow();
  ToStations->Grow();
  EdgeTags->Grow();
  // The new edge's index is the count before the append: with 3 edges already, this returns 3.
  const std::int32_t e = FromStations->Add(start);
  ToStations->Add(end);
  EdgeTags->Add(0);
  return e;
}

void TEdgeArray::Clear() {
  FromStations->Clear();
  ToStations->Clear();
  EdgeTags->Clear();
}

void TEdgeArray::Reserve(std::int32_t edges) noexcept {
  FromStations->Reserve(edges);
  ToStations->Reserve(edges);
  EdgeTags->Reserve(edges);
}

// ---------------------------------------------------------------------------------------------

TSurveyGraph::TSurveyGraph()
    : Stations(std::make_unique<THashTable>(5, 20)),
      Positions(std::make_unique<THuge3DVector>(5)),
      Marks(std::make_unique<THugeInteger>(5)),
      Neighbors(std::make_unique<TAdjacencyList>()),
      IncidentEdges(std::make_unique<TAdjacencyList>()),
      Predecessor(std::make_unique<THugeInteger>(5)),
      Edges(std::make_unique<TEdgeArray>()) {}

TSurveyGraph::~TSurveyGraph() = default;

void TSurveyGraph::Clear() {
  Stations->Clear();
  Positions->Clear();
  Marks->Clear();
  Predecessor->Clear();
  Edges->Clear();
  Neighbors->Clear();
  IncidentEdges->Clear();
  LastStation = -1;
  // Inverted bounds, so an empty graph has MinBound above MaxBound; AddStation overwrites both
  // with the first station's position.
  MaxBound = {-9.9E+99, -9.9E+99, -9.9E+99};
  MinBound = {9.9E+99, 9.9E+99, 9.9E+99};
}

void TSurveyGraph::Reserve(std::int32_t stations, std::int32_t edges) noexcept {
  Stations->Reserve(stations);
  Positions->Reserve(stations);
  Marks->Reserve(stations);
  Predecessor->Reserve(stations);
  Neighbors->Reserve(stations);
  Neighbors->ReserveObjects(stations);
  IncidentEdges->Reserve(stations);
  IncidentEdges->ReserveObjects(stations);
  Edges->Reserve(edges);
}

std::int32_t TSurveyGraph::AddStation(std::string_view name, const T3DVector& position) {
  // Every per-station list gets its room before any of them is appended to, so that running out
  // of memory half way leaves no station with some of its entries missing.
  Positions->Grow();
  Marks->Grow();
  Predecessor->Grow();
  Neighbors->Grow();
  IncidentEdges->Grow();
  // Both lists are made before the name goes into the table, so a failure while making them leaves
  // the table and the other lists without the station.
  auto neighbors = Neighbors->Make(5);
  auto incident = IncidentEdges->Make(5);

  Stations->Add(name);
  const std::int32_t i = Positions->Add(position);
  Marks->Add(0);
  Predecessor->Add(-1);
  Neighbors->Add(std::move(neighbors));
  IncidentEdges->Add(std::move(incident));
  // The next FindStation, usually for the start of the next draw, can then match this station
  // without a table lookup.
  LastStation = i;
  // The first station sets both bounds outright; later ones only widen them, component by
  // component.
  if (i == 0) {
    MinBound = position;
    MaxBound = position;
  } else {
    MinBound = VectorMin(MinBound, position);
    MaxBound = VectorMax(MaxBound, position);
  }
  return i;
}

std::int32_t TSurveyGraph::FindStation(std::string_view name) const {
  const std::size_t max = static_cast<std::size_t>(Stations->Keys().MaxLength());
  // Names are cut to the table's key length before comparing, so a name longer than that matches
  // the station stored under its prefix.
  if (name.size() > max) name = name.substr(0, max);
  // A draw almost always starts where the draw before it ended: try that station first.
  if (LastStation >= 0 && Stations->Keys().View(LastStation) == name) return LastStation;
  // A miss stores -1 here, which turns the shortcut off until the next find or add.
  return LastStation = Stations->IndexOf(name);
}

std::int32_t TSurveyGraph::FindOrAddStation(std::string_view name, const T3DVector& position) {
  const std::int32_t i = FindStation(name);
  // An existing station keeps the position it was added with; the position passed now is ignored.
  return i >= 0 ? i : AddStation(name, position);
}

bool TSurveyGraph::AddEdge(std::int32_t start, std::int32_t end) {
  // A negative end is refused before any list is appended to.
  if (start < 0 || end < 0) return false;
  const std::int32_t e = Edges->AddEdge(start, end);
  Neighbors->Get(start)->Add(end);
  Neighbors->Get(end)->Add(start);
  IncidentEdges->Get(start)->Add(e);
  IncidentEdges->Get(end)->Add(e);
  // Each edge overwrites the end's predecessor, so a station reached by several draws keeps only
  // the start of the latest one.
  Predecessor->Put(end, start);
  return true;
}

void TSurveyGraph::AddShot(std::string_view startName, std::string_view endName,
                           const T3DVector& startPosition, const T3DVector& endPosition) {
  const std::int32_t a = FindOrAddStation(startName, startPosition);
  const std::int32_t b = FindOrAddStation(endName, endPosition);
  // When both names are the same, a and b are equal and the station is added twice to its own
  // neighbour list.
  AddEdge(a, b);
}

}  // namespace brenlock
