#pragma once
// A whole picture of the cave: the background, then the legs of a frame. A large cave is cut into
// strips of rows, each built and drawn on a thread of its own, so that the picture takes about
// as many times less time as the processor has cores to spare.

#include <stop_token>
#include <vector>

#include "view/CaveFrame.h"
#include "view/Raster.h"

namespace brenlock {

/// Legs above which a picture is worth cutting into strips.
inline constexpr std::int32_t StripLegs = 20000;

/// The strips to cut a picture of `scene` into: one for a small cave, else one per processor
/// core, at most 8.
int StripsFor(const TCaveScene& scene) noexcept;

/// Fills `target` (the whole picture, viewport.Height() rows) with the background and draws the
/// legs of `scene` seen through `viewport` into it, in `strips` strips at once. `frames` lends
/// one frame's storage per strip. False when `stop` ended it early.
bool DrawCave(TRasterTarget& target, const TCaveScene& scene, const TViewport& viewport,
              const TFrameOptions& options, std::vector<TCaveFrame>& frames, int strips = 1,
              std::stop_token stop = {});

}  // namespace brenlock
