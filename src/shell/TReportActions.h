#pragma once

#include "reports/SpreadsheetReport.h"
#include "shell/TBackgroundSave.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class TFormMain;
enum class TOutputKind;
class TUserDialogs;
class TUserLimitsHolder;

// The log a report is made of, as the viewer shows it: its label (its
// drive's or its file's name), the SHA-256 of its records and the archive's
// entry that holds them, and its logger's verification and place, where
// those are known.
struct TReportedLog {
    QString label;
    QString sha256;
    std::optional<qint64> archiveEntry;
    std::optional<TInstrument> instrument;
};

// The ways the loaded data leave the program besides log files: the
// spreadsheet and PDF reports of the whole log ("*.xls", "*.pdf") or of the
// chart's chosen period ("*.xls (выбранный период)", "*.pdf (выбранный
// период)"), the chart as a bitmap ("*.bmp") and the printed chart
// ("Печать"). A report's chart shows every row the report covers, whatever
// the window shows; the bitmap and the print are the chart as shown.
// "Подписать..." signs the last PDF report saved in this run: the same
// report, from what it was made of, written again with the signature as its
// last block, whatever the viewer loaded since.
class TReportActions : public QObject {
    Q_OBJECT
public:
    // limits: the limits in use, which the reports' excursions count against;
    // shownLog: the shown log, named in the report's header.
    TReportActions(TFormMain& formMain, TUserDialogs& dialogs, const TUserLimitsHolder& limits,
                   std::function<TReportedLog()> shownLog);

    QAction* pdfReportItem;
    QAction* periodReportItem;
    QAction* periodPdfReportItem;

signals:
    // The report of the log of these records was signed, once the signed file
    // is in place, or a signature of it was refused; `detail` says who, meaning
    // what, which file and, for a signature, the file's SHA-256.
    void reportSigned(const QByteArray& raw, const QString& label, const QString& detail);
    void signatureRefused(const QByteArray& raw, const QString& label, const QString& detail);

public slots:
    void xls1Click();
    void savePdfReport();
    void savePeriodReport();
    void savePeriodPdfReport();
    void bmp1Click();
    void N1Click();
    void signReport();

private:
    struct PdfReport;

    // The kind of report of the rows the chart's period holds, as a store of their own.
    void savePeriod(TOutputKind kind);
    // Asks where to write the kind of file from `store`, then writes it on the worker.
    void save(TOutputKind kind, const TMeasurementStore& store, const TReportHeader& header);
    void savePdf(const std::shared_ptr<const PdfReport>& report);
    void saveSigned(const std::shared_ptr<const PdfReport>& report, const TReportSignature& signature);
    TReportHeader header() const;

    TFormMain& formMain_;
    TUserDialogs& dialogs_;
    const TUserLimitsHolder& limits_;
    std::function<TReportedLog()> shownLog_;
    TBackgroundSave saver_;
    std::shared_ptr<const PdfReport> signable_; // the last PDF report saved; null until one is
};
