// Plots with very many sections of one name: every data file name stays unique, numbered in
// order, and the conversion keeps pace with the number of sections (this plot took minutes when
// each name was checked against all names given before).

#include <gtest/gtest.h>

#include <string>

#include "plot/PlotArray.h"
#include "plot/PlotReader.h"
#include "survey/PlotConversion.h"
#include "survey/ProjectModel.h"

using namespace brenlock;

TEST(ManySections, SameNameThousandsOfTimes) {
  constexpr int Count = 5000;
  std::string text = "SA_3\r\n";
  for (int i = 0; i < Count; ++i) text += i % 2 ? "Sa\r\n" : "SA\r\n";
  TPlotModel plot;
  TPlotReaderHooks hooks;
  TPlotReader(plot, hooks).ParsePlotText(text);
  ASSERT_EQ(plot.Sections->Count(), Count + 1);

  TProjectFile project;
  ConvertPlotToProject(plot, project);
  ASSERT_EQ(project.Files.Count(), Count + 1);
  auto name = [&](std::int32_t i) { return project.Files.GetCaveFile(i).Header.FileName.Str(); };
  EXPECT_EQ(name(0), "A_3.dat");
  EXPECT_EQ(name(1), "A.dat");
  EXPECT_EQ(name(2), "a_2.dat");
  EXPECT_EQ(name(3), "A_4.dat");  // A_3 is the first section's
  EXPECT_EQ(name(4), "a_5.dat");
  EXPECT_EQ(name(Count), "a_" + std::to_string(Count + 1) + ".dat");
}
