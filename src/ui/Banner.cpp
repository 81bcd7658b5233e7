#include "ui/Banner.h"

namespace kiv {

double BannerX(double tickerX)
{
    return tickerX <= 0 ? tickerX : 0;
}

double AdvanceBanner(double tickerX, int layoutWidth)
{
    if (tickerX > -layoutWidth / 2)
        tickerX -= 0.5;
    return tickerX;
}

} // namespace kiv
