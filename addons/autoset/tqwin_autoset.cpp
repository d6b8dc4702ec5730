// Until the automatic connection setting is built, the library accepts the
// connection's present settings as they are.
#include "addons/autoset/tqwin_autoset.h"

extern "C" int __stdcall TqWinAutoSet(int, CommContext*)
{
    return 0;
}
