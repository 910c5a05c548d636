#pragma once

#include "reports/SpreadsheetReport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The log a report came from, as its first page and its metadata name it:
// "Журнал: SHA-256 …, запись архива № 12" (or "…, в архиве не найден").
QString ReportSourceText(const TReportHeader& header);

// The XMP metadata of a PDF/A-1b report: its title, its author, the log it
// came from (dc:source "sha256:…" and the source text as its description),
// the program, the producer and the moment of making, in local time with
// its offset, which must be the moment the PDF's own information dictionary
// holds (StampCreationDate).
QByteArray ReportXmpMetadata(const QString& title, const TReportHeader& header, const QDateTime& made);

// Sets the creation date of a PDF written by Qt's PDF writer, local time
// with its offset, to `made`, the XMP's own, in place: the date keeps its
// length, so no offset in the file moves. False, the file unchanged, when it
// holds no such date or one of another length (its UTC offset changed
// meanwhile, as at a clock change).
bool StampCreationDate(QByteArray& pdf, const QDateTime& made);
