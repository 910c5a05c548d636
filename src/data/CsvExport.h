#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;
class TJobProgress;
class TMeasurementStore;
struct TTextTable;

// How a row's moment is written.
enum class TCsvMoment {
    Iso8601,     // "2026-03-05T14:07:09"
    RussianDate, // "05.03.2026 14:07:09", as a spreadsheet set to Russian reads a date and time
};

// The form of the rows' CSV, whatever the locale: what separates the
// fields, the values' decimal mark, the moment's form and whether the file
// starts with UTF-8's byte-order mark, which tells a spreadsheet the
// captions' encoding.
struct TCsvDialect {
    char separator;
    char decimalMark;
    TCsvMoment moment;
    bool byteOrderMark;
};

// The program's own CSV, for other programs.
inline constexpr TCsvDialect PlainCsv{',', '.', TCsvMoment::Iso8601, false};
// The CSV a spreadsheet set to Russian opens as columns: ';', "23,4".
inline constexpr TCsvDialect ExcelCsv{';', ',', TCsvMoment::RussianDate, true};

// One line of the program's CSV: every field in double quotes (a quote
// within doubled), separated by `separator`, in UTF-8, ended by a line feed.
QByteArray CsvLine(const QStringList& fields, char separator = PlainCsv.separator);

// Writes every data row of the store as UTF-8 CSV of the dialect: a header,
// then per row its number, its moment as local time, temperature, humidity
// and pressure (empty where the channel is absent), and the interval in
// seconds. Rows are formatted into a small buffer and streamed out, so a log
// of tens of millions of rows needs no more memory than one of ten. Answers
// whether everything was written; `error` says why not. A cancel through
// `progress` stops the writing.
bool WriteCsv(const TMeasurementStore& store, QIODevice& device, QString* error, TJobProgress* progress = nullptr,
              const TCsvDialect& dialect = PlainCsv);

// Writes a table of texts as UTF-8 CSV, its captions as the header, every
// field quoted by CsvLine. Answers whether everything was written; `error`
// says why not. A cancel through `progress` stops the writing.
bool WriteCsvTable(const TTextTable& table, QIODevice& device, QString* error, TJobProgress* progress = nullptr);
