// Binds one export of each library through its import library; its import
// table (checked on i686) must name the ordinals, not the names.
#include "platform/qzzoruserif/qzzoruserif.h"
#include "platform/tqwin_autoset.h"

int main()
{
    char text[80];
    return UifGetErrorText(UIF_ERR_TIMEOUT, text, sizeof text) + TqWinAutoSet(0, nullptr);
}
