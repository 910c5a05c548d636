#include "data/Instrument.h"

#include <QStringList>

namespace {

QString orNone(const QString& text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

} // namespace

QString InstrumentProblem(const TInstrument& instrument)
{
    if (instrument.certificate.trimmed().isEmpty())
        return QStringLiteral("Укажите номер свидетельства о поверке");
    if (!instrument.verifiedOn.isValid() || !instrument.validUntil.isValid())
        return QStringLiteral("Укажите дату поверки и дату, до которой она действительна");
    if (instrument.validUntil < instrument.verifiedOn) {
        return QStringLiteral("Поверка не может быть действительна до %1: это раньше даты поверки %2")
            .arg(InstrumentDateText(instrument.validUntil), InstrumentDateText(instrument.verifiedOn));
    }
    return {};
}

QString InstrumentDateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QList<TInstrumentLine> InstrumentLines(const TInstrument& instrument)
{
    return {
        {QStringLiteral("Место установки"), instrument.place, {}},
        {QStringLiteral("Свидетельство о поверке"), instrument.certificate, {}},
        {QStringLiteral("Дата поверки"), InstrumentDateText(instrument.verifiedOn), instrument.verifiedOn},
        {QStringLiteral("Действительна до"), InstrumentDateText(instrument.validUntil), instrument.validUntil},
        {QStringLiteral("Лаборатория"), instrument.laboratory, {}},
    };
}

std::optional<TVerificationNotice> VerificationNotice(const TInstrument& instrument, const QDate& today)
{
    const QDate until = instrument.validUntil;
    if (!until.isValid() || today.addDays(VerificationWarningDays) < until)
        return std::nullopt;
    const bool expired = today > until;
    return TVerificationNotice{QStringLiteral("Поверка прибора № %1 %2 %3")
                                   .arg(instrument.certificate,
                                        expired ? QStringLiteral("истекла") : QStringLiteral("действительна до"),
                                        InstrumentDateText(until)),
                               expired};
}

QString RecordsAfterVerificationText(const TInstrument& instrument, const QDate& lastRowDay)
{
    if (!instrument.validUntil.isValid() || lastRowDay <= instrument.validUntil)
        return {};
    return QStringLiteral("Записи после окончания срока поверки (действительна до %1)")
        .arg(InstrumentDateText(instrument.validUntil));
}

QString InstrumentChangeText(const std::optional<TInstrument>& before, const TInstrument& after)
{
    const QList<TInstrumentLine> was = InstrumentLines(before.value_or(TInstrument{}));
    const QList<TInstrumentLine> now = InstrumentLines(after);
    QStringList changes;
    for (qsizetype line = 0; line < now.size(); ++line) {
        if (was[line].text != now[line].text) {
            changes << QStringLiteral("%1: %2 → %3")
                           .arg(now[line].caption, orNone(was[line].text), orNone(now[line].text));
        }
    }
    return changes.join(QStringLiteral("; "));
}
