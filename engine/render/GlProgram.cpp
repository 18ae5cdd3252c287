/*
 * Turns GLSL text into a linked GL program for the renderer's passes. Both stages get the version
 * line that suits the current context, are compiled and attached, and errors are logged without
 * stopping the build.
 */
#include "engine/render/GlProgram.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>

#include <string>

namespace engine
{

namespace
{

// Ends in a newline because #version must stand alone on the first line; the ES variant also sets
// the float precision that fragment shaders need there.
std::string Header()
{
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\n";
}

unsigned CompileShader(const char* programName, GLenum kind, const char* source)
{
    const std::string text = Header() + source;
    const char* sources[] = {text.c_str()};
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        Log::Error("GL renderer: the {} {} shader does not compile: {}", programName,
                   kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
    }
    return shader;
}

} // namespace

unsigned LinkGlProgram(const char* name, const char* vertexSource, const char* fragmentSource)
{
    const GLuint vertex = CompileShader(name, GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = CompileShader(name, GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it when the program is
    // deleted, so the caller owns just the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        Log::Error("GL renderer: the {} shader program does not link: {}", name, log);
    }
    return program;
}

} // namespace engine
