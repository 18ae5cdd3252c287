#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"

// How far sideways the chisel may steer: the lateral bounds of the elements and of the path.
namespace course
{

float PathElementScript::GetPosXmin()
{
    return 0;
}
float PathElementScript::GetPosXmax()
{
    return 0;
}
float PathScript::GetPosXmin()
{
    return 0;
}
float PathScript::GetPosXmax()
{
    return 0;
}

} // namespace course
