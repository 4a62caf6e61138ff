#include "platform/d3d/GlDevice.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/d3d/CpuLighting.h"
#include "platform/d3d/GlContext.h"
#include "platform/d3d/GlStages.h"
#include "platform/d3d/Resources.h"
#include "platform/d3d/TextureFormat.h"

namespace {

// A texture's GL object. Deleted with the texture, in the device's context.
class GlTexture final : public BackendTexture {
 public:
  explicit GlTexture(GlContext& context) : context_(context) { glGenTextures(1, &name); }
  ~GlTexture() override {
    context_.MakeCurrent();
    glDeleteTextures(1, &name);
  }
  GLuint name = 0;
  std::uint64_t uploaded = 0;
  bool hasParams = false;
  GlSamplerParams params;

 private:
  GlContext& context_;
};

// A buffer's GL object, made once the buffer is drawn a second time without a write in between:
// a buffer written before every draw is streamed instead. Deleted with the buffer, in the
// device's context.
class GlBuffer final : public BackendBuffer {
 public:
  explicit GlBuffer(GlContext& context) : context_(context) {}
  ~GlBuffer() override {
    if (name == 0) return;
    context_.MakeCurrent();
    context_.Gl().DeleteBuffers(1, &name);
  }
  GLuint name = 0;
  std::uint64_t uploaded = 0;  // the generation the GL object holds; 0 for none
  std::uint64_t drawn = 0;     // the generation of the last draw

 private:
  GlContext& context_;
};

struct UploadFormat {
  GLint internal;
  GLenum format, type;
};

UploadFormat UploadFormatOf(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_X8R8G8B8:
      return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    case D3DFMT_A4R4G4B4:
      return {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case D3DFMT_X4R4G4B4:
      return {GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case D3DFMT_A1R5G5B5:
      return {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_X1R5G5B5:
      return {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case D3DFMT_R5G6B5:
      return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    default:
      return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};  // DXT, decoded here
  }
}

GLenum Compare(DWORD f) {
  switch (f) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

GLenum BlendFactor(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

GLenum BlendEquation(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

GLenum Mode(D3DPRIMITIVETYPE t) {
  switch (t) {
    case D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPT_LINELIST:
      return GL_LINES;
    case D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
    default:
      return GL_TRIANGLES;
  }
}

void Colour4(const D3DCOLORVALUE& c, GLfloat out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

void ArgbFloats(D3DCOLOR c, GLfloat out[4]) {
  out[0] = float((c >> 16) & 255) / 255.0f;
  out[1] = float((c >> 8) & 255) / 255.0f;
  out[2] = float(c & 255) / 255.0f;
  out[3] = float(c >> 24) / 255.0f;
}

void Enable(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

// Post-multiplies a projection so that clip z runs -w..w as GL wants, where Direct3D's runs
// 0..w: z' = 2z - w. Depth values come out as Direct3D's.
D3DMATRIX RemapDepth(const D3DMATRIX& p) {
  D3DMATRIX m = p;
  for (int r = 0; r < 4; ++r) m.m[r][2] = 2.0f * p.m[r][2] - p.m[r][3];
  return m;
}

class GlBackend final : public DeviceBackend {
 public:
  GlBackend(std::unique_ptr<GlContext> context, UINT width, UINT height)
      : context_(std::move(context)), width_(width), height_(height) {}

  bool Init();
  ~GlBackend() override;

  void FillCaps(D3DCAPS9& caps) override {
    caps.MaxTextureWidth = caps.MaxTextureHeight = DWORD(maxTextureSize_);
    caps.MaxAnisotropy = DWORD(maxAnisotropy_);
    caps.MaxSimultaneousTextures = caps.MaxTextureBlendStages = DWORD(units_);
  }
  void Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
             D3DCOLOR colour, float z) override;
  HRESULT Draw(DeviceState& state, const DrawCall& draw) override;
  void Present(D3DPresentSink* sink) override;

 private:
  void ApplyRender(const DeviceState& s);
  void ApplyTransforms(const DeviceState& s, bool pretransformed);
  void ApplyLights(const DeviceState& s);
  void ApplyMaterial(const DeviceState& s, GLenum colourMaterial);
  void ApplyStages(const DeviceState& s);
  void BindStageTexture(const DeviceState& s, DWORD stage);
  // With colours given (lit on the CPU), they replace the vertex colours. The vertex fields
  // are read from base: an address, or an offset into the GL buffer vbo when it is not 0.
  void SetArrays(const DeviceState& s, const DrawCall& d, std::uintptr_t base, GLuint vbo,
                 const std::uint32_t* colours, const std::uint32_t* speculars);
  // The buffer's GL object holding its current bytes, or 0 when the buffer is to be streamed
  // from its bytes for this draw.
  template <typename B>
  GLuint BufferObject(B& buffer, GLenum target);
  // The draw with only the vertices its indices use, in the order first used, and its indices
  // renumbered to match: what is sent and shaded is what the draw uses.
  void Compact(const DrawCall& d, DrawCall& compact);
  void EnableArray(GLenum array, bool& current, bool on) {
    if (current != on) {
      current = on;
      on ? glEnableClientState(array) : glDisableClientState(array);
    }
  }

  std::unique_ptr<GlContext> context_;
  const GlFunctions* gl_ = nullptr;
  UINT width_, height_;
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0, white_ = 0;
  GLint maxTextureSize_ = 2048, units_ = 1;
  GLfloat maxAnisotropy_ = 1;
  int enabledUnits_ = 0;  // units with GL_TEXTURE_2D on
  // What was applied last, for the states that depend on the vertex format.
  int pretransformed_ = -1;
  GLenum colourMaterial_ = GL_NONE;
  bool lightingOn_ = false;
  bool normalArray_ = false, colourArray_ = false, secondaryArray_ = false;
  bool texArray_[D3DSTAGE_COUNT] = {};
  std::vector<std::uint32_t> decoded_;
  std::vector<std::uint32_t> litDiffuse_, litSpecular_;
  std::vector<std::uint32_t> compactSlot_, compactIndices_;
  std::vector<BYTE> compactVertices_;
  QImage frame_;
};

bool GlBackend::Init() {
  context_->MakeCurrent();
  gl_ = &context_->Gl();
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units_);
  units_ = std::clamp<GLint>(units_, 1, GLint(D3DSTAGE_COUNT));
  if (gl_->anisotropy) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy_);
  if (UINT(maxTextureSize_) < width_ || UINT(maxTextureSize_) < height_) return false;

  gl_->GenFramebuffers(1, &fbo_);
  gl_->GenRenderbuffers(1, &colour_);
  gl_->GenRenderbuffers(1, &depth_);
  gl_->BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  gl_->BindRenderbuffer(GL_RENDERBUFFER, colour_);
  gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, GLsizei(width_), GLsizei(height_));
  gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  gl_->BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl_->RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(width_),
                           GLsizei(height_));
  gl_->FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  if (gl_->CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);

  // An empty stage samples this opaque white texel.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint32_t texel = 0xFFFFFFFFu;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &texel);

  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glEnableClientState(GL_VERTEX_ARRAY);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
  glDisable(GL_DITHER);
  // Flat shading takes the first vertex's colour, as in Direct3D.
  if (gl_->ProvokingVertex) gl_->ProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
  frame_ = QImage(int(width_), int(height_), QImage::Format_RGB32);
  return true;
}

GlBackend::~GlBackend() {
  context_->MakeCurrent();
  if (white_) glDeleteTextures(1, &white_);
  if (gl_) {
    gl_->BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) gl_->DeleteFramebuffers(1, &fbo_);
    if (colour_) gl_->DeleteRenderbuffers(1, &colour_);
    if (depth_) gl_->DeleteRenderbuffers(1, &depth_);
  }
}

void GlBackend::Clear(const DeviceState& s, DWORD count, const D3DRECT* rects, DWORD flags,
                      D3DCOLOR colour, float z) {
  context_->MakeCurrent();
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    GLfloat c[4];
    ArgbFloats(colour, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);  // a clear ignores the depth write state
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (!mask) return;
  // Direct3D clears the viewport, or the given rectangles inside it.
  const D3DVIEWPORT9& v = s.viewport;
  glEnable(GL_SCISSOR_TEST);
  auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
    x1 = std::max<LONG>(x1, LONG(v.X));
    y1 = std::max<LONG>(y1, LONG(v.Y));
    x2 = std::min<LONG>(x2, LONG(v.X + v.Width));
    y2 = std::min<LONG>(y2, LONG(v.Y + v.Height));
    if (x1 >= x2 || y1 >= y2) return;
    glScissor(x1, LONG(height_) - y2, x2 - x1, y2 - y1);
    glClear(mask);
  };
  if (count == 0) {
    clearRect(LONG(v.X), LONG(v.Y), LONG(v.X + v.Width), LONG(v.Y + v.Height));
  } else {
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(s.render[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
}

void GlBackend::ApplyRender(const DeviceState& s) {
  const auto& r = s.render;
  Enable(GL_DEPTH_TEST, r[D3DRS_ZENABLE] != D3DZB_FALSE);
  glDepthMask(r[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  glDepthFunc(Compare(r[D3DRS_ZFUNC]));
  // Direct3D culls by the winding seen on screen; the frame is read back unflipped, so
  // counter-clockwise on screen is counter-clockwise in GL's window too.
  if (r[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(r[D3DRS_CULLMODE] == D3DCULL_CCW ? GL_CW : GL_CCW);
    glCullFace(GL_BACK);
  }
  const DWORD fill = r[D3DRS_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                   : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                               : GL_FILL);
  glShadeModel(r[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  Enable(GL_ALPHA_TEST, r[D3DRS_ALPHATESTENABLE] != FALSE);
  glAlphaFunc(Compare(r[D3DRS_ALPHAFUNC]), float(r[D3DRS_ALPHAREF] & 255) / 255.0f);
  Enable(GL_BLEND, r[D3DRS_ALPHABLENDENABLE] != FALSE);
  glBlendFunc(BlendFactor(r[D3DRS_SRCBLEND]), BlendFactor(r[D3DRS_DESTBLEND]));
  gl_->BlendEquation(BlendEquation(r[D3DRS_BLENDOP]));
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, r[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
  Enable(GL_NORMALIZE, r[D3DRS_NORMALIZENORMALS] != FALSE);
  Enable(GL_LINE_SMOOTH, r[D3DRS_ANTIALIASEDLINEENABLE] != FALSE);
  glPointSize(std::clamp(s.RenderFloat(D3DRS_POINTSIZE), 1.0f, 64.0f));
  GLfloat ambient[4];
  ArgbFloats(r[D3DRS_AMBIENT], ambient);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  GLfloat factor[4];
  ArgbFloats(r[D3DRS_TEXTUREFACTOR], factor);
  for (GLint u = 0; u < units_; ++u) {
    gl_->ActiveTexture(GLenum(GL_TEXTURE0 + u));
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
  }
  GLfloat fogColour[4];
  ArgbFloats(r[D3DRS_FOGCOLOR], fogColour);
  glFogfv(GL_FOG_COLOR, fogColour);
  const DWORD fogMode =
      r[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? r[D3DRS_FOGTABLEMODE] : r[D3DRS_FOGVERTEXMODE];
  glFogi(GL_FOG_MODE, fogMode == D3DFOG_EXP    ? GL_EXP
                      : fogMode == D3DFOG_EXP2 ? GL_EXP2
                                               : GL_LINEAR);
  glFogf(GL_FOG_START, s.RenderFloat(D3DRS_FOGSTART));
  glFogf(GL_FOG_END, s.RenderFloat(D3DRS_FOGEND));
  glFogf(GL_FOG_DENSITY, s.RenderFloat(D3DRS_FOGDENSITY));
}

void GlBackend::ApplyTransforms(const DeviceState& s, bool pretransformed) {
  glMatrixMode(GL_PROJECTION);
  if (pretransformed) {
    // Screen coordinates with Direct3D's pixel centres on integers: GL window
    // (x + 0.5, H - y - 0.5), depth z.
    const float w = float(width_), h = float(height_);
    D3DMATRIX m{};
    m._11 = 2.0f / w;
    m._22 = -2.0f / h;
    m._33 = 2.0f;
    m._41 = 1.0f / w - 1.0f;
    m._42 = 1.0f - 1.0f / h;
    m._43 = -1.0f;
    m._44 = 1.0f;
    glLoadMatrixf(&m._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, GLsizei(width_), GLsizei(height_));
    glDepthRange(0.0, 1.0);
    return;
  }
  const D3DMATRIX p = RemapDepth(s.projection);
  glLoadMatrixf(&p._11);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&s.view._11);
  glMultMatrixf(&s.world._11);
  const D3DVIEWPORT9& v = s.viewport;
  glViewport(GLint(v.X), GLint(height_) - GLint(v.Y + v.Height), GLsizei(v.Width),
             GLsizei(v.Height));
  glDepthRange(v.MinZ, v.MaxZ);
}

// Lights are given in world space: GL takes them through the modelview current at glLight,
// so they go in with modelview = view, again after every view change. GL's own defaults for
// spot cut-off and attenuation are those of a directional light.
void GlBackend::ApplyLights(const DeviceState& s) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixf(&s.view._11);
  GLint slot = 0;
  for (const auto& [index, entry] : s.lights) {
    if (!entry.enabled || slot >= GLint(D3DMAX_ACTIVE_LIGHTS)) continue;
    const D3DLIGHT9& l = entry.light;
    const GLenum id = GLenum(GL_LIGHT0 + slot++);
    glEnable(id);
    GLfloat c[4];
    Colour4(l.Diffuse, c);
    glLightfv(id, GL_DIFFUSE, c);
    Colour4(l.Specular, c);
    glLightfv(id, GL_SPECULAR, c);
    Colour4(l.Ambient, c);
    glLightfv(id, GL_AMBIENT, c);
    // Only directional lights come here (point and spot lights are lit on the CPU).
    // Direction is the way the light travels; GL wants the way towards it.
    const GLfloat pos[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
    glLightfv(id, GL_POSITION, pos);
  }
  for (; slot < GLint(D3DMAX_ACTIVE_LIGHTS); ++slot) glDisable(GLenum(GL_LIGHT0 + slot));
  glPopMatrix();
}

void GlBackend::ApplyMaterial(const DeviceState& s, GLenum colourMaterial) {
  const D3DMATERIAL9& m = s.material;
  GLfloat c[4];
  Colour4(m.Diffuse, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, c);
  Colour4(m.Ambient, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, c);
  Colour4(m.Emissive, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, c);
  // GL always adds the specular term: without SPECULARENABLE the material gets none.
  const GLfloat none[4] = {0, 0, 0, 0};
  Colour4(m.Specular, c);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s.render[D3DRS_SPECULARENABLE] ? c : none);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
  if (colourMaterial != GL_NONE) {
    glColorMaterial(GL_FRONT_AND_BACK, colourMaterial);
    glEnable(GL_COLOR_MATERIAL);
  } else {
    glDisable(GL_COLOR_MATERIAL);
  }
}

void GlBackend::BindStageTexture(const DeviceState& s, DWORD stage) {
  Texture* t = AsTexture(s.textures[stage]);
  if (!t) {
    // Any filter or wrap of one white texel gives white.
    glBindTexture(GL_TEXTURE_2D, white_);
    return;
  }
  auto& backend = t->Backend();
  if (!backend) backend = std::make_unique<GlTexture>(*context_);
  auto* g = static_cast<GlTexture*>(backend.get());
  glBindTexture(GL_TEXTURE_2D, g->name);
  if (g->uploaded != t->Generation()) {
    const auto& levels = t->Levels();
    const UploadFormat f = UploadFormatOf(t->Format());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels.size()) - 1);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const auto& l = levels[i];
      const void* pixels = l.bytes.data();
      if (IsBlockFormat(t->Format())) {
        decoded_.resize(std::size_t(l.width) * l.height);
        DecodeLevel(t->Format(), l.bytes.data(), l.width, l.height, decoded_.data());
        pixels = decoded_.data();
      }
      glTexImage2D(GL_TEXTURE_2D, GLint(i), f.internal, GLsizei(l.width), GLsizei(l.height), 0,
                   f.format, f.type, pixels);
    }
    g->uploaded = t->Generation();
  }
  // Sampler state belongs to the stage: GL keeps it in the texture, so set it whenever it
  // differs from what this texture last had.
  const GlSamplerParams p = SamplerParams(s.sampler[stage], t->GetLevelCount(), maxAnisotropy_);
  if (!g->hasParams || !(g->params == p)) {
    ApplySamplerParams(p, gl_->anisotropy);
    g->params = p;
    g->hasParams = true;
  }
}

void GlBackend::ApplyStages(const DeviceState& s) {
  int enabled = 0;
  for (; enabled < units_; ++enabled)
    if (s.stage[enabled][D3DTSS_COLOROP] == D3DTOP_DISABLE) break;
  for (int u = 0; u < std::max(enabled, enabledUnits_); ++u) {
    gl_->ActiveTexture(GLenum(GL_TEXTURE0 + u));
    if (u >= enabled) {
      glDisable(GL_TEXTURE_2D);
      continue;
    }
    glEnable(GL_TEXTURE_2D);
    BindStageTexture(s, DWORD(u));
    ApplyStageCombine(s.stage[u]);
  }
  enabledUnits_ = enabled;
}

void GlBackend::SetArrays(const DeviceState& s, const DrawCall& d, std::uintptr_t base, GLuint vbo,
                          const std::uint32_t* colours, const std::uint32_t* speculars) {
  const FvfLayout& f = d.layout;
  const GLsizei stride = GLsizei(d.stride);
  // A field's address, or its offset in the GL buffer (counted from 0, never from a pointer).
  const auto field = [base](int offset) {
    return reinterpret_cast<const GLvoid*>(base + std::uintptr_t(offset));
  };
  gl_->BindBuffer(GL_ARRAY_BUFFER, vbo);
  glVertexPointer(3, GL_FLOAT, stride, field(0));
  EnableArray(GL_NORMAL_ARRAY, normalArray_, f.normal >= 0);
  if (f.normal >= 0) {
    glNormalPointer(GL_FLOAT, stride, field(f.normal));
  } else {
    glNormal3f(0.0f, 0.0f, 0.0f);  // no normal: no diffuse or specular term
  }
  EnableArray(GL_COLOR_ARRAY, colourArray_, colours || f.diffuse >= 0);
  if (!colours && f.diffuse >= 0) {
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, field(f.diffuse));
  } else if (!colours) {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  // Specular is added after texturing: lit by GL, from its separate specular colour; lit here,
  // from the computed one; unlit, from the vertex's specular colour.
  const bool specularOn = s.render[D3DRS_SPECULARENABLE] != FALSE;
  const bool vertexSpecular = f.specular >= 0 && specularOn && !lightingOn_ && !colours;
  EnableArray(GL_SECONDARY_COLOR_ARRAY, secondaryArray_, vertexSpecular || speculars);
  Enable(GL_COLOR_SUM, vertexSpecular || speculars || (lightingOn_ && specularOn));
  if (vertexSpecular) {
    gl_->SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, field(f.specular));
  }
  for (int u = 0; u < units_; ++u) {
    const int set = int(s.stage[u][D3DTSS_TEXCOORDINDEX] & 0xFFFF);
    const bool on = u < enabledUnits_ && f.texCount > 0;
    if (on || texArray_[u]) gl_->ClientActiveTexture(GLenum(GL_TEXTURE0 + u));
    EnableArray(GL_TEXTURE_COORD_ARRAY, texArray_[u], on);
    if (on) glTexCoordPointer(2, GL_FLOAT, stride, field(f.tex[set < f.texCount ? set : 0]));
  }
  // Colours lit on the CPU come from memory.
  if (vbo) gl_->BindBuffer(GL_ARRAY_BUFFER, 0);
  if (colours) glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 0, colours);
  if (speculars) gl_->SecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 0, speculars);
}

template <typename B>
GLuint GlBackend::BufferObject(B& buffer, GLenum target) {
  auto& backend = buffer.Backend();
  if (!backend) backend = std::make_unique<GlBuffer>(*context_);
  auto* g = static_cast<GlBuffer*>(backend.get());
  const std::uint64_t generation = buffer.Generation();
  const bool again = g->drawn == generation;
  g->drawn = generation;
  if (g->uploaded == generation) return g->name;
  if (!again) return 0;
  if (g->name == 0) gl_->GenBuffers(1, &g->name);
  const auto& bytes = buffer.Bytes();
  gl_->BindBuffer(target, g->name);
  gl_->BufferData(target, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
  gl_->BindBuffer(target, 0);
  g->uploaded = generation;
  return g->name;
}

void GlBackend::Compact(const DrawCall& d, DrawCall& c) {
  constexpr std::uint32_t kUnused = 0xFFFFFFFFu;
  compactSlot_.assign(std::size_t(d.maxIndex) + 1, kUnused);
  compactIndices_.resize(d.elementCount);
  // Room for every index naming a new vertex; grown only, so that no draw clears it.
  const std::size_t room = std::min<std::size_t>(d.elementCount, std::size_t(d.maxIndex) + 1);
  if (compactVertices_.size() < room * d.stride) compactVertices_.resize(room * d.stride);
  const std::size_t size = d.layout.size;  // the fields read; the last vertex may be no longer
  std::uint32_t used = 0;
  for (UINT i = 0; i < d.elementCount; ++i) {
    const std::uint32_t index = d.index32 ? static_cast<const std::uint32_t*>(d.indices)[i]
                                          : static_cast<const std::uint16_t*>(d.indices)[i];
    std::uint32_t& slot = compactSlot_[index];
    if (slot == kUnused) {
      slot = used++;
      std::memcpy(compactVertices_.data() + std::size_t(slot) * d.stride,
                  d.vertices + std::size_t(index) * d.stride, size);
    }
    compactIndices_[i] = slot;
  }
  c.vertices = compactVertices_.data();
  c.vertexCount = used;
  c.indices = compactIndices_.data();
  c.index32 = true;
  c.maxIndex = used - 1;
  c.vertexBuffer = nullptr;
  c.indexBuffer = nullptr;
  c.vertexOffset = c.indexOffset = 0;
}

HRESULT GlBackend::Draw(DeviceState& s, const DrawCall& d) {
  context_->MakeCurrent();
  const bool pre = d.layout.pretransformed;
  if (s.dirty & kDirtyRender) ApplyRender(s);
  if (int(pre) != pretransformed_ || (s.dirty & (kDirtyTransform | kDirtyViewport))) {
    ApplyTransforms(s, pre);
    pretransformed_ = int(pre);
  }
  // Pretransformed vertices get no lighting and no fog. Point and spot lights are done here.
  const bool cpuLit = NeedsCpuLighting(s, d);
  const bool lighting = !pre && s.render[D3DRS_LIGHTING] && !cpuLit;
  lightingOn_ = lighting;
  Enable(GL_LIGHTING, lighting);
  const DWORD fogMode = s.render[D3DRS_FOGTABLEMODE] | s.render[D3DRS_FOGVERTEXMODE];
  Enable(GL_FOG, !pre && s.render[D3DRS_FOGENABLE] && fogMode != D3DFOG_NONE);
  if (lighting && (s.dirty & kDirtyLights)) {
    ApplyLights(s);
    s.dirty &= ~kDirtyLights;
  }
  // The vertex colour stands in for a material colour only when the vertex has one.
  GLenum colourMaterial = GL_NONE;
  if (lighting && d.layout.diffuse >= 0 && s.render[D3DRS_COLORVERTEX]) {
    const bool diffuse = s.render[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool ambient = s.render[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
    const bool emissive = s.render[D3DRS_EMISSIVEMATERIALSOURCE] == D3DMCS_COLOR1;
    colourMaterial = diffuse && ambient ? GL_AMBIENT_AND_DIFFUSE
                     : diffuse          ? GL_DIFFUSE
                     : ambient          ? GL_AMBIENT
                     : emissive         ? GL_EMISSION
                                        : GL_NONE;
  }
  // GL writes tracked colours into the material, so it is set again whenever tracking changes.
  if (lighting && ((s.dirty & kDirtyMaterial) || colourMaterial != colourMaterial_ ||
                   colourMaterial != GL_NONE)) {
    ApplyMaterial(s, colourMaterial);
    colourMaterial_ = colourMaterial;
    s.dirty &= ~kDirtyMaterial;
  }
  if (s.dirty & (kDirtyStage | kDirtyTextures | kDirtySampler))
    ApplyStages(s);
  else {
    // A texture may have been unlocked and changed since the last draw.
    for (int u = 0; u < enabledUnits_; ++u) {
      Texture* t = AsTexture(s.textures[u]);
      if (t && (!t->Backend() ||
                static_cast<GlTexture*>(t->Backend().get())->uploaded != t->Generation())) {
        ApplyStages(s);
        break;
      }
    }
  }
  s.dirty &= kDirtyLights | kDirtyMaterial;

  // Buffers drawn again unchanged are drawn from their GL objects; an indexed draw from a buffer
  // written since its last draw sends only the vertices it uses.
  DrawCall c = d;
  GLuint vbo = 0;
  GLuint ibo = 0;
  if (d.vertexBuffer) {
    vbo = BufferObject(*d.vertexBuffer, GL_ARRAY_BUFFER);
    if (!vbo && d.indices) Compact(d, c);
  }
  if (c.indexBuffer) ibo = BufferObject(*c.indexBuffer, GL_ELEMENT_ARRAY_BUFFER);
  const std::uintptr_t base =
      vbo ? std::uintptr_t(c.vertexOffset) : reinterpret_cast<std::uintptr_t>(c.vertices);
  if (cpuLit) {
    const UINT first = c.indices ? 0 : c.startVertex;
    const UINT count = c.indices ? c.maxIndex + 1 : c.elementCount;
    LightVertices(s, c, first, count, litDiffuse_, litSpecular_);
    const bool specular = s.render[D3DRS_SPECULARENABLE] != FALSE;
    SetArrays(s, c, base, vbo, litDiffuse_.data(), specular ? litSpecular_.data() : nullptr);
  } else {
    SetArrays(s, c, base, vbo, nullptr, nullptr);
  }
  const GLenum mode = Mode(c.type);
  if (c.indices) {
    gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const void* indices = ibo ? reinterpret_cast<const void*>(std::uintptr_t(c.indexOffset)) : c.indices;
    gl_->DrawRangeElements(mode, 0, c.maxIndex, GLsizei(c.elementCount),
                           c.index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indices);
    if (ibo) gl_->BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  } else {
    glDrawArrays(mode, GLint(c.startVertex), GLsizei(c.elementCount));
  }
  return S_OK;
}

void GlBackend::Present(D3DPresentSink* sink) {
  if (!sink) return;
  context_->MakeCurrent();
  glReadPixels(0, 0, GLsizei(width_), GLsizei(height_), GL_BGRA, GL_UNSIGNED_BYTE, frame_.bits());
  // GL's rows run bottom up; the frame's top row comes first. Flipped in place, so a frame
  // costs no new image.
  frame_.mirror(false, true);
  sink->OnPresent(frame_);
}

// Made once and kept to the end of the process: destroying a context from a static destructor
// can race the driver's own exit handlers.
GlContext* ProbeContext() {
  static GlContext* probe = [] {
    GlContext* c = GlContext::Create().release();
    if (c) eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return c;
  }();
  return probe;
}
}  // namespace

bool GlAvailable() { return ProbeContext() != nullptr; }

std::unique_ptr<DeviceBackend> CreateGlBackend(const D3DPRESENT_PARAMETERS& params) {
  if (!GlAvailable()) return nullptr;
  auto context = GlContext::Create();
  if (!context) return nullptr;
  auto backend = std::make_unique<GlBackend>(std::move(context), params.BackBufferWidth,
                                             params.BackBufferHeight);
  if (!backend->Init()) return nullptr;
  return backend;
}
