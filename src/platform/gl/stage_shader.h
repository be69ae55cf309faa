#pragma once

#include <memory>
#include <string>

#include "platform/gl/gl_api.h"

namespace glp {

// The one program of the device: positions arrive in clip space (the
// transforms run on the CPU so that draws can share a batch) and the
// fragment stage reproduces texture stage 0 of the fixed-function pipeline
// for the operations and arguments of gfx::TextureOp and gfx::TextureArg.
class StageShader {
 public:
  enum Attribute : GLuint { kPosition = 0, kColor = 1, kTexCoord = 2 };

  static std::unique_ptr<StageShader> Create(const GlApi& gl, std::string& error);
  ~StageShader();
  StageShader(const StageShader&) = delete;
  StageShader& operator=(const StageShader&) = delete;

  GLuint Program() const { return program_; }
  GLint FactorLocation() const { return factor_; }
  GLint ColorStageLocation() const { return colorStage_; }
  GLint AlphaStageLocation() const { return alphaStage_; }

 private:
  explicit StageShader(const GlApi& gl) : gl_(gl) {}

  const GlApi& gl_;
  GLuint program_ = 0;
  GLint factor_ = -1;
  GLint colorStage_ = -1;
  GLint alphaStage_ = -1;
};

}  // namespace glp
