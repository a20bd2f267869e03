#include <gtest/gtest.h>

#include "ViewTestSupport.h"
#include "view/CaveFrame.h"
#include "view/Viewport.h"

namespace brenlock::test {
namespace {

// Two sections: MAIN with surveys A (a move and two draws, then a lower-case draw) and B (a draw
// that ties in from A's last station, a value point, a draw from it); SIDE with C, which holds
// only a move.
std::string TwoSections() {
  return "SMAIN\n" +
         Survey("A", Point('M', 0, 0, 0, "A0") + Point('D', 10, 0, 0, "A1") + Point('D', 10, 10, -5, "A2") +
                         Point('d', 12, 10, -5, "A2a")) +
         Survey("B",
                Point('D', 30, 10, -5, "B1") + Point('L', 30, 20, -5, "B1") + Point('D', 30, 30, 4, "B2")) +
         "SSIDE\n" + Survey("C", Point('M', -50, -60, 0, "C0"));
}

TEST(CaveScene, LegsAreDrawsFromThePointBefore) {
  const auto scene = SceneOf(TwoSections());
  ASSERT_EQ(scene->PointCount(), 8);
  // M D D d | D L D | M
  const bool legEnds[] = {false, true, true, true, true, false, true, false};
  for (std::int32_t p = 0; p < 8; ++p) EXPECT_EQ(scene->IsLegEnd(p), legEnds[p]) << p;
  EXPECT_EQ(scene->LegCount(), 5);
  EXPECT_EQ(scene->Station(3), "A2a");
  EXPECT_EQ(scene->Position(6).X, 30);
  EXPECT_EQ(scene->Position(6).Y, 30);
  EXPECT_EQ(scene->Position(6).Z, 4);
  EXPECT_EQ(scene->DepthMin(), -5);
  EXPECT_EQ(scene->DepthMax(), 4);
}

TEST(CaveScene, DrawThatStartsTheFileJoinsNothing) {
  const auto scene = SceneOf(Survey("A", Point('D', 1, 1, 1, "X") + Point('D', 2, 2, 2, "Y")));
  EXPECT_FALSE(scene->IsLegEnd(0));
  EXPECT_TRUE(scene->IsLegEnd(1));
  EXPECT_EQ(scene->LegCount(), 1);
}

TEST(CaveScene, SurveysAndSectionsAsTheTreeShowsThem) {
  const auto scene = SceneOf(TwoSections());
  ASSERT_EQ(scene->Sections().size(), 2u);
  ASSERT_EQ(scene->Surveys().size(), 3u);
  EXPECT_EQ(scene->Sections()[1].Name, "SIDE");
  EXPECT_EQ(scene->Sections()[1].FirstSurvey, 2);
  EXPECT_EQ(scene->Sections()[1].EndSurvey, 3);
  const TSceneSurvey& b = scene->Surveys()[1];
  EXPECT_EQ(b.Name, "B");
  EXPECT_EQ(b.Section, 0);
  EXPECT_EQ(b.IndexInSection, 1);
  EXPECT_EQ(b.FirstPoint, 4);
  EXPECT_EQ(b.EndPoint, 7);
  EXPECT_EQ(b.Legs, 2);
  // B's box holds its tie-in station A2a, where its first leg starts.
  EXPECT_EQ(b.Box.Min.X, 12);
  EXPECT_EQ(b.Box.Max.Y, 30);

  EXPECT_EQ(scene->SurveyIndex(0, 1), 1);
  EXPECT_EQ(scene->SurveyIndex(1, 0), 2);
  EXPECT_EQ(scene->SurveyIndex(1, 1), -1);
  EXPECT_EQ(scene->SurveyIndex(2, 0), -1);
  EXPECT_EQ(scene->SurveyIndex(0, -1), -1);

  const std::int32_t surveyOf[] = {0, 0, 0, 0, 1, 1, 1, 2};
  for (std::int32_t p = 0; p < 8; ++p) EXPECT_EQ(scene->SurveyOf(p), surveyOf[p]) << p;
}

TEST(CaveScene, PointsBeforeTheFirstSurveyBelongToNone) {
  const auto scene =
      SceneOf(Point('M', 0, 0, 0, "P") + Point('D', 1, 0, 0, "Q") + Survey("A", Point('D', 2, 0, 0, "R")));
  EXPECT_EQ(scene->SurveyOf(0), -1);
  EXPECT_EQ(scene->SurveyOf(1), -1);
  EXPECT_EQ(scene->SurveyOf(2), 0);
  ASSERT_EQ(scene->Chunks().size(), 2u);
  EXPECT_EQ(scene->Chunks()[0].Survey, -1);
  EXPECT_EQ(scene->Chunks()[0].Legs, 1);
}

TEST(CaveScene, LongSurveysAreCutIntoChunksThatShareTheirJoints) {
  std::string points = Point('M', 0, 0, 0, "S0");
  const int n = TCaveScene::ChunkPoints * 2 + 10;
  for (int i = 1; i < n; ++i) points += Point('D', i, 0, i % 2 ? 1 : 0, "S" + std::to_string(i));
  const auto scene =
      SceneOf(Survey("LONG", points) + Survey("EMPTY", "") + Survey("ONE", Point('D', -5, 0, 0, "T")));
  const auto& chunks = scene->Chunks();
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].EndPoint, TCaveScene::ChunkPoints);
  EXPECT_EQ(chunks[1].FirstPoint, TCaveScene::ChunkPoints);
  EXPECT_EQ(chunks[2].EndPoint, n);
  // The second chunk's box starts at the last point of the first: its first leg starts there.
  EXPECT_EQ(chunks[1].Box.Min.X, TCaveScene::ChunkPoints - 1);
  EXPECT_EQ(chunks[0].Legs + chunks[1].Legs + chunks[2].Legs, n - 1);
  const TSceneSurvey& empty = scene->Surveys()[1];
  EXPECT_EQ(empty.FirstChunk, empty.EndChunk);
  EXPECT_EQ(empty.FirstPoint, empty.EndPoint);
  EXPECT_EQ(scene->SurveyOf(n), 2);       // past the empty survey
  EXPECT_EQ(chunks[3].Box.Max.X, n - 1);  // the tie-in from LONG's last station
}

TEST(CaveScene, EmptyPlot) {
  const auto scene = SceneOf("");
  EXPECT_TRUE(scene->Empty());
  EXPECT_EQ(scene->LegCount(), 0);
  EXPECT_TRUE(scene->Chunks().empty());
  EXPECT_TRUE(SceneBounds(*scene, {}).Empty());
  EXPECT_TRUE(TCaveScene().Empty());
}

// --- the selection and its bounds ---------------------------------------------------------------

TEST(Selection, OfTreeNodes) {
  const auto scene = SceneOf(TwoSections());
  EXPECT_EQ(SelectionOf(*scene, 0, -1), (TViewSelection{0, 2}));  // section MAIN
  EXPECT_EQ(SelectionOf(*scene, 0, 1), (TViewSelection{1, 2}));   // survey B
  EXPECT_EQ(SelectionOf(*scene, 1, 0), (TViewSelection{2, 3}));   // survey C
  EXPECT_TRUE(SelectionOf(*scene, 1, 5).Empty());
  EXPECT_TRUE(SelectionOf(*scene, 7, -1).Empty());
  EXPECT_TRUE(SelectionOf(*scene, -1, 0).Empty());
}

TEST(Selection, BoundsHoldTheSurveysAndTheirTieIns) {
  const auto scene = SceneOf(TwoSections());
  const TProjection plan;
  // B: its own points and A2a (12, 10), where its first leg starts.
  const TRect2 b = SurveyBounds(*scene, plan, 1, 2);
  EXPECT_EQ(b.MinX, 12);
  EXPECT_EQ(b.MaxX, 30);
  EXPECT_EQ(b.MinY, 10);
  EXPECT_EQ(b.MaxY, 30);
  // In profile looking north: east across, height up.
  const TRect2 profile = SurveyBounds(*scene, TProjection::Make(TViewKind::Profile, 0), 1, 2);
  EXPECT_EQ(profile.MinY, -5);
  EXPECT_EQ(profile.MaxY, 4);
  // Section MAIN: A and B together.
  const TRect2 main = SurveyBounds(*scene, plan, 0, 2);
  EXPECT_EQ(main.MinX, 0);
  EXPECT_EQ(main.MaxX, 30);
  EXPECT_EQ(main.MinY, 0);
  EXPECT_EQ(main.MaxY, 30);
  // The whole cave reaches C's station too.
  const TRect2 all = SceneBounds(*scene, plan);
  EXPECT_EQ(all.MinX, -50);
  EXPECT_EQ(all.MinY, -60);
  EXPECT_TRUE(SurveyBounds(*scene, plan, 5, 9).Empty());
}

}  // namespace
}  // namespace brenlock::test
