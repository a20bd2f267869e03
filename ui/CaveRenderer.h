#pragma once
// Pictures of the cave: the legs of a frame drawn into an image, on the calling thread or on a
// thread of the renderer's own, where the newest request wins and an older one still being drawn
// is abandoned.

#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "view/CaveFrame.h"

namespace brenlock {

/// Draws the legs of `scene` seen through `viewport` (in device pixels) on the background colour
/// into `image`, which takes the viewport's size (its memory is kept when it can be); a large cave
/// in strips drawn at once. False when `stop` ended it early or the image could not be made.
/// `frames` lend their storage.
bool DrawCave(QImage& image, const TCaveScene& scene, const TViewport& viewport, const TFrameOptions& options,
              std::vector<TCaveFrame>& frames, std::stop_token stop = {});
/// Draws the selection's legs (options.SelectionOnly) over `image`, drawn for `viewport`.
void DrawSelection(QImage& image, const TCaveScene& scene, const TViewport& viewport,
                   const TFrameOptions& options);

struct TCavePictureRequest {
  std::shared_ptr<const TCaveScene> Scene;
  TViewport Viewport;  // device pixels
  TFrameOptions Options;
  std::uint64_t Serial = 0;
};

struct TCavePicture {
  QImage Image;
  TViewport Viewport;
  std::uint64_t Serial = 0;
};

class TCaveRenderer {
 public:
  /// `done` receives each finished picture, on the renderer's thread.
  explicit TCaveRenderer(std::function<void(TCavePicture)> done);
  /// Abandons the picture being drawn and waits for the thread.
  ~TCaveRenderer();
  TCaveRenderer(const TCaveRenderer&) = delete;
  TCaveRenderer& operator=(const TCaveRenderer&) = delete;

  /// Draws this picture next; a picture still being drawn is abandoned.
  void Request(TCavePictureRequest request);

 private:
  void Run(std::stop_token stop);

  std::function<void(TCavePicture)> Done;
  std::mutex Lock;
  std::condition_variable_any Wake;
  std::optional<TCavePictureRequest> Pending;
  std::stop_source Current;  // of the picture being drawn
  std::jthread Thread;       // last: started once everything above exists
};

}  // namespace brenlock
