// Fuzz target: the plot reader on plot text held in memory. Any input must end in a model or in
// one of the reader's own errors, never in a crash, a hang, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "containers/Errors.h"
#include "plot/PlotArray.h"
#include "plot/PlotReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brenlock;
  static TPlotModel model;
  static TPlotReaderHooks hooks;
  TPlotReader reader(model, hooks);
  try {
    reader.ParsePlotText(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const EInOutError& e) {
    if (PlotErrorLine(e) <= 0) __builtin_trap();  // a bad number always names its line
  } catch (const EConvertError& e) {
    if (PlotErrorLine(e) <= 0) __builtin_trap();
  }
  return 0;
}
