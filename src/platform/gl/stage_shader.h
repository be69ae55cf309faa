#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/gl/gl_api.h"
#include "platform/gl/pipeline_state.h"

namespace glp {

// The programs of the device: positions arrive in clip space (the transforms
// run on the CPU so that draws can share a batch) and the fragment stage
// reproduces texture stage 0 of the fixed-function pipeline. One program is
// compiled per combination of stage-0 operations and arguments in use, with
// the combination built in as constants: a software rasteriser runs such a
// program far faster than one that chooses at every pixel.
class StageShaders {
 public:
  enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2, kTint = 3 };

  struct Program {
    GLuint name = 0;
    GLint factor = -1;  // the texture factor, red, green, blue, alpha
  };

  explicit StageShaders(const GlApi& gl) : gl_(gl) {}
  ~StageShaders();
  StageShaders(const StageShaders&) = delete;
  StageShaders& operator=(const StageShaders&) = delete;

  // The program for the state's stage-0 setup, compiled at first use; null
  // with the reason in error when it cannot be built. Tinted: one that lets
  // a vertex's tint replace the colour stage (the other does not pay for
  // the tint's interpolation in every fragment).
  const Program* Get(const PipelineState& state, bool tinted, std::string& error);

 private:
  const GlApi& gl_;
  std::unordered_map<uint32_t, Program> programs_;
};

}  // namespace glp
