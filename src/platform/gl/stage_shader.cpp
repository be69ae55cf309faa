#include "platform/gl/stage_shader.h"

#include <vector>

namespace glp {

namespace {

constexpr const char* kVertexBody = R"(
#if __VERSION__ >= 130
#define ATTRIBUTE in
#define VARYING out
#else
#define ATTRIBUTE attribute
#define VARYING varying
#endif
ATTRIBUTE vec4 aPosition;
ATTRIBUTE vec4 aColor;
ATTRIBUTE vec2 aTexCoord;
VARYING vec4 vColor;
VARYING vec2 vTexCoord;
void main() {
  gl_Position = aPosition;
  vColor = aColor;
  vTexCoord = aTexCoord;
}
)";

// Argument numbers: 0 diffuse, 1 current (the diffuse colour at stage 0),
// 2 texture, 3 texture factor, 5 temporary register (never written: zero).
// Operations: 1 disable, 2 first argument, 3 second argument, 4 modulate,
// 7 add (saturated).
constexpr const char* kFragmentBody = R"(
#if __VERSION__ >= 130
#define VARYING in
#define SAMPLE texture
out vec4 fragColor;
#define FRAGMENT fragColor
#else
#define VARYING varying
#define SAMPLE texture2D
#define FRAGMENT gl_FragColor
#endif
VARYING vec4 vColor;
VARYING vec2 vTexCoord;
uniform sampler2D uTexture;
uniform vec4 uFactor;
uniform ivec3 uColorStage;
uniform ivec3 uAlphaStage;

vec4 Argument(int which, vec4 texel) {
  if (which == 2) return texel;
  if (which == 3) return uFactor;
  if (which == 5) return vec4(0.0);
  return vColor;
}

vec4 Combine(ivec3 stage, vec4 texel) {
  vec4 a = Argument(stage.y, texel);
  vec4 b = Argument(stage.z, texel);
  if (stage.x == 2) return a;
  if (stage.x == 3) return b;
  if (stage.x == 4) return a * b;
  if (stage.x == 7) return min(a + b, vec4(1.0));
  return vColor;
}

void main() {
  if (uColorStage.x == 1) {
    FRAGMENT = vColor;
    return;
  }
  vec4 texel = SAMPLE(uTexture, vTexCoord);
  FRAGMENT = vec4(Combine(uColorStage, texel).rgb, Combine(uAlphaStage, texel).a);
}
)";

GLuint Compile(const GlApi& gl, GLenum kind, const char* header, const char* body,
               std::string& error) {
  GLuint shader = gl.CreateShader(kind);
  const char* parts[] = {header, body};
  gl.ShaderSource(shader, 2, parts, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string("shader compilation failed: ") + log.data();
  gl.DeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<StageShader> StageShader::Create(const GlApi& gl, std::string& error) {
  const char* header = gl.core ? "#version 330 core\n" : "#version 120\n";
  GLuint vertex = Compile(gl, GL_VERTEX_SHADER, header, kVertexBody, error);
  if (vertex == 0) return nullptr;
  GLuint fragment = Compile(gl, GL_FRAGMENT_SHADER, header, kFragmentBody, error);
  if (fragment == 0) {
    gl.DeleteShader(vertex);
    return nullptr;
  }
  std::unique_ptr<StageShader> shader(new StageShader(gl));
  GLuint program = gl.CreateProgram();
  shader->program_ = program;
  gl.AttachShader(program, vertex);
  gl.AttachShader(program, fragment);
  gl.BindAttribLocation(program, kPosition, "aPosition");
  gl.BindAttribLocation(program, kColor, "aColor");
  gl.BindAttribLocation(program, kTexCoord, "aTexCoord");
  gl.LinkProgram(program);
  gl.DeleteShader(vertex);
  gl.DeleteShader(fragment);
  GLint ok = GL_FALSE;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl.GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader link failed: ") + log.data();
    return nullptr;
  }
  shader->factor_ = gl.GetUniformLocation(program, "uFactor");
  shader->colorStage_ = gl.GetUniformLocation(program, "uColorStage");
  shader->alphaStage_ = gl.GetUniformLocation(program, "uAlphaStage");
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "uTexture"), 0);
  return shader;
}

StageShader::~StageShader() {
  if (program_ != 0) gl_.DeleteProgram(program_);
}

}  // namespace glp
