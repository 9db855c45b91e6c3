/*
 * Maps the number of ticks to the banner's next step.
 */
#include "mail/SendingBanner.h"

namespace SendingBanner {

Step afterTick(int ticksRun)
{
    if (ticksRun == 2)
        return Step::SaySent;
    if (ticksRun > 2)
        return Step::Hide;
    return Step::Keep;
}

}
