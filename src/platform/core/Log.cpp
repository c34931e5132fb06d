/*
 * Debug lines go to one replaceable sink and are dropped while none is set; warnings bypass it.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <string>

namespace bw {
namespace {
std::function<void(std::string_view)>& Sink() {
  static std::function<void(std::string_view)> sink;
  return sink;
}
}  // namespace

void LogLine(std::string_view text) {
  if (Sink()) Sink()(text);
}

void SetLogSink(std::function<void(std::string_view)> sink) {
  Sink() = std::move(sink);
}

void Warn(std::string_view text) {
  // The precision bounds the print, since a string_view need not end in a null.
  std::fprintf(stderr, "beastway: %.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace bw
