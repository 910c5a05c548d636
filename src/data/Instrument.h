#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// A logger's verification (поверка) and where it stands, as the archive keeps
// them under the logger's label: the certificate's number, the day it was
// verified, the last day the verification holds, the laboratory that made it
// and the place, in the user's words ("Склад 1, холодильник 2").
struct TInstrument {
    QString certificate;
    QDate verifiedOn;
    QDate validUntil;
    QString laboratory;
    QString place;

    bool operator==(const TInstrument&) const = default;
};

// How long before its last day a verification's end is warned of.
constexpr int VerificationWarningDays = 30;

// Why the instrument cannot be kept as typed, in one line; empty when it can.
QString InstrumentProblem(const TInstrument& instrument);

// A day as the reports and the monitor write it: "01.02.2027".
QString InstrumentDateText(const QDate& date);

// One line the reports print of an instrument, under "Прибор": its caption
// and its text; `date` is valid for the lines that hold a day.
struct TInstrumentLine {
    QString caption;
    QString text;
    QDate date;
};

// "Место установки", "Свидетельство о поверке", "Дата поверки",
// "Действительна до", "Лаборатория", in that order.
QList<TInstrumentLine> InstrumentLines(const TInstrument& instrument);

// What the monitor's line says of the verification on `today`: nothing until
// VerificationWarningDays before its last day, then until that day that it
// holds until then, and from the day after that it expired.
struct TVerificationNotice {
    QString text;
    bool expired = false;

    bool operator==(const TVerificationNotice&) const = default;
};
std::optional<TVerificationNotice> VerificationNotice(const TInstrument& instrument, const QDate& today);

// A report's line when its log goes on past the verification's last day (its
// last row is of a later day); empty when it does not.
QString RecordsAfterVerificationText(const TInstrument& instrument, const QDate& lastRowDay);

// The trail's words for a change: each line that changed, "было → стало",
// "—" for what was not given; `before` is none the first time.
QString InstrumentChangeText(const std::optional<TInstrument>& before, const TInstrument& after);
