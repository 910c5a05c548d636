#include "shell/TReportActions.h"

#include "chart/TChart.h"
#include "data/FileDigest.h"
#include "data/MeasurementStore.h"
#include "data/RowSpanView.h"
#include "data/SystemAccount.h"
#include "data/UserLimitsHolder.h"
#include "reports/ChartOutput.h"
#include "reports/DatedFileName.h"
#include "reports/OutputFormats.h"
#include "shell/TFormMain.h"
#include "shell/TSignDialog.h"
#include "shell/TUserDialogs.h"
#include "text/FormatLocale.h"
#include "views/TChartPage.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QPrinter>

// A PDF report as it was made, kept whatever the viewer loads after: a copy
// of its rows (the records shared), their chart, the header, the file and
// the log it came from.
struct TReportActions::PdfReport {
    PdfReport(TFormMain& viewer, TOutputKind kind, const TMeasurementStore& rows, const TReportHeader& header,
              const QString& path)
        : kind(kind)
        , rows(rows)
        , header(header)
        , path(path)
        , log(viewer.shownLog())
        , period(header.periodOnly ? std::make_unique<const TRowSpanView>(TRowSpanView::everyRow(this->rows))
                                   : nullptr)
        , chart(period ? viewer.reportChart(*period) : viewer.reportChart(this->rows))
    {
    }

    TOutputSource source(const TReportHeader& shownHeader) const { return {rows, {}, &chart->chart(), shownHeader}; }
    QString fileDetail() const { return OutputFileDetail(OutputFormatOf(kind), path); }

    const TOutputKind kind;
    const TMeasurementStore rows;
    const TReportHeader header;
    const QString path;
    const TShownLog log;
    // A period's rows as its chart reads them: each point labelled with its own time.
    const std::unique_ptr<const TRowSpanView> period;
    const std::unique_ptr<TReportChart> chart; // reads the rows: declared after them
};

TReportActions::TReportActions(TFormMain& formMain, TUserDialogs& dialogs, const TUserLimitsHolder& limits,
                               std::function<TReportedLog()> shownLog)
    : QObject(&formMain)
    , pdfReportItem(formMain.saveMenuAction(TOutputKind::Pdf))
    , periodReportItem(formMain.saveMenuAction(TOutputKind::PeriodSpreadsheet))
    , periodPdfReportItem(formMain.saveMenuAction(TOutputKind::PeriodPdf))
    , formMain_(formMain)
    , dialogs_(dialogs)
    , limits_(limits)
    , shownLog_(std::move(shownLog))
    , saver_(formMain, dialogs)
{
    connect(formMain_.saveMenuAction(TOutputKind::Spreadsheet), &QAction::triggered, this, &TReportActions::xls1Click);
    connect(formMain_.saveMenuAction(TOutputKind::Bitmap), &QAction::triggered, this, &TReportActions::bmp1Click);
    connect(&formMain_, &TFormMain::printRequested, this, &TReportActions::N1Click);
    connect(pdfReportItem, &QAction::triggered, this, &TReportActions::savePdfReport);
    connect(periodReportItem, &QAction::triggered, this, &TReportActions::savePeriodReport);
    connect(periodPdfReportItem, &QAction::triggered, this, &TReportActions::savePeriodPdfReport);
    connect(formMain_.signMenuAction(), &QAction::triggered, this, &TReportActions::signReport);
}

void TReportActions::xls1Click()
{
    save(TOutputKind::Spreadsheet, formMain_.store(), header());
}

void TReportActions::savePeriodReport()
{
    savePeriod(TOutputKind::PeriodSpreadsheet);
}

void TReportActions::savePeriodPdfReport()
{
    savePeriod(TOutputKind::PeriodPdf);
}

void TReportActions::savePeriod(TOutputKind kind)
{
    const TRowSpanView* period = formMain_.chartPeriod();
    if (!period || period->rowCount() == 0) {
        dialogs_.showError(&formMain_, QStringLiteral("Период не выбран: задайте его на странице «Графики» "
                                                      "и нажмите «Выбрать»"));
        return;
    }
    TMeasurementStore periodRows;
    periodRows.showRecords(period->recordList());
    TReportHeader periodHeader = header();
    periodHeader.periodOnly = true;
    save(kind, periodRows, periodHeader);
}

void TReportActions::savePdfReport()
{
    save(TOutputKind::Pdf, formMain_.store(), header());
}

void TReportActions::bmp1Click()
{
    save(TOutputKind::Bitmap, formMain_.store(), header());
}

// The file is proposed under today's date, so the dialog asks before a
// second report of the day replaces the first; the worker writes it.
void TReportActions::save(TOutputKind kind, const TMeasurementStore& store, const TReportHeader& header)
{
    // The chart's picture is the chart as shown, empty or not; a report of nothing is refused.
    if (kind != TOutputKind::Bitmap && !saver_.hasRowsToSave())
        return;
    const TOutputFormat& format = OutputFormatOf(kind);
    const QString path = dialogs_.saveOutputFileName(
        &formMain_, DatedFileName(QDate::currentDate(), FormatLocale(), format.suffix), format.filter);
    if (path.isEmpty())
        return;
    // A report's chart shows the report's rows, every one, labelled as the
    // window labels them; the bitmap is the chart as shown.
    if (format.paints && kind != TOutputKind::Bitmap)
        savePdf(std::make_shared<const PdfReport>(formMain_, kind, store, header, path));
    else
        saver_.run(path, format, {store, {}, &formMain_.chart(), header});
}

void TReportActions::savePdf(const std::shared_ptr<const PdfReport>& report)
{
    saver_.run(report->path, OutputFormatOf(report->kind), report->source(report->header), [this, report] {
        signable_ = report;
        formMain_.allowSigning();
    });
}

void TReportActions::signReport()
{
    if (!signable_)
        return;
    auto* dialog = new TSignDialog(QDir::toNativeSeparators(signable_->path), &formMain_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &TSignDialog::refused, this,
            [this, report = signable_](const QString& account, const QString& meaning, const QString& reason) {
                emit signatureRefused(report->log.raw, report->log.label,
                                      SignatureRefusalDetail(account, meaning, report->fileDetail(), reason));
            });
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, report = signable_] { saveSigned(report, dialog->signature()); });
    dialog->open();
}

// The report written again as it was made, the signature its last block; the
// trail is told the SHA-256 of the file as it lies on the disk.
void TReportActions::saveSigned(const std::shared_ptr<const PdfReport>& report, const TReportSignature& signature)
{
    TReportHeader signedHeader = report->header;
    signedHeader.signature = signature;
    TOutputJob job = saver_.prepare(report->path, OutputFormatOf(report->kind), report->source(signedHeader));
    if (!job)
        return;
    auto sha256 = std::make_shared<QString>();
    saver_.run(
        report->path,
        [job = std::move(job), sha256](const QString& target, QString* error, TJobProgress& progress) {
            if (!job(target, error, &progress))
                return false;
            *sha256 = FileSha256(target, error);
            return !sha256->isEmpty();
        },
        [this, report, signature, sha256] {
            emit reportSigned(report->log.raw, report->log.label,
                              ReportSignatureDetail(signature, report->fileDetail(), *sha256));
        });
}

void TReportActions::N1Click()
{
    QPrinter printer;
    if (!dialogs_.setUpPrinter(&formMain_, printer))
        return;
    TChart& chart = formMain_.chart();
    // A printer may print into a file instead of on paper.
    const QString target =
        printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
    if (PrintChart(chart, printer))
        formMain_.noteExported(formMain_.shownLog(), QStringLiteral("печать ") + target);
    else
        saver_.reportFailure(target, QStringLiteral("принтер не принял задание"));
    chart.update();
}

TReportHeader TReportActions::header() const
{
    const TReportedLog log = shownLog_();
    return {.madeAt = QDateTime::currentDateTime(),
            .deviceLabel = log.label,
            .limits = limits_.limits(),
            .instrument = log.instrument,
            .author = CurrentAccountText(),
            .recordsSha256 = log.sha256,
            .archiveEntry = log.archiveEntry};
}
