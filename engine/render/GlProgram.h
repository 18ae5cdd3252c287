#pragma once

namespace engine
{

// Compiles and links a GL program from GLSL sources written without a #version line (the context's header,
// ES 3.00 or desktop 3.30, goes first). A stage that does not compile or a program that does not link logs
// one error naming `name`; the program is returned all the same (drawing with it draws nothing). Needs a
// current GL context.
unsigned LinkGlProgram(const char* name, const char* vertexSource, const char* fragmentSource);

} // namespace engine
