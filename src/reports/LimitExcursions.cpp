#include "reports/LimitExcursions.h"

#include "text/FormatLocale.h"

std::array<TLimit, ExcursionLimitCount> ExcursionLimits(const TUserLimits& limits)
{
    return {TLimit{ChannelTemperature, limits.temperatureMax, true},
            TLimit{ChannelTemperature, limits.temperatureMin, false},
            TLimit{ChannelHumidity, limits.humidityMax, true},
            TLimit{ChannelHumidity, limits.humidityMin, false},
            TLimit{ChannelPressure, limits.pressureMax, true},
            TLimit{ChannelPressure, limits.pressureMin, false}};
}

QString LimitText(const TLimit& limit, const QLocale& locale)
{
    const auto unit = [](TChannelBit channel) {
        switch (channel) {
        case ChannelTemperature:
            return QStringLiteral(" *С");
        case ChannelHumidity:
            return QStringLiteral(" %");
        case ChannelPressure:
            return QStringLiteral(" кПа");
        }
        return QString();
    };
    const QString side = limit.upper ? QStringLiteral("выше ") : QStringLiteral("ниже ");
    return side + FixedTenthsText(limit.tenths, locale) + unit(limit.channel);
}
