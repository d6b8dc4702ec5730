// Binds one export of each library through its import library; its import
// table (checked on i686) must name the ordinals, not the names.
#include "addons/autoset/tqwin_autoset.h"
#include "platform/qzzoruserif/qzzoruserif.h"

int main()
{
    char text[80];
    return UifGetErrorText(UIF_ERR_TIMEOUT, text, sizeof text) + TqWinAutoSet(0, nullptr);
}
