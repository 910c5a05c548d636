#include "reports/PdfReport.h"

#include "chart/TChart.h"
#include "data/CellFormatter.h"
#include "data/FileSave.h"
#include "data/MeasurementStore.h"
#include "data/TextTable.h"
#include "reports/ChartOutput.h"
#include "reports/ReportMetadata.h"
#include "reports/Statistics.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int Resolution = 300; // dots per inch of the page's coordinates
constexpr double MarginMillimetres = 15.0;
constexpr int TextPoints = 10;

// Lays the report's blocks out from the top of the page down, beginning a
// new page when a block does not fit on what is left of the current one.
class PageFlow {
public:
    explicit PageFlow(QPdfWriter& writer)
        : writer_(writer)
        , page_(writer.width(), writer.height())
    {
    }

    int width() const { return page_.width(); }
    int height() const { return page_.height(); }

    // The top of a block of the given height, on a new page if needed.
    int place(int height)
    {
        if (top_ > 0 && top_ + height > page_.height()) {
            writer_.newPage();
            top_ = 0;
        }
        const int at = top_;
        top_ += height;
        return at;
    }

    void skip(int height) { top_ += height; }

private:
    QPdfWriter& writer_;
    QSize page_;
    int top_ = 0;
};

// A text across the page, wrapped between words where it is longer than a line.
void drawWrapped(PageFlow& flow, QPainter& painter, const QString& text)
{
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    const QRect line(0, 0, flow.width(), painter.fontMetrics().lineSpacing());
    const int height = painter.boundingRect(line, flags, text).height();
    painter.drawText(QRect(0, flow.place(height), flow.width(), height), flags, text);
}

// The statistics lines: caption in the left column, value beside it.
void drawStatistics(PageFlow& flow, QPainter& painter, const QStringList& captions, const QStringList& values)
{
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const int valueLeft = flow.width() * 11 / 20;
    for (qsizetype line = 0; line < captions.size(); ++line) {
        const int top = flow.place(lineHeight);
        painter.drawText(QRect(0, top, valueLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, captions[line]);
        painter.drawText(QRect(valueLeft, top, flow.width() - valueLeft, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         values[line]);
    }
}

// Under the title, in its bold, that the rows go on past the logger's
// verification; then the logger's place and verification, as statistics
// lines are, where they are known.
void drawInstrument(PageFlow& flow, QPainter& painter, const TReportHeader& header, const TMeasurementStore& store)
{
    if (!header.instrument)
        return;
    if (const QString note = ReportVerificationNote(header, store); !note.isEmpty())
        drawWrapped(flow, painter, note);
    QStringList captions;
    QStringList texts;
    for (const TInstrumentLine& line : InstrumentLines(*header.instrument)) {
        captions << line.caption;
        texts << line.text;
    }
    painter.save();
    QFont regular = painter.font();
    regular.setBold(false);
    painter.setFont(regular);
    drawStatistics(flow, painter, captions, texts);
    painter.restore();
}

// The chart in its on-screen proportions, across the page's width unless
// that would make it and its caption taller than a page, drawn by the chart
// itself at its screen size and scaled to the page; the caption below it
// stays on its page.
void drawChart(PageFlow& flow, QPainter& painter, const TChart& chart, const QString& caption)
{
    const QSize size = ChartScreenSize(chart);
    if (size.isEmpty())
        return;
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const double scale =
        std::min(double(flow.width()) / size.width(), double(flow.height() - lineHeight) / size.height());
    const int chartHeight = int(size.height() * scale);
    const int top = flow.place(chartHeight + lineHeight);
    painter.save();
    painter.translate((flow.width() - size.width() * scale) / 2.0, top);
    painter.scale(scale, scale);
    chart.paint(painter, QRect(QPoint(0, 0), size), TChartPaintMode::Output);
    painter.restore();
    painter.drawText(QRect(0, top + chartHeight, flow.width(), lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                     caption);
}

// The signature of a signed report, the last block, its lines wrapped to the page.
void drawSignature(PageFlow& flow, QPainter& painter, const TReportSignature& signature)
{
    const QString text = ReportSignatureText(signature);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const int height = painter.boundingRect(QRect(0, 0, flow.width(), 0), flags, text).height();
    flow.skip(painter.fontMetrics().lineSpacing());
    painter.drawText(QRect(0, flow.place(height), flow.width(), height), flags, text);
}

// The program's PDF page: A4 with even margins, in dots of Resolution.
void setUpPage(QPdfWriter& writer, QPageLayout::Orientation orientation, const QString& title)
{
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                     QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres,
                                               MarginMillimetres),
                                     QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("korvi-monitor"));
}


// The excursions one row each, in the table's columns, after the list's
// heading and captions; "нет" when there was none.
void drawExcursions(PageFlow& flow, QPainter& painter, const TMetrology& metrology, const TUserLimits& limits,
                    const TCellFormatter& formatter)
{
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const QStringList captions = ExcursionColumnCaptions();
    // Each column as wide as its widest text and a gap; the last one takes the rest.
    const QFontMetrics metrics = painter.fontMetrics();
    QList<int> lefts{0};
    for (const QString& sample : ExcursionColumnSamples())
        lefts << lefts.last() + metrics.horizontalAdvance(sample) + 3 * metrics.averageCharWidth();
    lefts << flow.width();
    const auto drawRow = [&](const QStringList& cells) {
        const int top = flow.place(lineHeight);
        for (int column = 0; column < cells.size(); ++column) {
            // A row of one text, as "нет", runs across the page.
            const int right = cells.size() == 1 ? flow.width() : lefts[column + 1];
            painter.drawText(QRect(lefts[column], top, right - lefts[column], lineHeight),
                             Qt::AlignLeft | Qt::AlignVCenter, cells[column]);
        }
    };
    QFont bold = painter.font();
    bold.setBold(true);
    const QFont plain = painter.font();
    painter.setFont(bold);
    painter.drawText(QRect(0, flow.place(lineHeight), flow.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     ExcursionListTitle);
    drawRow(captions);
    painter.setFont(plain);
    const std::vector<TListedExcursion> listed = ListedExcursions(metrology);
    if (listed.empty())
        drawRow({QStringLiteral("нет")});
    for (const TListedExcursion& excursion : listed)
        drawRow(ExcursionRowTexts(excursion, limits, formatter));
    if (const QString unlisted = UnlistedExcursionsText(metrology); !unlisted.isEmpty())
        drawRow({unlisted});
}

QString tableHtml(const QString& title, const QString& subtitle, const TTextTable& table)
{
    QString html = QStringLiteral("<h3>%1</h3><p>%2</p>"
                                  "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>")
                       .arg(title.toHtmlEscaped(), subtitle.toHtmlEscaped());
    for (const QString& caption : table.captions)
        html += QStringLiteral("<th>%1</th>").arg(caption.toHtmlEscaped());
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList& row : table.rows) {
        html += QStringLiteral("<tr>");
        for (const QString& cell : row)
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</tbody></table>");
}

} // namespace

bool WritePdfTable(const QString& title, const QString& subtitle, const TTextTable& table, QIODevice& device,
                   QString* error)
{
    // The painter does not look at the results of its writes: they are checked here.
    TCheckedDevice checked(device);
    QPdfWriter writer(&checked);
    setUpPage(writer, QPageLayout::Landscape, title);
    QTextDocument document;
    QFont font = document.defaultFont();
    font.setPointSize(TextPoints);
    document.setDefaultFont(font);
    document.setHtml(tableHtml(title, subtitle, table));
    document.print(&writer);
    if (checked.failed()) {
        if (error)
            *error = QStringLiteral("документ записан не полностью");
        return false;
    }
    return true;
}

bool WritePdfReport(const TMeasurementStore& store, const TChart& chart, const TReportHeader& header,
                    QIODevice& device, QString* error)
{
    const auto fail = [error](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // A report is filed for years: PDF/A-1b, its fonts embedded, its metadata
    // naming who made it and the log it came from, so that a filed report
    // can be traced to its record. It is made in memory, where its creation
    // date is set to the metadata's own before it is written out (all but
    // at a clock change, when the writer's own stays).
    QBuffer document;
    document.open(QIODevice::WriteOnly);
    QPdfWriter writer(&document);
    const QString documentTitle = QStringLiteral("Отчёт ") + header.deviceLabel;
    const QDateTime made = QDateTime::currentDateTime();
    setUpPage(writer, QPageLayout::Portrait, documentTitle);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    writer.setDocumentXmpMetadata(ReportXmpMetadata(documentTitle, header, made));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(QStringLiteral("файл не открылся для записи"));
    QFont font = painter.font();
    font.setPointSize(TextPoints);
    painter.setFont(font);
    PageFlow flow(writer);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    const QLocale& locale = store.loadLocale();

    const QStringList statistics = StatisticsTexts(ComputeStatistics(store), TCellFormatter(locale));
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    // A long device label or a period's title wraps rather than running off the page.
    const QString title = QStringLiteral("%1: прибор %2, %3 – %4")
                              .arg(ReportTitle(header), header.deviceLabel, statistics[0], statistics[1]);
    drawWrapped(flow, painter, title);
    drawInstrument(flow, painter, header, store);
    const int headerTop = flow.place(lineHeight);
    const QRect headerLine(0, headerTop, flow.width(), lineHeight);
    painter.drawText(headerLine, Qt::AlignLeft | Qt::AlignVCenter,
                     locale.toString(header.madeAt.date(), QLocale::ShortFormat) + QStringLiteral("   ")
                         + locale.toString(header.madeAt.time(), QStringLiteral("HH:mm:ss")));
    painter.drawText(headerLine, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Прибор: ") + header.deviceLabel);
    painter.setFont(font);
    drawWrapped(flow, painter, ReportSourceText(header));
    flow.skip(lineHeight);

    const TCellFormatter formatter(locale);
    const TMetrology metrology = ComputeMetrology(store, header.limits);
    const QList<TSummaryLine> metrologyLines = MetrologyLines(metrology, locale, header.limits).all();
    // The figures and the chart fill the first page; what the rows did
    // against the limits follows them.
    drawStatistics(flow, painter, StatisticsCaptions(), statistics);
    flow.skip(lineHeight);
    drawChart(flow, painter, chart, QStringLiteral("График: %1 – %2").arg(statistics[0], statistics[1]));
    flow.skip(lineHeight);
    drawStatistics(flow, painter, SummaryCaptions(metrologyLines), SummaryTexts(metrologyLines, formatter));
    flow.skip(lineHeight);
    drawExcursions(flow, painter, metrology, header.limits, formatter);
    flow.skip(2 * lineHeight);
    painter.drawText(QRect(0, flow.place(lineHeight), flow.width(), lineHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Метролог:_________________"));
    if (header.signature)
        drawSignature(flow, painter, *header.signature);
    if (!painter.end())
        return fail(QStringLiteral("документ записан не полностью"));
    QByteArray bytes = document.data();
    StampCreationDate(bytes, made);
    if (device.write(bytes) != bytes.size())
        return fail(device.errorString().isEmpty() ? QStringLiteral("документ записан не полностью")
                                                   : device.errorString());
    return true;
}
