/*
 * Draws cave pictures into QImages and runs a background renderer. DrawCave makes the image match
 * the viewport in premultiplied ARGB32 and draws into its pixels through a TRasterTarget;
 * DrawSelection draws only the selected legs over an image drawn before. TCaveRenderer holds at
 * most one pending request under Lock: Request replaces it and stops the drawing in progress, and
 * Run takes it, gives it a fresh stop source, draws it, and passes the picture to Done unless it
 * was stopped.
 */
#include "ui/CaveRenderer.h"

#include <utility>

#include "view/CaveDrawing.h"

namespace brenlock {
namespace {

// The stride is counted in 32-bit pixels, since a row may hold more than width × 4 bytes.
TRasterTarget TargetOf(QImage& image) {
  return TRasterTarget(reinterpret_cast<std::uint32_t*>(image.bits()), image.width(), image.height(),
                       image.bytesPerLine() / 4);
}

}  // namespace

bool DrawCave(QImage& image, const TCaveScene& scene, const TViewport& viewport, const TFrameOptions& options,
              std::vector<TCaveFrame>& frames, std::stop_token stop) {
  const QSize size(viewport.Width(), viewport.Height());
  // An image shared with another QImage would be copied by bits(), so a new one is made instead.
  if (image.size() != size || image.format() != QImage::Format_ARGB32_Premultiplied || !image.isDetached())
    image = QImage(size, QImage::Format_ARGB32_Premultiplied);
  // A null image here means the memory could not be had.
  if (image.isNull()) return false;
  TRasterTarget target = TargetOf(image);
  return DrawCave(target, scene, viewport, options, frames, StripsFor(scene), stop);
}

void DrawSelection(QImage& image, const TCaveScene& scene, const TViewport& viewport,
                   const TFrameOptions& options) {
  if (image.isNull() || options.Selection.Empty()) return;
  TFrameOptions only = options;
  // The frame holds only the selected legs; they are drawn over the pixels already in `image`.
  only.SelectionOnly = true;
  const TCaveFrame frame = BuildFrame(scene, viewport, only);
  TRasterTarget target = TargetOf(image);
  target.DrawFrame(frame);
}

TCaveRenderer::TCaveRenderer(std::function<void(TCavePicture)> done)
    : Done(std::move(done)), Thread([this](std::stop_token stop) { Run(stop); }) {}

TCaveRenderer::~TCaveRenderer() {
  {
    const std::scoped_lock guard(Lock);
    // Stopping the picture first makes a long DrawCave return early, so the join below does not
    // wait for it.
    Current.request_stop();
  }
  Thread.request_stop();
  Thread.join();
}

void TCaveRenderer::Request(TCavePictureRequest request) {
  const std::scoped_lock guard(Lock);
  // An older request that was never started is simply replaced.
  Pending = std::move(request);
  Current.request_stop();
  Wake.notify_one();
}

void TCaveRenderer::Run(std::stop_token stop) {
  std::vector<TCaveFrame> frames;  // their storage serves every picture
  for (;;) {
    TCavePictureRequest request;
    std::stop_token abandon;
    {
      std::unique_lock guard(Lock);
      // False only when the thread is asked to stop with nothing pending, which ends Run.
      if (!Wake.wait(guard, stop, [this] { return Pending.has_value(); })) return;
      request = std::move(*Pending);
      Pending.reset();
      // Each picture gets a new stop source, so a stop meant for an earlier one cannot cancel it;
      // Current is set under Lock so that Request stops this one.
      Current = std::stop_source();
      abandon = Current.get_token();
    }
    QImage image;
    // The stop is checked after drawing too, because it may arrive after DrawCave finished.
    if (!DrawCave(image, *request.Scene, request.Viewport, request.Options, frames, abandon) ||
        abandon.stop_requested())
      continue;
    Done({std::move(image), request.Viewport, request.Serial});
  }
}

}  // namespace brenlock
