/*
 * Builds and caches GL programs that emulate texture stage 0 of the fixed-function pipeline. Get
 * packs the stage's operations, arguments and tint flag into a key and returns the cached program
 * for it if one exists. Otherwise it prepends a version line and #defines to the shared shader
 * bodies, compiles both stages, binds the fixed attribute slots, links, and stores the result. The
 * map owns every program name until the destructor deletes them.
 */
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
#if TINT
ATTRIBUTE vec4 aTint;
VARYING vec4 vTint;
#endif
void main() {
  gl_Position = aPosition;
  vColor = aColor;
  vTexCoord = aTexCoord;
#if TINT
  vTint = aTint;
#endif
}
)";

// Argument numbers: 0 diffuse, 1 current (the diffuse colour at stage 0),
// 2 texture, 3 texture factor, 5 temporary register (never written: zero).
// Operations: 1 disable (the diffuse colour passes), 2 first argument,
// 3 second argument, 4 modulate, 7 add (saturated).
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
#if TINT
VARYING vec4 vTint;
#endif
uniform sampler2D uTexture;
uniform vec4 uFactor;

vec4 Argument(int which, vec4 texel) {
  if (which == 2) return texel;
  if (which == 3) return uFactor;
  if (which == 5) return vec4(0.0);
  return vColor;
}

vec4 Combine(int op, int first, int second, vec4 texel) {
  vec4 a = Argument(first, texel);
  vec4 b = Argument(second, texel);
  if (op == 2) return a;
  if (op == 3) return b;
  if (op == 4) return a * b;
  if (op == 7) return min(a + b, vec4(1.0));
  return vColor;
}

void main() {
#if COLOR_OP == 1
  FRAGMENT = vColor;
#else
  vec4 texel = SAMPLE(uTexture, vTexCoord);
  vec3 color = Combine(COLOR_OP, COLOR_ARG1, COLOR_ARG2, texel).rgb;
#if TINT
  // A tinted vertex's colour takes the place of the colour stage's; chosen,
  // not blended, so that neither changes by a rounding.
  if (vTint.a > 0.5) color = vTint.rgb;
#endif
  FRAGMENT = vec4(color, Combine(ALPHA_OP, ALPHA_ARG1, ALPHA_ARG2, texel).a);
#endif
}
)";

// At stage 0 the current colour is the diffuse one: both name one program.
uint32_t ArgumentOf(gfx::TextureArg argument) {
  // Current is folded into Diffuse so both settings give one key and one program; the shader's
  // Argument treats any unlisted number, 1 included, as vColor anyway.
  return static_cast<uint32_t>(argument == gfx::TextureArg::Current ? gfx::TextureArg::Diffuse
                                                                    : argument);
}

uint32_t Key(const PipelineState& s, bool tinted) {
  // Each field takes four bits and the tint flag takes bit 24. For example, modulate (4) of
  // texture (2) and diffuse (0), with alpha op 2 on texture, untinted, gives 4 | 0x20 | 0x2000 |
  // 0x20000 = 0x22024.
  return static_cast<uint32_t>(s.colorOp) | ArgumentOf(s.colorArg1) << 4 |
         ArgumentOf(s.colorArg2) << 8 | static_cast<uint32_t>(s.alphaOp) << 12 |
         ArgumentOf(s.alphaArg1) << 16 | ArgumentOf(s.alphaArg2) << 20 |
         static_cast<uint32_t>(tinted) << 24;
}

// Both shader stages get this define, so the tint attribute and varying are declared in each, or
// in neither.
std::string TintDefine(bool tinted) { return tinted ? "#define TINT 1\n" : "#define TINT 0\n"; }

// The fragment stage alone gets these values, so the preprocessor removes the unused branches of
// Combine and Argument at compile time.
std::string Defines(const PipelineState& s) {
  auto line = [](const char* name, auto value) {
    return std::string("#define ") + name + " " + std::to_string(static_cast<uint32_t>(value)) +
           "\n";
  };
  return line("COLOR_OP", s.colorOp) + line("COLOR_ARG1", ArgumentOf(s.colorArg1)) +
         line("COLOR_ARG2", ArgumentOf(s.colorArg2)) + line("ALPHA_OP", s.alphaOp) +
         line("ALPHA_ARG1", ArgumentOf(s.alphaArg1)) + line("ALPHA_ARG2", ArgumentOf(s.alphaArg2));
}

// Returns the shader name, or 0 with error set; the header goes first because a #version line must
// precede everything else in the source.
GLuint Compile(const GlApi& gl, GLenum kind, const std::string& header, const char* body,
               std::string& error) {
  GLuint shader = gl.CreateShader(kind);
  const char* parts[] = {header.c_str(), body};
  gl.ShaderSource(shader, 2, parts, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one byte, so log.data() holds a terminated string even when the driver reports an
  // empty log.
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  error = std::string("shader compilation failed: ") + log.data();
  gl.DeleteShader(shader);
  return 0;
}

}  // namespace

// Deletes every cached program; gl_ is held by reference, so the GlApi must outlive this object.
StageShaders::~StageShaders() {
  for (const auto& [key, program] : programs_) gl_.DeleteProgram(program.name);
}

const StageShaders::Program* StageShaders::Get(const PipelineState& state, bool tinted,
                                               std::string& error) {
  const uint32_t key = Key(state, tinted);
  // Pointers into an unordered_map stay valid when later inserts rehash it, so earlier returned
  // pointers remain usable.
  if (auto it = programs_.find(key); it != programs_.end()) return &it->second;

  // A core context gets GLSL 330, and any other context GLSL 120; the bodies' __VERSION__ checks
  // choose in/out or attribute/varying to match.
  const std::string header =
      (gl_.core ? "#version 330 core\n" : "#version 120\n") + TintDefine(tinted);
  GLuint vertex = Compile(gl_, GL_VERTEX_SHADER, header, kVertexBody, error);
  if (vertex == 0) return nullptr;
  // If the fragment stage fails, the already compiled vertex shader is deleted, so nothing leaks
  // and nothing is cached.
  GLuint fragment = Compile(gl_, GL_FRAGMENT_SHADER, header + Defines(state), kFragmentBody, error);
  if (fragment == 0) {
    gl_.DeleteShader(vertex);
    return nullptr;
  }
  GLuint name = gl_.CreateProgram();
  gl_.AttachShader(name, vertex);
  gl_.AttachShader(name, fragment);
  // Attribute bindings take effect only at link time, so they must come before LinkProgram; aTint
  // is bound even when the untinted program does not declare it.
  gl_.BindAttribLocation(name, kPosition, "aPosition");
  gl_.BindAttribLocation(name, kColor, "aColor");
  gl_.BindAttribLocation(name, kTexCoord, "aTexCoord");
  gl_.BindAttribLocation(name, kTint, "aTint");
  gl_.LinkProgram(name);
  // Attached shaders are only flagged for deletion here; GL frees them together with the program.
  gl_.DeleteShader(vertex);
  gl_.DeleteShader(fragment);
  GLint ok = GL_FALSE;
  gl_.GetProgramiv(name, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    gl_.GetProgramiv(name, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    gl_.GetProgramInfoLog(name, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader link failed: ") + log.data();
    // Nothing is cached on failure, so a later Get for the same state compiles again.
    gl_.DeleteProgram(name);
    return nullptr;
  }
  Program program{name, gl_.GetUniformLocation(name, "uFactor")};
  // The sampler is set once to unit 0, and a program keeps its uniform values, so it never needs
  // setting again. Setting it needs the program bound, so this program is left current.
  gl_.UseProgram(name);
  gl_.Uniform1i(gl_.GetUniformLocation(name, "uTexture"), 0);
  return &programs_.emplace(key, program).first->second;
}

}  // namespace glp
