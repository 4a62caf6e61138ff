/*
 * Opens one EGL display for the whole process and builds windowless desktop OpenGL contexts on it.
 * Creation runs in a fixed order: display, API binding, config, context, optional pbuffer, make
 * current, and only then the GL queries and entry point lookups, which need a current context. A
 * failed step gives null, and the partly built object's destructor releases what was made so far.
 * On success the new context is left current on the calling thread.
 */
#include "platform/d3d/GlContext.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
struct DisplayChoice {
  EGLDisplay display = EGL_NO_DISPLAY;
  bool surfaceless = false;
};

// Matches whole names in a space-separated list, so that GL_EXT_texture is not found inside
// GL_EXT_texture3D: the match must start the list or follow a space, and end at a space or the
// terminator. A null list has no extensions.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  }
  return false;
}

// The display is opened once and kept for the life of the process.
DisplayChoice OpenDisplay() {
  static DisplayChoice choice;
  static std::once_flag once;
  // Runs once even when threads race here. A failure is remembered too: later calls get
  // EGL_NO_DISPLAY without another attempt.
  std::call_once(once, [] {
    const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExts, "EGL_MESA_platform_surfaceless")) {
      auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
          eglGetProcAddress("eglGetPlatformDisplayEXT"));
      if (getPlatformDisplay) {
        EGLDisplay d =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
          choice = {d, true};
          return;
        }
      }
    }
    // Also reached when the surfaceless platform is advertised but its display cannot be obtained
    // or initialized.
    EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) choice = {d, false};
  });
  return choice;
}

template <typename F>
void Load(F& f, const char* name) {
  f = reinterpret_cast<F>(eglGetProcAddress(name));
}
}  // namespace

std::unique_ptr<GlContext> GlContext::Create() {
  const DisplayChoice choice = OpenDisplay();
  // The bound API is per thread and starts as OpenGL ES, so desktop OpenGL must be bound before
  // eglCreateContext.
  if (choice.display == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_API)) return nullptr;
  const bool noSurface =
      HasExtension(eglQueryString(choice.display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
  // EGL_SURFACE_TYPE is a mask, and 0 accepts any config. Leaving the attribute out would ask for
  // window support, its default.
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                  noSurface ? 0 : EGL_PBUFFER_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(choice.display, configAttribs, &config, 1, &count) || count < 1)
    return nullptr;
  std::unique_ptr<GlContext> c(new GlContext);
  c->display_ = choice.display;
  c->context_ = eglCreateContext(choice.display, config, EGL_NO_CONTEXT, nullptr);
  if (c->context_ == EGL_NO_CONTEXT) return nullptr;
  if (!noSurface) {
    const EGLint pbufferAttribs[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    c->surface_ = eglCreatePbufferSurface(choice.display, config, pbufferAttribs);
    if (c->surface_ == EGL_NO_SURFACE) return nullptr;
  }
  if (!eglMakeCurrent(c->display_, c->surface_, c->surface_, c->context_)) return nullptr;

  int major = 0, minor = 0;
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The version is compared as major * 10 + minor: "2.1" gives 21 and passes, "1.5" gives 15 and
  // fails. A string that does not start with a number fails as well.
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2 || major * 10 + minor < 21)
    return nullptr;
  GLint profile = 0;
  // The profile mask exists only from OpenGL 3.2 on. A core profile is refused because it lacks
  // the fixed-function calls, and the single GL_EXTENSIONS string read below.
  if (major >= 3 && (major > 3 || minor >= 2)) {
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    if (profile & GL_CONTEXT_CORE_PROFILE_BIT) return nullptr;
  }
  GlFunctions& gl = c->gl_;
  Load(gl.ActiveTexture, "glActiveTexture");
  Load(gl.ClientActiveTexture, "glClientActiveTexture");
  Load(gl.DrawRangeElements, "glDrawRangeElements");
  Load(gl.SecondaryColorPointer, "glSecondaryColorPointer");
  Load(gl.BlendEquation, "glBlendEquation");
  Load(gl.GenFramebuffers, "glGenFramebuffers");
  Load(gl.DeleteFramebuffers, "glDeleteFramebuffers");
  Load(gl.BindFramebuffer, "glBindFramebuffer");
  Load(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  Load(gl.CheckFramebufferStatus, "glCheckFramebufferStatus");
  Load(gl.GenRenderbuffers, "glGenRenderbuffers");
  Load(gl.DeleteRenderbuffers, "glDeleteRenderbuffers");
  Load(gl.BindRenderbuffer, "glBindRenderbuffer");
  Load(gl.RenderbufferStorage, "glRenderbufferStorage");
  Load(gl.GenBuffers, "glGenBuffers");
  Load(gl.DeleteBuffers, "glDeleteBuffers");
  Load(gl.BindBuffer, "glBindBuffer");
  Load(gl.BufferData, "glBufferData");
  Load(gl.ProvokingVertex, "glProvokingVertex");
  const char* exts = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  gl.anisotropy = HasExtension(exts, "GL_EXT_texture_filter_anisotropic") ||
                  HasExtension(exts, "GL_ARB_texture_filter_anisotropic");
  gl.bgraArrays = (major * 10 + minor >= 32) || HasExtension(exts, "GL_ARB_vertex_array_bgra") ||
                  HasExtension(exts, "GL_EXT_vertex_array_bgra");
  const bool fbo = major >= 3 || HasExtension(exts, "GL_ARB_framebuffer_object");
  // eglGetProcAddress may give a non-null address for a function the context does not support, so
  // the version and extension flags are tested along with the pointers. ProvokingVertex and
  // anisotropy are left out of the test, as they are optional.
  if (!fbo || !gl.ActiveTexture || !gl.ClientActiveTexture || !gl.DrawRangeElements ||
      !gl.SecondaryColorPointer || !gl.BlendEquation || !gl.GenFramebuffers ||
      !gl.DeleteFramebuffers || !gl.BindFramebuffer || !gl.FramebufferRenderbuffer ||
      !gl.CheckFramebufferStatus || !gl.GenRenderbuffers || !gl.DeleteRenderbuffers ||
      !gl.BindRenderbuffer || !gl.RenderbufferStorage || !gl.bgraArrays || !gl.GenBuffers ||
      !gl.DeleteBuffers || !gl.BindBuffer || !gl.BufferData)
    return nullptr;
  return c;
}

GlContext::~GlContext() {
  if (context_ != EGL_NO_CONTEXT) {
    // EGL puts off destroying a context while it is current, so it is released first. The display
    // is not terminated, since other contexts share it.
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
}

void GlContext::MakeCurrent() {
  // The current context is kept per client API; ours is a desktop OpenGL one.
  if (eglQueryAPI() != EGL_OPENGL_API) eglBindAPI(EGL_OPENGL_API);
  // eglGetCurrentContext answers for the bound API only, so this comparison relies on the binding
  // above.
  if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, surface_, surface_, context_);
}
