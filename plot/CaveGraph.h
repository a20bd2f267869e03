#pragma once
// The plot's station network: every station at either end of a draw is a node, every draw an
// edge; the loop records of the file are kept as separate edge lists. Also the small 3-D vector
// operations of the plot model.

#include <cstdint>
#include <memory>
#include <string_view>

#include "containers/Hash.h"
#include "containers/HugeArry.h"

namespace brenlock {

T3DVector MakeVector(double x, double y, double z) noexcept;
T3DVector VectorAdd(const T3DVector& a, const T3DVector& b) noexcept;
T3DVector VectorSubtract(const T3DVector& a, const T3DVector& b) noexcept;
T3DVector VectorDivide(const T3DVector& a, double d) noexcept;
double VectorLength(const T3DVector& a) noexcept;
T3DVector VectorMin(const T3DVector& a, const T3DVector& b) noexcept;
T3DVector VectorMax(const T3DVector& a, const T3DVector& b) noexcept;

/// An edge list: the graph's edges, or one loop of the file.
class TEdgeArray {
 public:
  TEdgeArray();
  virtual ~TEdgeArray();
  TEdgeArray(const TEdgeArray&) = delete;
  TEdgeArray& operator=(const TEdgeArray&) = delete;

  /// Appends the edge (start, end) with tag 0 and returns its index; the indices are not checked.
  std::int32_t AddEdge(std::int32_t start, std::int32_t end);
  /// Empties the three lists; ReferenceStation and the statistic stay.
  void Clear();
  /// Sets room aside in the three lists for `edges` edges in all (THugeArray::Reserve).
  void Reserve(std::int32_t edges) noexcept;
  std::int32_t Count() const noexcept { return FromStations->Count(); }

  std::unique_ptr<THugeInteger> FromStations;
  std::unique_ptr<THugeInteger> ToStations;
  std::int32_t ReferenceStation = 0;
  std::unique_ptr<THugeInteger> EdgeTags;
  bool HasStatistic = false;
  double Statistic = 0;
};

/// One integer list per station, owned here. A plot has about as many stations as draws: the lists
/// are made in blocks, not one by one.
class TAdjacencyList : public TOwningArray<THugeInteger, TPooledObjects<THugeInteger>> {
 public:
  TAdjacencyList() : TOwningArray<THugeInteger, TPooledObjects<THugeInteger>>(1) {}

  /// Appends a new empty list and returns it.
  THugeInteger* AddList() { return &AddNew(5); }
  THugeInteger* Get(std::int32_t index) noexcept { return &Item(index); }
  const THugeInteger* Get(std::int32_t index) const noexcept { return &Item(index); }
};

/// The loops of the file, owned here.
class TLoopList : public TOwningArray<TEdgeArray> {
 public:
  TLoopList() : TOwningArray<TEdgeArray>(5) {}

  /// Appends a new empty loop and returns it.
  TEdgeArray* NewLoop() { return &AddNew(); }
  TEdgeArray* Get(std::int32_t index) noexcept { return &Item(index); }
  const TEdgeArray* Get(std::int32_t index) const noexcept { return &Item(index); }
};

class TSurveyGraph {
 public:
  TSurveyGraph();
  virtual ~TSurveyGraph();
  TSurveyGraph(const TSurveyGraph&) = delete;
  TSurveyGraph& operator=(const TSurveyGraph&) = delete;

  void Clear();
  /// Prepares for up to `stations` stations and `edges` edges in all: room set aside in every
  /// list (THugeArray::Reserve) and the station table's buckets (THashTable::Reserve). Nothing a
  /// caller sees changes.
  void Reserve(std::int32_t stations, std::int32_t edges) noexcept;
  /// The index of the station of that name (byte for byte, cut to 20 characters), or -1:
  /// Stations->IndexOf, with the station found last tried first.
  std::int32_t FindStation(std::string_view name) const;
  /// Tells the graph that `name` will be looked up soon (THashTable::Prefetch). Changes nothing.
  void Prefetch(std::string_view name) const noexcept { Stations->Prefetch(name); }
  std::int32_t AddStation(std::string_view name, const T3DVector& position);
  /// The existing station of that name (its position unchanged), else a new one.
  std::int32_t FindOrAddStation(std::string_view name, const T3DVector& position);
  /// Adds the edge unless an end is below 0.
  bool AddEdge(std::int32_t start, std::int32_t end);
  void AddShot(std::string_view startName, std::string_view endName, const T3DVector& startPosition,
               const T3DVector& endPosition);
  std::int32_t StationCount() const noexcept { return Positions->Count(); }

  std::unique_ptr<THashTable> Stations;
  std::unique_ptr<THuge3DVector> Positions;
  std::unique_ptr<THugeInteger> Marks;
  std::unique_ptr<TAdjacencyList> Neighbors;
  std::unique_ptr<TAdjacencyList> IncidentEdges;
  std::unique_ptr<THugeInteger> Predecessor;
  std::unique_ptr<TEdgeArray> Edges;
  T3DVector MinBound{9.9E+99, 9.9E+99, 9.9E+99};
  T3DVector MaxBound{-9.9E+99, -9.9E+99, -9.9E+99};

 private:
  // The station most recently found or added (the newest of its name), or -1.
  mutable std::int32_t LastStation = -1;
};

}  // namespace brenlock
