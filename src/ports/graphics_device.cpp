#include "ports/graphics_device.h"

#include <utility>

namespace gfx {

namespace {
std::function<std::unique_ptr<System>()>& Factory() {
  static std::function<std::unique_ptr<System>()> factory;
  return factory;
}
}  // namespace

std::unique_ptr<System> CreateSystem() {
  auto& factory = Factory();
  if (!factory) return nullptr;
  try {
    return factory();
  } catch (...) {
    // a platform that cannot start its graphics answers like a missing runtime
    return nullptr;
  }
}

void SetSystemFactory(std::function<std::unique_ptr<System>()> factory) {
  Factory() = std::move(factory);
}

}  // namespace gfx
