/*
 * Draws a cave scene into a raster target, either in one pass or split into horizontal strips of
 * rows. Each strip is built into its own reusable frame. The calling thread draws the first strip
 * while helper threads draw the rest, and all of them join before the result is returned.
 */
#include "view/CaveDrawing.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace brenlock {

int StripsFor(const TCaveScene& scene) noexcept {
  if (scene.LegCount() <= StripLegs) return 1;
  // hardware_concurrency may report 0, which the clamp turns into 1; never more than 8 strips.
  return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

bool DrawCave(TRasterTarget& target, const TCaveScene& scene, const TViewport& viewport,
              const TFrameOptions& options, std::vector<TCaveFrame>& frames, int strips,
              std::stop_token stop) {
  const int height = std::min(target.Height(), viewport.Height());
  // No more strips than rows, so no strip is empty unless the height is 0.
  strips = std::clamp(strips, 1, std::max(height, 1));
  // Frames only grow, so the vector passed in is reused from call to call.
  if (frames.size() < static_cast<std::size_t>(strips)) frames.resize(static_cast<std::size_t>(strips));
  std::atomic<bool> complete = true;

  auto drawStrip = [&](int strip) {
    // Height 100 in 3 strips gives rows 0-33, 33-66 and 66-100.
    const int first = height * strip / strips;
    const int end = height * (strip + 1) / strips;
    TFrameOptions part = options;
    if (strips > 1) {
      part.RowsBegin = first;
      part.RowsEnd = end;
    }
    TCaveFrame& frame = frames[static_cast<std::size_t>(strip)];
    try {
      BuildFrame(scene, viewport, part, frame, stop);
    } catch (...) {  // no memory for the frame: no picture, rather than an end on this thread
      frame.Cancelled = true;
    }
    // A cancelled strip leaves its rows untouched, and the whole call returns false.
    if (frame.Cancelled) {
      complete = false;
      return;
    }
    TRasterTarget rows = target.Rows(first, end);
    rows.Fill(BackgroundColour);
    rows.DrawFrame(frame);
  };

  if (strips == 1) {
    drawStrip(0);
  } else {
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<std::size_t>(strips - 1));
    for (int strip = 1; strip < strips; ++strip) helpers.emplace_back(drawStrip, strip);
    drawStrip(0);
  }  // the helpers end here
  // Leaving the block above joins every helper, so complete is final here, and the references the
  // lambda captured stayed valid while the threads ran.
  return complete;
}

}  // namespace brenlock
