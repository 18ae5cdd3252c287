/*
 * Draws frames without a window: it makes an OpenGL ES 3 context, gives it a framebuffer with
 * colour and depth storage, and lets a GlRenderBackend render into that. Create takes its steps in
 * the order EGL needs, since GL calls work only once the context is current; a step found to fail
 * warns and returns null, and the partly filled Context then frees what it holds. The display is
 * shared by the process, while context, surface and framebuffer belong to one back end. Drawing
 * and reading are passed on to the inner back end.
 */
#include "engine/render/OffscreenRenderBackend.h"

#include "engine/core/Log.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

namespace engine
{

// The EGL display, context and the framebuffer the frames go to.
struct OffscreenRenderBackend::Context
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    GLuint framebuffer = 0;
    GLuint color = 0;
    GLuint depth = 0;

    ~Context()
    {
        // The GL objects are deleted before the context is released, because deleting them is
        // itself a GL call. Names still 0 are ignored by the delete calls.
        if (context != EGL_NO_CONTEXT)
        {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteRenderbuffers(1, &color);
            glDeleteRenderbuffers(1, &depth);
            // Released before it is destroyed: EGL only marks a context that is still current and
            // keeps it alive until it is let go.
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, context);
        }
        if (surface != EGL_NO_SURFACE)
            eglDestroySurface(display, surface);
        // The display stays initialised for the process (see SharedDisplay).
    }
};

namespace
{

// Shared by every Create in the process and never reset, so a later failure for another reason
// stays silent too.
bool s_Warned = false;

void WarnOnce(const char* why)
{
    if (s_Warned)
        return;
    s_Warned = true;
    // eglGetError reports on this thread's last EGL call. An incomplete framebuffer is a GL
    // failure, so the code printed with it does not tell the cause.
    Log::Warning("Offscreen rendering is not available: {} (EGL error 0x{:x})", why, eglGetError());
}

// Tries Mesa's surfaceless platform first and falls back to the default display. The flag tells
// Create which one it got, since only the default display is given a pbuffer.
EGLDisplay InitialiseDisplay(bool& surfaceless)
{
    surfaceless = false;
    // Asked with EGL_NO_DISPLAY because this is a client extension, which has to be known before a
    // display is opened.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
    {
        EGLDisplay display =
            eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
        {
            surfaceless = true;
            return display;
        }
    }
    EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0;
    EGLint minor = 0;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor))
        return display;
    return EGL_NO_DISPLAY;
}

// One EGL display for the process, opened at the first use and never terminated: terminating unloads the
// driver, and backends created later would pay for loading it again.
EGLDisplay OpenDisplay(bool& surfaceless)
{
    // Kept beside the display because the initialiser runs once, while each caller needs the flag.
    // A failed opening is kept as well: later calls get EGL_NO_DISPLAY again without a new try.
    static bool s_Surfaceless = false;
    static EGLDisplay s_Display = InitialiseDisplay(s_Surfaceless);
    surfaceless = s_Surfaceless;
    return s_Display;
}

GLuint MakeRenderbuffer(GLenum format, int width, int height)
{
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return buffer;
}

} // namespace

std::unique_ptr<OffscreenRenderBackend> OffscreenRenderBackend::Create(const OffscreenDef& def)
{
    auto context = std::make_unique<Context>();
    bool surfaceless = false;
    context->display = OpenDisplay(surfaceless);
    if (context->display == EGL_NO_DISPLAY)
    {
        WarnOnce("no EGL display");
        return nullptr;
    }
    // The bound API is per-thread state that decides which kind of context eglCreateContext makes,
    // so this must come before it.
    if (!eglBindAPI(EGL_OPENGL_ES_API))
    {
        WarnOnce("no OpenGL ES API");
        return nullptr;
    }
    // Colour sizes are minimums. No depth is asked for, because the framebuffer below brings its
    // own depth and stencil storage.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // With no match the call still succeeds and gives a count of 0, hence both tests.
    if (!eglChooseConfig(context->display, configAttributes, &config, 1, &configCount) || configCount == 0)
    {
        WarnOnce("no OpenGL ES 3 configuration");
        return nullptr;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    context->context = eglCreateContext(context->display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context->context == EGL_NO_CONTEXT)
    {
        WarnOnce("no OpenGL ES 3 context");
        return nullptr;
    }
    if (!surfaceless)
    {
        // One pixel is enough: the surface is only there to make the context current, and the
        // frame's size comes from the renderbuffers.
        const EGLint surfaceAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        context->surface = eglCreatePbufferSurface(context->display, config, surfaceAttributes);
    }
    if (!eglMakeCurrent(context->display, context->surface, context->surface, context->context))
    {
        WarnOnce("the context cannot be made current");
        return nullptr;
    }
    context->color = MakeRenderbuffer(GL_RGBA8, def.width, def.height);
    context->depth = MakeRenderbuffer(GL_DEPTH24_STENCIL8, def.width, def.height);
    glGenFramebuffers(1, &context->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, context->color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, context->depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        WarnOnce("the offscreen framebuffer is incomplete");
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<OffscreenRenderBackend>(new OffscreenRenderBackend(def, std::move(context)));
}

// Members are initialised in the order the class declares them, so m_Context is already filled
// when m_Gl reads the framebuffer from it. The parameter has been moved from by then and must not
// be used.
OffscreenRenderBackend::OffscreenRenderBackend(const OffscreenDef& def, std::unique_ptr<Context> context)
    : m_Def(def), m_Context(std::move(context)),
      m_Gl(std::make_unique<GlRenderBackend>(def.width, def.height, m_Context->framebuffer))
{
    m_Gl->SetPostProcessing(PostProcessing());
}

OffscreenRenderBackend::~OffscreenRenderBackend()
{
    // The GL objects go while the context is still current.
    m_Gl.reset();
    m_Context.reset();
}

void OffscreenRenderBackend::Render(const FrameData& frame)
{
    m_Gl->Render(frame);
}

void OffscreenRenderBackend::Clear(const Color& color)
{
    m_Gl->Clear(color);
}

void OffscreenRenderBackend::SetPostProcessing(bool enabled)
{
    RenderBackend::SetPostProcessing(enabled);
    m_Gl->SetPostProcessing(enabled);
}

std::optional<Image> OffscreenRenderBackend::ReadPixels()
{
    // Waits until the GL has carried out all commands issued so far.
    glFinish();
    return m_Gl->ReadPixels();
}

bool OffscreenRenderBackend::WriteFrame(const std::string& path)
{
    std::optional<Image> image = ReadPixels();
    // Without an image the write is not tried, and both failures end in the same log line.
    if (!image || !WritePng(path, *image))
    {
        Log::Error("Writing the frame to \"{}\": the file cannot be written", path);
        return false;
    }
    return true;
}

} // namespace engine
